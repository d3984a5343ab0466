// The faster speeds and the line options as a user meets them: the figures,
// the order they are read in, the totals line that names the line, the words
// that stay unknown, and the refusal of a malformed value.
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

const time_t march_1986 = utc_time(1986, 3, 5, 14, 7);

// FW.BIN of 1,000,000 bytes and BOOT.TXT of 20,000.
void make_firmware_tree(const ScratchDirectory& dir)
{
    make_tree(dir, {}, {{"FW.BIN", 1000000, march_1986}, {"BOOT.TXT", 20000, march_1986}});
}

std::vector<std::string> size_run(std::vector<std::string> options)
{
    options.insert(options.begin(), {"-size", "1000000"});
    return options;
}

// 1000000 bytes at 115200 baud, fixed model: 1000000 x 560 x 300 / (128 x
// 115200 x 100) = 113.9 -> 113; + 1 = 1 minute 54 seconds.
const std::string fixed_115200 = "File size  1000000,   1 minutes, 54 seconds.\n"
                                 "--- Total of 1 files, 1000000 bytes.\n"
                                 "--- Xmodem transmit time (115200 baud) is: 1 minutes, 54 seconds.\n";
// At 1200 baud, the default, in the small order: 1000000 x 560 / 128 =
// 4375000; x 300 / 1200 = 1093750; / 100 = 10937; + 1.
const std::string fixed_1200 = "File size  1000000, 182 minutes, 18 seconds.\n"
                               "--- Total of 1 files, 1000000 bytes.\n"
                               "--- Xmodem transmit time (1200 baud) is: 3 hours, 2 minutes, 18 seconds.\n";

// Line model, Xmodem at 115200 baud 8N1: 7813 blocks, 1046945 characters,
// 90880642 us on the wire + 1 s; with a round trip, 7814 waits of it.
std::string xmodem_line_115200(const std::string& label, const std::string& line_time, const std::string& total_time)
{
    return "File size  1000000, " + line_time + "\n--- Total of 1 files, 1000000 bytes.\n--- Xmodem transmit time (" +
           label + ") is: " + total_time + "\n";
}

TEST(FasterSpeeds, UseTheFixedCostTruncatedOnceAndLeftmostWins)
{
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string out;
        std::string err = std::string();
    } rows[] = {
        {"dash form", {"-115200"}, fixed_115200},
        {"slash form, any case", {"/115200"}, fixed_115200},
        // 1000000 x 168000 / 4915200 = 341.8 -> 341; + 1 = 5 minutes 42 seconds.
        {"leftmost of two speeds", {"-38400", "-115200"},
         "File size  1000000,   5 minutes, 42 seconds.\n"
         "--- Total of 1 files, 1000000 bytes.\n"
         "--- Xmodem transmit time (38400 baud) is: 5 minutes, 42 seconds.\n"},
        {"an old speed left of a new one", {"-1200", "-921600"}, fixed_1200},
        {"a near miss is an unknown word, told",
         {"-115201"},
         fixed_1200,
         "xfertime: -115201: not an option, ignored; did you mean -115200?\n"},
        {"so is a speed with a blank",
         {"-115200 "},
         fixed_1200,
         "xfertime: -115200 : not an option, ignored; did you mean -115200?\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        expect_run(run_in_directory(dir.path, size_run(row.options)), row.out, 0, row.err);
    }
}

TEST(LineOptions, ListingLinesAndTotalsNameTheLine)
{
    ScratchDirectory dir;
    make_firmware_tree(dir);
    // FW.BIN: 90880642 + 7814 x 16000 + 1000000 us = 216.9 -> 217 s. BOOT.TXT:
    // 157 blocks, 21041 characters: 1826475 + 158 x 16000 + 1000000 = 5.35 -> 5 s.
    expect_run(run_in_directory(dir.path, {"FW.BIN", "boot.txt", "-s", "-115200", "--rtt=16"}),
               "FW       BIN  1000000   3-05-86   2:07p     3 minutes, 37 seconds.\n"
               "BOOT     TXT    20000   3-05-86   2:07p     0 minutes,  5 seconds.\n"
               "--- Total of 2 files, 1020000 bytes.\n"
               "--- Xmodem transmit time (115200 baud, 8N1, 16 ms round trip) is: 3 minutes, 42 seconds.\n",
               0);
}

