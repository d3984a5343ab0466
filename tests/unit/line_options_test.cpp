// The line options' values and the check made of them all before a run.
#include "driver/driver.h"
#include "startup/option_words.h"
#include "argument_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The setting is kept in whole microseconds, so three decimals of a millisecond are the finest
// step that stays exact: 0.001 gives 1 and 16.250 gives 16250. The upper limit is inclusive and
// holds for the decimals too, so 60000.000 passes and 60000.001 does not. A point needs digits on
// both sides.
TEST(ReadRoundTrip, MillisecondsWithAtMostThreeDecimals)
{
    const struct {
        const char* value;
        bool good;
        // Compared only where the value is good; the 0 in a refused row is a filler.
        int64_t microseconds;
    } rows[] = {
        {"0", true, 0},
        {"16", true, 16000},
        {"0.5", true, 500},
        {"0.001", true, 1},
        {"16.250", true, 16250},
        {"007", true, 7000},
        {"60000", true, 60000000},
        {"60000.000", true, 60000000},
        {"60000.001", false, 0},
        {"60001", false, 0},
        {"99999999999999999999999", false, 0},
        {"1.2345", false, 0},
        {"1.", false, 0},
        {".5", false, 0},
        {"", false, 0},
        {"-5", false, 0},
        {"+5", false, 0},
        {"5ms", false, 0},
        {"5 ", false, 0},
        {"1e3", false, 0},
        {"1,5", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        // No accepted value gives -1, so a setting left alone can be told from one set to 0.
        int64_t microseconds = -1;
        EXPECT_EQ(read_round_trip(row.value, microseconds), row.good);
        if (row.good)
            EXPECT_EQ(microseconds, row.microseconds);
        else
            EXPECT_EQ(microseconds, -1) << "a refused value leaves the setting alone";
    }
}

// Both ends of the range are accepted, and their neighbours 49 and 16000001 are refused. Only
// decimal digits count: a sign, a point, a blank or an exponent spoils the value. Leading zeros do
// not make it octal, so 0002400 is 2400, and 0x2580, which is 9600 in hexadecimal, is refused.
TEST(ReadBaud, AWholeNumberFromFiftyToSixteenMillion)
{
    const struct {
        const char* value;
        bool good;
        int baud;
    } rows[] = {
        {"50", true, 50},
        {"110", true, 110},
        {"7200", true, 7200},
        {"0002400", true, 2400},
        {"16000000", true, 16000000},
        {"49", false, 0},
        {"0", false, 0},
        {"16000001", false, 0},
        {"4294967346", false, 0}, // 2^32 + 50: past 32 bits, not taken as 50
        {"99999999999999999999999", false, 0},
        {"", false, 0},
        {"+9600", false, 0},
        {"-9600", false, 0},
        {"9600.0", false, 0},
        {"9600 ", false, 0},
        {"1e6", false, 0},
        {"16,000,000", false, 0},
        {"0x2580", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        int baud = -1;
        EXPECT_EQ(read_baud(row.value, baud), row.good);
        // One check serves both kinds of row: a good value replaces the -1, and a refused one must
        // leave it there.
        EXPECT_EQ(baud, row.good ? row.baud : -1);
    }
}

// --baud sets the speed and leaves the model as it was; of it and the speed
// words the leftmost wins.
TEST(ApplyOptions, BaudIsASpeedLikeTheSpeedWords)
{
    // The rows set --baud before and after a speed word and before another --baud, so that
    // position alone decides. In the fourth row three speeds compete and the first, 3000000,
    // stays.
    const struct {
        std::vector<std::string> arguments;
        int baud;
        EstimateModel model;
    } rows[] = {
        {{"xfertime", "--baud=7200"}, 7200, EstimateModel::fixed},
        {{"xfertime", "--BAUD=110", "-9600"}, 110, EstimateModel::fixed},
        {{"xfertime", "-9600", "--baud=110"}, 9600, EstimateModel::fixed},
        {{"xfertime", "--baud=3000000", "--baud=2000000", "-115200"}, 3000000, EstimateModel::fixed},
        {{"xfertime", "--rtt=1", "--baud=3000000"}, 3000000, EstimateModel::line},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments[1]);
        std::vector<Argument> arguments = as_arguments(row.arguments);
        // Fresh settings for each row, since a speed or model left from the row before would hide
        // an option that set nothing.
        RunSettings settings;
        EXPECT_EQ(apply_options(arguments, settings).outcome, OptionOutcome::applied);
        EXPECT_EQ(settings.transfer.line.baud, row.baud);
        // Only the row with --rtt=1 expects the line model, and it is that option, not --baud,
        // which switches to it. The other rows show that a speed alone keeps the fixed model.
        EXPECT_EQ(settings.transfer.line.model, row.model);
    }
}

// A framing is exactly three characters: data bits, a parity letter in either case, and stop bits.
// Each part is refused on its own in some row (9N1, 8X1, 8N3), and so is a value that is too
// short, too long or split by dashes.
TEST(ReadFraming, DataBitsParityStopBits)
{
    const struct {
        const char* value;
        bool good;
        int data_bits;
        Parity parity;
        int stop_bits;
    } rows[] = {
        {"8N1", true, 8, Parity::none, 1},
        {"7e1", true, 7, Parity::even, 1},
        {"8O2", true, 8, Parity::odd, 2},
        {"7m2", true, 7, Parity::mark, 2},
        {"8S1", true, 8, Parity::space, 1},
        {"9N1", false, 0, Parity::none, 0},
        {"6N1", false, 0, Parity::none, 0},
        {"8X1", false, 0, Parity::none, 0},
        {"8N3", false, 0, Parity::none, 0},
        {"8N0", false, 0, Parity::none, 0},
        {"8N", false, 0, Parity::none, 0},
        {"8N1 ", false, 0, Parity::none, 0},
        {"8-N-1", false, 0, Parity::none, 0},
        {"", false, 0, Parity::none, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        LineFraming framing;
        EXPECT_EQ(read_framing(row.value, framing), row.good);
        // The remaining fields of a refused row are fillers. What a refused value leaves in the
        // framing is not checked here.
        if (!row.good)
            continue;
        EXPECT_EQ(framing.data_bits, row.data_bits);
        EXPECT_EQ(framing.parity, row.parity);
        EXPECT_EQ(framing.stop_bits, row.stop_bits);
    }
}

// A line option is found by its text up to its first '=', in any case, and
// only with its two dashes.
TEST(FindOptionWord, LineOptionByItsNameUpToTheFirstEqualsSign)
{
    // The whole name has to match, not just its beginning: --rtt5 and --rtts=5 find nothing. The
    // value plays no part in the search, so --RTT=x=y and a bare --rtt are both found, though
    // neither gives a usable round trip; that is left to the step which applies the option.
    const struct {
        const char* argument;
        const char* word; // nullptr for none
    } rows[] = {
        {"--rtt=5", "--rtt"},   {"--RTT=x=y", "--rtt"}, {"--rtt", "--rtt"},  {"--Frame=8N1", "--frame"},
        {"--rtt5", nullptr},    {"--rtts=5", nullptr},  {"-rtt=5", nullptr}, {"/rtt=5", nullptr},
        {"=--rtt", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.argument);
        const OptionWord* word = find_option_word(row.argument);
        // The two cases are kept apart because a word has to exist before its text can be read. In
        // the second one a missing word is compared as an empty string, so the test fails with a
        // message instead of reading through a null pointer.
        if (row.word == nullptr)
            EXPECT_EQ(word, nullptr);
        else
            EXPECT_EQ(word != nullptr ? word->text : "", row.word);
    }
}

// Each option is applied alone to settings of its own. This shows that either one is enough to
// switch the model, and that the part it does not name keeps its default: 8N1 after --RTT, no
// round trip after --frame.
TEST(ApplyOption, LineOptionsSwitchToTheLineModel)
{
    RunSettings settings;
    EXPECT_EQ(apply_option("--RTT=0.5", settings).outcome, OptionOutcome::applied);
    const SerialLine& line = settings.transfer.line;
    EXPECT_EQ(line.model, EstimateModel::line);
    // Half a millisecond, in microseconds.
    EXPECT_EQ(line.round_trip_microseconds, 500);
    EXPECT_EQ(line.framing.data_bits, 8);
    EXPECT_EQ(line.framing.parity, Parity::none);
    EXPECT_EQ(line.framing.stop_bits, 1);

    RunSettings framed;
    // Seven data bits are accepted here with no protocol chosen. A single option is judged by its
    // value alone; whether it suits the protocol is checked by apply_options, which sees all the
    // arguments.
    EXPECT_EQ(apply_option("--frame=7o2", framed).outcome, OptionOutcome::applied);
    const SerialLine& framed_line = framed.transfer.line;
    EXPECT_EQ(framed_line.model, EstimateModel::line);
    EXPECT_EQ(framed_line.framing.data_bits, 7);
    EXPECT_EQ(framed_line.framing.parity, Parity::odd);
    EXPECT_EQ(framed_line.framing.stop_bits, 2);
    EXPECT_EQ(framed_line.round_trip_microseconds, 0);
}

// A malformed value is refused with its message and sets nothing, the model
// included.
TEST(ApplyOption, MalformedValueIsRefusedAndSetsNothing)
{
    // A message opens with the argument as it was typed, so --RTT keeps its capitals, and then
    // gives the form expected. The escape byte in the last row comes back as a question mark,
    // which keeps a control byte from the command line out of the text shown.
    const struct {
        const char* argument;
        const char* problem;
    } rows[] = {
        {"--rtt=5ms", "--rtt=5ms: expected --rtt=MS, a round trip of 0 to 60000 milliseconds with at most three "
                      "decimals"},
        {"--RTT", "--RTT: expected --rtt=MS, a round trip of 0 to 60000 milliseconds with at most three decimals"},
        {"--frame=9N1", "--frame=9N1: expected --frame=DPS, data bits 7 or 8, parity N, E, O, M or S, stop bits 1 "
                        "or 2 (such as 8N1)"},
        {"--frame=8\x1b", "--frame=8?: expected --frame=DPS, data bits 7 or 8, parity N, E, O, M or S, stop bits 1 "
                          "or 2 (such as 8N1)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.argument);
        // The checks below compare with the defaults (fixed model, no round trip, 8 data bits), so
        // each row must start from untouched settings.
        RunSettings settings;
        const OptionResult result = apply_option(row.argument, settings);
        EXPECT_EQ(result.outcome, OptionOutcome::refused);
        EXPECT_EQ(result.problem, row.problem);
        EXPECT_EQ(settings.transfer.line.model, EstimateModel::fixed);
        EXPECT_EQ(settings.transfer.line.round_trip_microseconds, 0);
        EXPECT_EQ(settings.transfer.line.framing.data_bits, 8);
    }
}

TEST(ApplyOptions, LeftmostLineOptionOfEachKindWins)
{
    // Three kinds of option are mixed, each given twice with different values, and a win in one
    // kind must not affect another. Both framings have 8 data bits, so only the parity and the
    // stop bits tell 8E2 from 8N1.
    std::vector<Argument> arguments =
        as_arguments({"xfertime", "--rtt=5", "-115200", "--frame=8E2", "--rtt=50", "--frame=8N1", "-38400"});
    RunSettings settings;
    EXPECT_EQ(apply_options(arguments, settings).outcome, OptionOutcome::applied);
    const SerialLine& line = settings.transfer.line;
    EXPECT_EQ(line.baud, 115200);
    EXPECT_EQ(line.round_trip_microseconds, 5000);
    EXPECT_EQ(line.framing.parity, Parity::even);
    EXPECT_EQ(line.framing.stop_bits, 2);
}

// Follows the argument at the start of the message, as does the text below, so a row joins the two
// to get the whole problem.
const char seven_bits_message[] =
    ": 7 data bits carry only Kermit (-k); Xmodem, Rxmodem, Telink, Ymodem, Zmodem and Xmodem-1K need 8";
const char malformed_framing_message[] =
    ": expected --frame=DPS, data bits 7 or 8, parity N, E, O, M or S, stop bits 1 or 2 (such as 8N1)";

// Every line option is checked, the winner or not, and the leftmost problem is
// told; 7 data bits need the protocol the options choose, the leftmost.
TEST(ApplyOptions, RefusesTheLeftmostProblemOfAnyLineOption)
{
    // The framing can come before the protocol, as in --frame=7E1 /k -y, which is good. So whether
    // 7 bits are allowed is known only once the protocol is settled, yet the problem told is still
    // the leftmost by position: --frame=7E1 comes before a malformed --frame=7X1 after it. With no
    // protocol word 7 bits are refused as well.
    const struct {
        std::vector<std::string> arguments;
        std::string problem; // "" when the options are good
    } rows[] = {
        {{"xfertime", "-k", "--frame=7E1"}, ""},
        {{"xfertime", "/K", "--frame=7E1"}, ""},
        {{"xfertime", "--frame=7E1", "-x", "-k"}, std::string("--frame=7E1") + seven_bits_message},
        {{"xfertime", "--frame=7E1", "/k", "-y"}, ""},
        {{"xfertime", "--frame=7E1"}, std::string("--frame=7E1") + seven_bits_message},
        {{"xfertime", "-t", "--frame=8N2"}, ""},
        {{"xfertime", "FILE", "--rtt=1", "--frame=8N1"}, ""},
        {{"xfertime", "-k", "--frame=8N1", "--frame=7X1"}, std::string("--frame=7X1") + malformed_framing_message},
        // A 7-bit framing that does not win is checked all the same.
        {{"xfertime", "--frame=8N1", "--frame=7O1", "-y"}, std::string("--frame=7O1") + seven_bits_message},
        {{"xfertime", "--frame=7E1", "--frame=7X1"}, std::string("--frame=7E1") + seven_bits_message},
        {{"xfertime", "--frame=7E1", "--frame=7O1"}, std::string("--frame=7E1") + seven_bits_message},
        {{"xfertime", "--frame=7X1", "--frame=7E1"}, std::string("--frame=7X1") + malformed_framing_message},
        {{"xfertime", "--rtt=x", "--frame=9N1"},
         "--rtt=x: expected --rtt=MS, a round trip of 0 to 60000 milliseconds with at most three decimals"},
        // An option that ends the run does not end the check.
        {{"xfertime", "-h", "--frame=7E1", "-v"}, std::string("--frame=7E1") + seven_bits_message},
        {{"xfertime", "-z", "--frame=7E1"}, std::string("--frame=7E1") + seven_bits_message},
        {{"xfertime", "--baud=1", "-k", "--frame=7E1"},
         "--baud=1: expected --baud=N, a whole number of baud from 50 to 16000000"},
        {{"xfertime", "-v", "--rtt=-1"},
         "--rtt=-1: expected --rtt=MS, a round trip of 0 to 60000 milliseconds with at most three decimals"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.back());
        std::vector<Argument> arguments = as_arguments(row.arguments);
        // Settings are not compared in this test; only the problem and whether the run was refused
        // matter.
        RunSettings settings;
        const OptionResult result = apply_options(arguments, settings);
        EXPECT_EQ(result.problem, row.problem);
        // An empty problem and a refusal must exclude each other. A good row only has to be
        // something other than refused; this check does not ask for a particular outcome.
        EXPECT_EQ(result.outcome == OptionOutcome::refused, !row.problem.empty());
    }
}

} // namespace

namespace {

// Kermit's three options: each reads its value and switches to the line model;
// a value out of its range or not one of the sets is refused and sets nothing.
TEST(ApplyOption, KermitPacketWindowAndPrefixing)
{
    // A refused row expects the defaults: 0, 0, all and false. The limits are tested from both
    // sides, 19 and 20, 9024 and 9025, 0 and 1, 31 and 32. Names of a prefixing set match in any
    // case but only in full, so "caution" is refused.
    const struct {
        const char* argument;
        bool good;
        // 0 means no length was given. It lies outside the accepted 20 to 9024, so it cannot be
        // mistaken for a value from the command line; the window's 0 works the same way with 1 to
        // 31.
        int packet_length;
        int window;
        KermitPrefixing prefixing;
        // Needed because "all" is also the default: --prefixing=All leaves the set as it was, and
        // only this flag shows that it was asked for.
        bool prefixing_given;
    } rows[] = {
        {"--packet=20", true, 20, 0, KermitPrefixing::all, false},
        {"--packet=9024", true, 9024, 0, KermitPrefixing::all, false},
        {"--PACKET=0094", true, 94, 0, KermitPrefixing::all, false},
        {"--packet=19", false, 0, 0, KermitPrefixing::all, false},
        {"--packet=9025", false, 0, 0, KermitPrefixing::all, false},
        {"--packet=", false, 0, 0, KermitPrefixing::all, false},
        {"--packet=1k", false, 0, 0, KermitPrefixing::all, false},
        {"--packet=4294968296", false, 0, 0, KermitPrefixing::all, false}, // 2^32 + 1000
        {"--window=1", true, 0, 1, KermitPrefixing::all, false},
        {"--window=31", true, 0, 31, KermitPrefixing::all, false},
        {"--window=0", false, 0, 0, KermitPrefixing::all, false},
        {"--window=32", false, 0, 0, KermitPrefixing::all, false},
        {"--window=-1", false, 0, 0, KermitPrefixing::all, false},
        {"--prefixing=cautious", true, 0, 0, KermitPrefixing::cautious, true},
        {"--prefixing=MINIMAL", true, 0, 0, KermitPrefixing::minimal, true},
        {"--prefixing=All", true, 0, 0, KermitPrefixing::all, true},
        {"--prefixing=none", false, 0, 0, KermitPrefixing::all, false},
        {"--prefixing=caution", false, 0, 0, KermitPrefixing::all, false},
        {"--prefixing=", false, 0, 0, KermitPrefixing::all, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.argument);
        RunSettings settings;
        // No protocol is chosen here, and the good values are applied all the same. The rule that
        // they need Kermit belongs to apply_options, tested below.
        EXPECT_EQ(apply_option(row.argument, settings).outcome,
                  row.good ? OptionOutcome::applied : OptionOutcome::refused);
        const KermitPackets& kermit = settings.transfer.kermit;
        EXPECT_EQ(kermit.packet_length, row.packet_length);
        EXPECT_EQ(kermit.window, row.window);
        EXPECT_EQ(kermit.prefixing, row.prefixing);
        EXPECT_EQ(kermit.prefixing_given, row.prefixing_given);
        // The switch of model comes only with a good value, so a refused option leaves the
        // estimate on the fixed model.
        EXPECT_EQ(settings.transfer.line.model, row.good ? EstimateModel::line : EstimateModel::fixed);
    }
}

// A Kermit option with the protocol the pass chose being another is refused;
// of all the problems the leftmost is told.
TEST(ApplyOptions, KermitOptionsOnlyWithKermit)
{
    // Two checks meet here. A malformed value is refused for its form, even with Kermit chosen or
    // with another protocol (-x --window=99). A well-formed one is refused if the chosen protocol
    // is not Kermit, and Kermit may be named after it, as in --packet=1000 /K. Swapping --window=5
    // and --rtt=x swaps the message, which shows that position decides between the two kinds of
    // problem.
    const struct {
        std::vector<std::string> arguments;
        OptionOutcome outcome;
        const char* problem;
    } rows[] = {
        {{"xfertime", "-k", "--window=5"}, OptionOutcome::applied, ""},
        {{"xfertime", "--packet=1000", "/K"}, OptionOutcome::applied, ""},
        {{"xfertime", "--window=5"}, OptionOutcome::refused, "--window=5: only Kermit (-k) takes a window"},
        {{"xfertime", "-y", "--packet=1000"}, OptionOutcome::refused,
         "--packet=1000: only Kermit (-k) takes a packet length"},
        {{"xfertime", "--prefixing=minimal", "-z"}, OptionOutcome::refused,
         "--prefixing=minimal: only Kermit (-k) takes prefixing"},
        // The leftmost protocol wins: Ymodem, so the window is refused.
        {{"xfertime", "-y", "-k", "--window=5"}, OptionOutcome::refused, "--window=5: only Kermit (-k) takes a window"},
        {{"xfertime", "-x", "--window=5", "--packet=90"}, OptionOutcome::refused,
         "--window=5: only Kermit (-k) takes a window"},
        {{"xfertime", "--window=5", "--rtt=x"}, OptionOutcome::refused, "--window=5: only Kermit (-k) takes a window"},
        {{"xfertime", "--rtt=x", "--window=5"}, OptionOutcome::refused,
         "--rtt=x: expected --rtt=MS, a round trip of 0 to 60000 milliseconds with at most three decimals"},
        {{"xfertime", "--frame=7E1", "--window=5"}, OptionOutcome::refused,
         "--frame=7E1: 7 data bits carry only Kermit (-k); Xmodem, Rxmodem, Telink, Ymodem, Zmodem and Xmodem-1K "
         "need 8"},
        {{"xfertime", "--window=5", "--frame=7E1"}, OptionOutcome::refused,
         "--window=5: only Kermit (-k) takes a window"},
        {{"xfertime", "-k", "--window=32"}, OptionOutcome::refused,
         "--window=32: expected --window=N, a whole number of slots from 1 to 31"},
        {{"xfertime", "-k", "--packet=10"}, OptionOutcome::refused,
         "--packet=10: expected --packet=N, a whole number of characters from 20 to 9024"},
        {{"xfertime", "-k", "--prefixing=some"}, OptionOutcome::refused,
         "--prefixing=some: expected --prefixing=SET, all, cautious or minimal"},
        // A malformed value is refused whatever the protocol.
        {{"xfertime", "-x", "--window=99"}, OptionOutcome::refused,
         "--window=99: expected --window=N, a whole number of slots from 1 to 31"},
        {{"xfertime", "-v", "--window=5"}, OptionOutcome::refused, "--window=5: only Kermit (-k) takes a window"},
    };
    for (const auto& row : rows) {
        // The first and the last argument after the program name; the last alone would not tell
        // the rows apart, as many end in --window=5.
        SCOPED_TRACE(row.arguments[1] + " " + row.arguments.back());
        std::vector<Argument> arguments = as_arguments(row.arguments);
        RunSettings settings;
        const OptionResult result = apply_options(arguments, settings);
        // The outcome is compared exactly, so the good rows must end as applied and not merely
        // escape a refusal.
        EXPECT_EQ(result.outcome, row.outcome);
        EXPECT_EQ(result.problem, row.problem);
    }
}

} // namespace