TEST(LineOptions, EachKindLeftmostWinsAndTheOtherTakesItsDefault)
{
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string out;
    } rows[] = {
        // + 7814 x 5000 = 39070000: 130.95 -> 131 s.
        {"leftmost round trip", {"-115200", "--rtt=5", "--rtt=50"},
         xmodem_line_115200("115200 baud, 8N1, 5 ms round trip", "  2 minutes, 11 seconds.",
                            "2 minutes, 11 seconds.")},
        // + 7814 x 50000 = 390700000: 482.58 -> 483 s.
        {"leftmost round trip, any case", {"-115200", "--RTT=50", "--rtt=5"},
         xmodem_line_115200("115200 baud, 8N1, 50 ms round trip", "  8 minutes,  3 seconds.",
                            "8 minutes, 3 seconds.")},
        // 11 bits a character: 99968706 + 1000000 us -> 101 s.
        {"framing alone: round trip 0", {"-115200", "--frame=8n2", "--frame=8E1"},
         xmodem_line_115200("115200 baud, 8N2, 0 ms round trip", "  1 minutes, 41 seconds.",
                            "1 minutes, 41 seconds.")},
        // + 7814 x 500 = 3907000: 95.79 -> 96 s.
        {"half a millisecond", {"--rtt=0.5", "-115200"},
         xmodem_line_115200("115200 baud, 8N1, 0.5 ms round trip", "  1 minutes, 36 seconds.",
                            "1 minutes, 36 seconds.")},
        // + 7814 x 16250 = 126977500: 218.86 -> 219 s.
        {"three decimals, trailing zero dropped", {"-115200", "--rtt=16.250"},
         xmodem_line_115200("115200 baud, 8N1, 16.25 ms round trip", "  3 minutes, 39 seconds.",
                            "3 minutes, 39 seconds.")},
        // + 7814 x 50 = 390700: 92.27 -> 92 s.
        {"a zero kept before the decimal digit", {"-115200", "--rtt=0.05"},
         xmodem_line_115200("115200 baud, 8N1, 0.05 ms round trip", "  1 minutes, 32 seconds.",
                            "1 minutes, 32 seconds.")},
        // + 7814 x 16025 = 125219350: 217.10 -> 217 s.
        {"three decimals, a zero among them", {"-115200", "--rtt=16.025"},
         xmodem_line_115200("115200 baud, 8N1, 16.025 ms round trip", "  3 minutes, 37 seconds.",
                            "3 minutes, 37 seconds.")},
        // Kermit over 7 data bits: 1783579 characters: 154824565 + 1000000 us -> 156 s.
        {"Kermit over 7E1", {"-k", "-115200", "--frame=7E1", "--frame=8N1"},
         "File size  1000000,   2 minutes, 36 seconds.\n"
         "--- Total of 1 files, 1000000 bytes.\n"
         "--- Kermit transmit time (115200 baud, 7E1, 0 ms round trip) is: 2 minutes, 36 seconds.\n"},
        // At the default speed: 1046945 characters: 8724541666 + 7814 x 0 + 1000000 us -> 8726 s.
        {"the line model at the default speed", {"--frame=8N1"},
         "File size  1000000, 145 minutes, 26 seconds.\n"
         "--- Total of 1 files, 1000000 bytes.\n"
         "--- Xmodem transmit time (1200 baud, 8N1, 0 ms round trip) is: 2 hours, 25 minutes, 26 seconds.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        expect_run(run_in_directory(dir.path, size_run(row.options)), row.out, 0);
    }
}

// Near misses are no line options: a "--" word is refused with the option
// meant, a one-dash word ignored and told; a line option has no '/' form, so
// "/rtt=5" is an absolute path that names nothing.
TEST(LineOptions, NearMissesAndSlashFormsAreNotLineOptions)
{
    const struct {
        const char* word;
        std::string out;
        int status;
        std::string err;
    } rows[] = {
        {"--rtt5", "", 2, "xfertime: --rtt5: unknown option; did you mean --rtt=?\n"},
        {"--rtts=5", "", 2, "xfertime: --rtts=5: unknown option; did you mean --rtt=?\n"},
        {"--frame8N1", "", 2, "xfertime: --frame8N1: unknown option; did you mean --frame=?\n"},
        {"---rtt=5", "", 2, "xfertime: ---rtt=5: unknown option; did you mean --rtt=?\n"},
        {"-rtt=5", fixed_1200, 0, "xfertime: -rtt=5: not an option, ignored; did you mean --rtt=?\n"},
        {"/rtt=5", fixed_1200, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        ScratchDirectory dir;
        expect_run(run_in_directory(dir.path, size_run({row.word})), row.out, row.status, row.err);
    }
}

const std::string round_trip_expected =
    ": expected --rtt=MS, a round trip of 0 to 60000 milliseconds with at most three decimals\n";
const std::string framing_expected =
    ": expected --frame=DPS, data bits 7 or 8, parity N, E, O, M or S, stop bits 1 or 2 (such as 8N1)\n";

const std::string seven_data_bits =
    ": 7 data bits carry only Kermit (-k); Xmodem, Rxmodem, Telink, Ymodem, Zmodem and Xmodem-1K need 8\n";
const std::string baud_expected = ": expected --baud=N, a whole number of baud from 50 to 16000000\n";

// Checked before any option takes effect, wherever it stands: nothing on
// standard output, one line on standard error, status 2.
TEST(LineOptions, MalformedValueEndsTheRunWithStatusTwo)
{
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } rows[] = {
        {{"--rtt=abc"}, "xfertime: --rtt=abc" + round_trip_expected},
        {{"--rtt=-5"}, "xfertime: --rtt=-5" + round_trip_expected},
        {{"--rtt"}, "xfertime: --rtt" + round_trip_expected},
        {{"--rtt="}, "xfertime: --rtt=" + round_trip_expected},
        {{"--rtt=60001"}, "xfertime: --rtt=60001" + round_trip_expected},
        {{"--rtt=60000.001"}, "xfertime: --rtt=60000.001" + round_trip_expected},
        {{"--rtt=1.2345"}, "xfertime: --rtt=1.2345" + round_trip_expected},
        {{"--rtt=1."}, "xfertime: --rtt=1." + round_trip_expected},
        {{"--rtt=.5"}, "xfertime: --rtt=.5" + round_trip_expected},
        {{"--RTT=5ms"}, "xfertime: --RTT=5ms" + round_trip_expected},
        {{"--frame=9X1"}, "xfertime: --frame=9X1" + framing_expected},
        {{"--frame=6N1"}, "xfertime: --frame=6N1" + framing_expected},
        {{"--frame=8N3"}, "xfertime: --frame=8N3" + framing_expected},
        {{"--frame=8N1 "}, "xfertime: --frame=8N1 " + framing_expected},
        {{"--frame"}, "xfertime: --frame" + framing_expected},
        {{"-x", "--frame=7E1"},
         "xfertime: --frame=7E1" + seven_data_bits},
        // The protocol the options would choose is the leftmost.
        {{"-y", "-k", "--frame=7o2"},
         "xfertime: --frame=7o2" + seven_data_bits},
        {{"--frame=7E1"},
         "xfertime: --frame=7E1" + seven_data_bits},
        {{"-z", "--frame=7E1"}, "xfertime: --frame=7E1" + seven_data_bits},
        {{"/X1K", "--frame=7N2"}, "xfertime: --frame=7N2" + seven_data_bits},
        {{"--baud=49"}, "xfertime: --baud=49" + baud_expected},
        {{"--baud=16000001"}, "xfertime: --baud=16000001" + baud_expected},
        {{"--baud=99999999999999999999"}, "xfertime: --baud=99999999999999999999" + baud_expected},
        {{"--baud="}, "xfertime: --baud=" + baud_expected},
        {{"--BAUD"}, "xfertime: --BAUD" + baud_expected},
        {{"--baud=+9600"}, "xfertime: --baud=+9600" + baud_expected},
        {{"--baud=9600.0"}, "xfertime: --baud=9600.0" + baud_expected},
        {{"--baud=9 600"}, "xfertime: --baud=9 600" + baud_expected},
        {{"--baud=1e6"}, "xfertime: --baud=1e6" + baud_expected},
        {{"-115200", "--baud=fast"}, "xfertime: --baud=fast" + baud_expected},
        // Beside the options that end the run, and beside a good value.
        {{"-v", "--rtt=abc"}, "xfertime: --rtt=abc" + round_trip_expected},
        {{"--frame=8N3", "-h"}, "xfertime: --frame=8N3" + framing_expected},
        {{"--help", "--rtt=5", "--rtt=x"}, "xfertime: --rtt=x" + round_trip_expected},
        // The first bad one is named.
        {{"--frame=8X1", "--rtt=x"}, "xfertime: --frame=8X1" + framing_expected},
        // A control byte of the argument is shown as '?', so that the message
        // stays one line and sends the terminal no sequence of its own.
        {{"--rtt=1\n2"}, "xfertime: --rtt=1?2" + round_trip_expected},
        {{"--frame=8N1\x1b[2J\x7f"}, "xfertime: --frame=8N1?[2J?" + framing_expected},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.back());
        ScratchDirectory dir;
        make_firmware_tree(dir);
        std::vector<std::string> arguments = row.arguments;
        arguments.insert(arguments.begin(), {"FW.BIN", "-s"});
        expect_run(run_in_directory(dir.path, arguments), "", 2, row.err);
    }
}

// The copy over the working directory gets the line options and estimates as
// the first run would have.
TEST(LineOptions, BareRunsCopyCarriesThem)
{
    ScratchDirectory dir;
    make_firmware_tree(dir);
    expect_run(run_in_directory(dir.path, {"-s", "--rtt=16", "-115200"}),
               "BOOT     TXT    20000   3-05-86   2:07p     0 minutes,  5 seconds.\n"
               "FW       BIN  1000000   3-05-86   2:07p     3 minutes, 37 seconds.\n"
               "--- Total of 2 files, 1020000 bytes.\n"
               "--- Xmodem transmit time (115200 baud, 8N1, 16 ms round trip) is: 3 minutes, 42 seconds.\n",
               1);
}

} // namespace

namespace {

// One size of 1,048,576 bytes, in the large order at the DOS speeds.
std::string size_block(const std::string& entry_time, const std::string& label, const std::string& total_time)
{
    return "File size  1048576, " + entry_time + "\n--- Total of 1 files, 1048576 bytes.\n--- " + label +
           " transmit time " + total_time + "\n";
}

// 8192 x 441 = 3612672; / 1200 = 3010; x 300 / 100 = 9030; + 1.
const std::string zmodem_1200 =
    size_block("150 minutes, 31 seconds.", "Zmodem", "(1200 baud) is: 2 hours, 30 minutes, 31 seconds.");
// 8192 x 443 = 3629056; / 1200 = 3024; x 300 / 100 = 9072; + 1.
const std::string xmodem_1k_1200 =
    size_block("151 minutes, 13 seconds.", "Xmodem-1K", "(1200 baud) is: 2 hours, 31 minutes, 13 seconds.");
// 8192 x 560 = 4587520; / 1200 = 3822; x 300 / 100 = 11466; + 1.
const std::string xmodem_1200 =
    size_block("191 minutes,  7 seconds.", "Xmodem", "(1200 baud) is: 3 hours, 11 minutes, 7 seconds.");

std::vector<std::string> large_size_run(std::vector<std::string> options)
{
    options.insert(options.begin(), {"-size", "1048576"});
    return options;
}

TEST(NewProtocols, EachSpellingNamesItsProtocolAndTheLeftmostWins)
{
    const struct {
        std::vector<std::string> options;
        std::string out;
        std::string err = "";
    } rows[] = {
        {{"-z"}, zmodem_1200},
        {{"-Z"}, zmodem_1200},
        {{"/z"}, zmodem_1200},
        {{"/Z"}, zmodem_1200},
        {{"-x1k"}, xmodem_1k_1200},
        {{"-X1K"}, xmodem_1k_1200},
        {{"/x1K"}, xmodem_1k_1200},
        {{"/X1K"}, xmodem_1k_1200},
        {{"-z", "-x1k"}, zmodem_1200},
        {{"/X1K", "-k", "-z"}, xmodem_1k_1200},
        {{"-x", "-z"}, xmodem_1200},
        // Near misses are unknown words, told and ignored; a '/' word that is no
        // option is a path, which size mode skips.
        {{"-x1"}, xmodem_1200, "xfertime: -x1: not an option, ignored; did you mean -x?\n"},
        {{"-x1k2"}, xmodem_1200, "xfertime: -x1k2: not an option, ignored; did you mean -x1k?\n"},
        {{"/zm"}, xmodem_1200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.options.front());
        ScratchDirectory dir;
        expect_run(run_in_directory(dir.path, large_size_run(row.options)), row.out, 0, row.err);
    }
}

TEST(NewProtocols, LineModelListingAndTotals)
{
    ScratchDirectory dir;
    make_firmware_tree(dir);
    // Zmodem, FW.BIN: 1033610 characters: 89723090 us + 4 x 16000 = 89.79 -> 90 s.
    // BOOT.TXT: 20 subpackets: 20000 + 120 + ceil(20080 x 1796 / 65536 = 550.3) =
    // 551, + 236: 20907 characters: 1814843 + 64000 us = 1.88 -> 2 s.
    expect_run(run_in_directory(dir.path, {"FW.BIN", "BOOT.TXT", "-s", "/Z", "-115200", "--rtt=16"}),
               "FW       BIN  1000000   3-05-86   2:07p     1 minutes, 30 seconds.\n"
               "BOOT     TXT    20000   3-05-86   2:07p     0 minutes,  2 seconds.\n"
               "--- Total of 2 files, 1020000 bytes.\n"
               "--- Zmodem transmit time (115200 baud, 8N1, 16 ms round trip) is: 1 minutes, 32 seconds.\n",
               0);
    // Xmodem-1K, FW.BIN: 1005953 characters: 87322309 + 982 x 16000 + 1000000 us =
    // 104.03 -> 104 s. BOOT.TXT: 19 blocks of 1024 and 5 of 128: 19570 + 670 + 3 =
    // 20243 characters: 1757204 + 25 x 16000 + 1000000 us = 3.16 -> 3 s.
    expect_run(run_in_directory(dir.path, {"FW.BIN", "BOOT.TXT", "-s", "-x1k", "-115200", "--rtt=16"}),
               "FW       BIN  1000000   3-05-86   2:07p     1 minutes, 44 seconds.\n"
               "BOOT     TXT    20000   3-05-86   2:07p     0 minutes,  3 seconds.\n"
               "--- Total of 2 files, 1020000 bytes.\n"
               "--- Xmodem-1K transmit time (115200 baud, 8N1, 16 ms round trip) is: 1 minutes, 47 seconds.\n",
               0);
}

// Xmodem, 1,048,576 bytes.
TEST(Baud, AnySpeedBesideTheSpeedWords)
{
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string out;
    } rows[] = {
        // By the steps: 8192 x 560 / 19200 = 238; x 300 / 100 = 714; + 1.
        {"a DOS speed gives its word's figures", {"--baud=19200"},
         size_block(" 11 minutes, 55 seconds.", "Xmodem", "(19200 baud) is: 11 minutes, 55 seconds.")},
        {"the word itself", {"-19200"},
         size_block(" 11 minutes, 55 seconds.", "Xmodem", "(19200 baud) is: 11 minutes, 55 seconds.")},
        // 1048576 x 168000 / (128 x 19201 x 100) = 716.76: 716; + 1.
        {"any other speed is truncated once", {"--baud=19201"},
         size_block(" 11 minutes, 57 seconds.", "Xmodem", "(19201 baud) is: 11 minutes, 57 seconds.")},
        // 1048576 x 168000 / (128 x 14400 x 100) = 955.73: 955; + 1 (the steps
        // would give 954).
        {"a speed between two DOS speeds is truncated once", {"--baud=14400"},
         size_block(" 15 minutes, 56 seconds.", "Xmodem", "(14400 baud) is: 15 minutes, 56 seconds.")},
        // 8192 x 560 / 2400 = 1911; x 300 / 100 = 5733; + 1.
        {"leftmost of --baud and a word", {"--baud=2400", "-9600"},
         size_block(" 95 minutes, 34 seconds.", "Xmodem", "(2400 baud) is: 1 hours, 35 minutes, 34 seconds.")},
        {"leading zeros", {"--BAUD=0002400"},
         size_block(" 95 minutes, 34 seconds.", "Xmodem", "(2400 baud) is: 1 hours, 35 minutes, 34 seconds.")},
        // 8192 x 560 / 9600 = 477; x 300 / 100 = 1431; + 1.
        {"leftmost of a word and --baud", {"/9600", "--baud=2400"},
         size_block(" 23 minutes, 52 seconds.", "Xmodem", "(9600 baud) is: 23 minutes, 52 seconds.")},
        // 1048576 x 168000 / (128 x 110 x 100) = 125114.18: 125114; + 1.
        {"below 300", {"--baud=110", "--baud=300"},
         size_block("2085 minutes, 15 seconds.", "Xmodem", "(110 baud) is: 34 hours, 45 minutes, 15 seconds.")},
        // Line model: 8192 blocks, 1097731 characters: 686081 us on the wire,
        // 8193 waits of 1 ms and the start-up: 9879081 us -> 10 s.
        {"the fastest speed under the line model", {"--baud=16000000", "--rtt=1"},
         size_block("  0 minutes, 10 seconds.", "Xmodem",
                    "(16000000 baud, 8N1, 1 ms round trip) is: 0 minutes, 10 seconds.")},
        // No '/' form: "/baud=2400" is a path, which size mode skips.
        {"no slash form", {"/baud=2400"}, xmodem_1200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        expect_run(run_in_directory(dir.path, large_size_run(row.options)), row.out, 0);
    }
}

} // namespace

namespace {

// FW.BIN and BOOT.TXT by Kermit at 115200 baud with a 16 ms round trip.
std::vector<std::string> kermit_run(std::vector<std::string> options)
{
    options.insert(options.begin(), {"FW.BIN", "BOOT.TXT", "-s", "-115200", "--rtt=16"});
    return options;
}

std::string kermit_listing(const std::string& fw, const std::string& boot, const std::string& bracket,
                           const std::string& total)
{
    return "FW       BIN  1000000   3-05-86   2:07p   " + fw + "\nBOOT     TXT    20000   3-05-86   2:07p   " + boot +
           "\n--- Total of 2 files, 1020000 bytes.\n--- Kermit transmit time (115200 baud, 8N1, 16 ms round trip" +
           bracket + ") is: " + total + "\n";
}

// Each time is counted in the comments (a character 86.8 us, an ACK 694 us,
// 5 waits of 16 ms for each file; without a Kermit option 151 characters
// around the data and 1 s of start-up, with one 193 and 1.5 s).
TEST(KermitOptions, ListingAndTotalsNameThoseGiven)
{
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string out;
    } rows[] = {
        // Cautious: FW.BIN 1140625 characters in 1145 packets of 997 (1153413
        // with framing and control: 100122656 us), each waiting 16694 us: 120.8
        // -> 121 s. BOOT.TXT 22813 in 23 (23259: 2019010 us) + 23 x 16694:
        // 3.98 -> 4 s.
        {"stop-and-wait", {"-k", "--packet=1000", "--window=1", "--prefixing=cautious"},
         kermit_listing("  2 minutes,  1 seconds.", "  0 minutes,  4 seconds.",
                        ", packet 1000, window 1, prefixing cautious", "2 minutes, 5 seconds.")},
        // Five packets (437.5 ms) outlast one, its ACK and the round trip: no
        // wait. 101.7 -> 102 s and 3.60 -> 4 s.
        {"a window of 5", {"-k", "--packet=1000", "--window=5", "--prefixing=cautious"},
         kermit_listing("  1 minutes, 42 seconds.", "  0 minutes,  4 seconds.",
                        ", packet 1000, window 5, prefixing cautious", "1 minutes, 46 seconds.")},
        // Packets of 9000 as without options, never waited for: FW.BIN 1275193
        // characters, 112.27 -> 112 s; BOOT.TXT 25695: 3.81 -> 4 s.
        {"a window alone, in the slash form of Kermit", {"/K", "--window=5"},
         kermit_listing("  1 minutes, 52 seconds.", "  0 minutes,  4 seconds.", ", window 5",
                        "1 minutes, 56 seconds.")},
        // All, short packets of 88: FW.BIN 1273438 characters in 14471
        // packets (1389399: 120607552 us) + 14471 x 16694 = 363.77 -> 364 s;
        // BOOT.TXT 25469 in 290 (27982: 2428993 us) + 290 x 16694: 8.85 -> 9 s.
        // The bracket names them in its own order, whatever theirs.
        {"short packets, the options in any order and case", {"--window=1", "-k", "--PREFIXING=ALL", "--packet=90"},
         kermit_listing("  6 minutes,  4 seconds.", "  0 minutes,  9 seconds.", ", packet 90, window 1, prefixing all",
                        "6 minutes, 13 seconds.")},
        // 9003 - 3 = 9000 and all: the packets of no option, with C-Kermit's
        // control packets and start-up: 112.27 -> 112 s and 3.81 -> 4 s.
        {"the options' own defaults", {"-k", "--packet=9003", "--prefixing=all"},
         kermit_listing("  1 minutes, 52 seconds.", "  0 minutes,  4 seconds.", ", packet 9003, prefixing all",
                        "1 minutes, 56 seconds.")},
        // Minimal, streaming: FW.BIN 1062500 characters in 119 packets of 9000
        // (1064002 with framing and control: 92.36 s) + 0.08 + 1.5: 93.94 -> 94
        // s; BOOT.TXT 21250 in 3 (21476: 1.86 s): 3.44 -> 3 s.
        {"the smallest prefixing set, named in small letters", {"-k", "--prefixing=MINIMAL"},
         kermit_listing("  1 minutes, 34 seconds.", "  0 minutes,  3 seconds.", ", prefixing minimal",
                        "1 minutes, 37 seconds.")},
        // 1275151 characters: 110.69 s + 0.08 + 1 -> 112 s; BOOT.TXT 25653:
        // 2.23 + 0.08 + 1 -> 3 s.
        {"no option", {"-k"},
         kermit_listing("  1 minutes, 52 seconds.", "  0 minutes,  3 seconds.", "", "1 minutes, 55 seconds.")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        make_firmware_tree(dir);
        expect_run(run_in_directory(dir.path, kermit_run(row.options)), row.out, 0);
    }
}

// A Kermit option alone switches to the line model; in size mode too.
TEST(KermitOptions, SwitchToTheLineModel)
{
    ScratchDirectory dir;
    // 1 byte at 1200 baud, the default: 2 + 11 + 193 = 206 characters of 10
    // bits: 1716666 us; one ACK, 66666 us; + 1.5 s: 3.28 -> 3 s.
    expect_run(run_in_directory(dir.path, {"-size", "1", "-k", "--window=1"}),
               "File size        1,   0 minutes,  3 seconds.\n"
               "--- Total of 1 files, 1 bytes.\n"
               "--- Kermit transmit time (1200 baud, 8N1, 0 ms round trip, window 1) is: 0 minutes, 3 seconds.\n",
               0);
}

const std::string only_kermit = ": only Kermit (-k) takes ";
const std::string packet_expected = ": expected --packet=N, a whole number of characters from 20 to 9024\n";
const std::string window_expected = ": expected --window=N, a whole number of slots from 1 to 31\n";
const std::string prefixing_expected = ": expected --prefixing=SET, all, cautious or minimal\n";

TEST(KermitOptions, BadValuesAndOtherProtocolsEndTheRunWithStatusTwo)
{
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } rows[] = {
        {{"-k", "--packet=19"}, "xfertime: --packet=19" + packet_expected},
        {{"-k", "--packet=9025"}, "xfertime: --packet=9025" + packet_expected},
        {{"-k", "--packet=1e3"}, "xfertime: --packet=1e3" + packet_expected},
        {{"-k", "--packet"}, "xfertime: --packet" + packet_expected},
        {{"-k", "--window=0"}, "xfertime: --window=0" + window_expected},
        {{"-k", "--window=32"}, "xfertime: --window=32" + window_expected},
        {{"-k", "--window="}, "xfertime: --window=" + window_expected},
        {{"-k", "--prefixing=none"}, "xfertime: --prefixing=none" + prefixing_expected},
        {{"-k", "--prefixing=all,cautious"}, "xfertime: --prefixing=all,cautious" + prefixing_expected},
        {{"-k", "--prefixing=\x1b"}, "xfertime: --prefixing=?" + prefixing_expected},
        {{"--window=5"}, "xfertime: --window=5" + only_kermit + "a window\n"},
        {{"-y", "--packet=1000"}, "xfertime: --packet=1000" + only_kermit + "a packet length\n"},
        {{"--prefixing=cautious", "/Z"}, "xfertime: --prefixing=cautious" + only_kermit + "prefixing\n"},
        // The leftmost protocol is the run's; the leftmost problem is told.
        {{"-x1k", "-k", "--window=5", "--packet=1000"}, "xfertime: --window=5" + only_kermit + "a window\n"},
        {{"--rtt=x", "-x", "--window=5"},
         "xfertime: --rtt=x: expected --rtt=MS, a round trip of 0 to 60000 milliseconds with at most three "
         "decimals\n"},
        {{"-h", "--window=5"}, "xfertime: --window=5" + only_kermit + "a window\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.back());
        ScratchDirectory dir;
        make_firmware_tree(dir);
        std::vector<std::string> arguments = row.arguments;
        arguments.insert(arguments.begin(), {"FW.BIN", "-s"});
        expect_run(run_in_directory(dir.path, arguments), "", 2, row.err);
    }
}

} // namespace
