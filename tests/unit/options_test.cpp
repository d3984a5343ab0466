// The option table, the right-to-left application of options, and the re-run's
// command line.
#include "driver/driver.h"
#include "startup/option_words.h"

#include "argument_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks what one option word does to a RunSettings, then what a whole argument list does, and
// last what the program prints and which command line its re-run gets. The tests are mostly
// tables: a row gives the input and the expected outcome, and the loop below starts it from fresh
// settings, arguments or output, so no row sees what another left behind. Expected settings come
// from small builders that start at the defaults, and one helper compares them with the actual
// ones. Tests of whole runs read the printed text back from Output's pending string.
RunSettings settings_with(Protocol protocol, int16_t baud)
{
    RunSettings settings;
    settings.transfer = fixed_model_transfer(protocol, baud);
    return settings;
}

// Only the fields listed here are compared, so a new setting goes unseen by the tables until it
// gets a line of its own. EXPECT rather than ASSERT lets one failing row report each field that
// differs.
void expect_same_settings(const RunSettings& actual, const RunSettings& expected)
{
    EXPECT_EQ(actual.transfer.protocol, expected.transfer.protocol);
    EXPECT_EQ(actual.transfer.line.baud, expected.transfer.line.baud);
    EXPECT_EQ(actual.transfer.line.model, expected.transfer.line.model);
    EXPECT_EQ(actual.summary, expected.summary);
    EXPECT_EQ(actual.pause, expected.pause);
    EXPECT_EQ(actual.rerun, expected.rerun);
    EXPECT_EQ(actual.size_mode, expected.size_mode);
}

// One word applied to before must give outcome and leave after. Where the word is ignored, refused
// or ends the run, the rows give the same settings on both sides.
struct OptionRow {
    const char* argument;
    RunSettings before;
    OptionOutcome outcome;
    RunSettings after;
};

// This builder and the three below it each change one flag of the default settings. A row that
// expects such a result therefore also checks that the option left the other compared fields
// alone.
RunSettings with_summary()
{
    RunSettings settings;
    settings.summary = true;
    return settings;
}

RunSettings with_pause()
{
    RunSettings settings;
    settings.pause = true;
    return settings;
}

RunSettings with_rerun()
{
    RunSettings settings;
    settings.rerun = true;
    return settings;
}

RunSettings with_size_mode()
{
    RunSettings settings;
    settings.size_mode = true;
    return settings;
}

// Each row starts from settings that differ from its result in the field the
// option sets, so an option that sets nothing fails its row.
TEST(ApplyOption, EveryTableEntry)
{
    // The table counts on the defaults being Xmodem at 1200 baud: "-x" applied to Kermit at 1200,
    // and "-1200" applied to Xmodem at 300, must both arrive exactly here.
    const RunSettings defaults;
    // Words match whole: "-x1k" is an option, but "-x1" and "-x1k2" are not, and even the trailing
    // blank in "-s " prevents a match. An unknown word with one dash is ignored and one with two
    // is refused, except that a bare "--" is only ignored.
    const OptionRow rows[] = {
        {"-v", defaults, OptionOutcome::show_version, defaults},
        {"-k", defaults, OptionOutcome::applied, settings_with(Protocol::kermit, 1200)},
        {"-r", defaults, OptionOutcome::applied, settings_with(Protocol::rxmodem, 1200)},
        {"-t", defaults, OptionOutcome::applied, settings_with(Protocol::telink, 1200)},
        {"-x", settings_with(Protocol::kermit, 1200), OptionOutcome::applied, defaults},
        {"-y", defaults, OptionOutcome::applied, settings_with(Protocol::ymodem, 1200)},
        {"-z", defaults, OptionOutcome::applied, settings_with(Protocol::zmodem, 1200)},
        {"-x1k", defaults, OptionOutcome::applied, settings_with(Protocol::xmodem_1k, 1200)},
        {"-X1K", defaults, OptionOutcome::applied, settings_with(Protocol::xmodem_1k, 1200)},
        {"-x1", defaults, OptionOutcome::ignored, defaults},
        {"-x1k2", defaults, OptionOutcome::ignored, defaults},
        {"-zm", defaults, OptionOutcome::ignored, defaults},
        {"-300", defaults, OptionOutcome::applied, settings_with(Protocol::xmodem, 300)},
        {"-1200", settings_with(Protocol::xmodem, 300), OptionOutcome::applied, defaults},
        {"-2400", defaults, OptionOutcome::applied, settings_with(Protocol::xmodem, 2400)},
        {"-4800", defaults, OptionOutcome::applied, settings_with(Protocol::xmodem, 4800)},
        {"-9600", defaults, OptionOutcome::applied, settings_with(Protocol::xmodem, 9600)},
        {"-19200", defaults, OptionOutcome::applied, settings_with(Protocol::xmodem, 19200)},
        {"-p", defaults, OptionOutcome::applied, with_pause()},
        {"-h", defaults, OptionOutcome::show_usage, defaults},
        {"-?", defaults, OptionOutcome::show_usage, defaults},
        {"-s", defaults, OptionOutcome::applied, with_summary()},
        {"-recurse", defaults, OptionOutcome::applied, with_rerun()},
        {"-size", defaults, OptionOutcome::applied, with_size_mode()},
        {"--help", defaults, OptionOutcome::show_help, defaults},
        {"--version", defaults, OptionOutcome::show_version, defaults},
        // Letters match without case.
        {"-X", settings_with(Protocol::kermit, 1200), OptionOutcome::applied, defaults},
        {"-SIZE", defaults, OptionOutcome::applied, with_size_mode()},
        {"-V", defaults, OptionOutcome::show_version, defaults},
        {"-ReCuRsE", defaults, OptionOutcome::applied, with_rerun()},
        {"--HELP", defaults, OptionOutcome::show_help, defaults},
        // Near misses match nothing and change nothing.
        {"-summary", defaults, OptionOutcome::ignored, defaults},
        {"-sizes", defaults, OptionOutcome::ignored, defaults},
        {"-siz", defaults, OptionOutcome::ignored, defaults},
        {"-600", defaults, OptionOutcome::ignored, defaults},
        {"-19200x", defaults, OptionOutcome::ignored, defaults},
        {"-", defaults, OptionOutcome::ignored, defaults},
        {"--", defaults, OptionOutcome::ignored, defaults},
        // A "--" word is this program's own: an unknown one is refused.
        {"--s", defaults, OptionOutcome::refused, defaults},
        {"-s ", defaults, OptionOutcome::ignored, defaults},
        {"--helps", defaults, OptionOutcome::refused, defaults},
        {"--summary", defaults, OptionOutcome::refused, defaults},
        {"--v", defaults, OptionOutcome::refused, defaults},
        {"-help", defaults, OptionOutcome::ignored, defaults},
    };
    for (const OptionRow& row : rows) {
        SCOPED_TRACE(row.argument);
        // apply_option changes the settings it is given, so it works on a copy and the row stays
        // constant.
        RunSettings settings = row.before;
        EXPECT_EQ(apply_option(row.argument, settings).outcome, row.outcome);
        // Compared for every outcome, so a word that is ignored or refused but still altered a
        // setting fails too.
        expect_same_settings(settings, row.after);
    }
}

// Each speed word chooses its own speed, and the table holds no speed word
// this list does not: a typo in a speed's figure fails its row.
TEST(ApplyOption, EverySpeedWordGivesItsOwnSpeed)
{
    // The speed is held here as a plain int32_t because settings_with takes an int16_t, whose
    // largest value is 32767; it could not build the expected settings for 38400 and above.
    const struct {
        const char* word;
        int32_t baud;
    } rows[] = {
        {"-300", 300},       {"-1200", 1200},     {"-2400", 2400},     {"-4800", 4800},
        {"-9600", 9600},     {"-19200", 19200},   {"-38400", 38400},   {"-57600", 57600},
        {"-115200", 115200}, {"-230400", 230400}, {"-460800", 460800}, {"-921600", 921600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        // From a speed that is no row's, so a word that sets nothing fails.
        RunSettings settings = settings_with(Protocol::kermit, 110);
        EXPECT_EQ(apply_option(row.word, settings).outcome, OptionOutcome::applied);
        EXPECT_EQ(settings.transfer.line.baud, row.baud);
        // Kermit is not the default protocol, so a speed word that reset the whole transfer
        // instead of setting the speed alone would show here.
        EXPECT_EQ(settings.transfer.protocol, Protocol::kermit);
        EXPECT_EQ(settings.transfer.line.model, EstimateModel::fixed);
    }
    // The loop above goes from the rows to the option table; this one goes the other way and finds
    // speed words in the table that have no row.
    size_t speed_words = 0;
    for (const OptionWord& word : option_word_list) {
        if (word.meaning != OptionMeaning::baud)
            continue;
        ++speed_words;
        SCOPED_TRACE(std::string(word.text));
        EXPECT_TRUE(std::any_of(std::begin(rows), std::end(rows),
                                [&](const auto& row) { return word.text == row.word; }));
    }
    // The search above accepts a speed word listed twice in the option table; the count does not.
    // It also fails if a row's word is in the table under another meaning than baud.
    EXPECT_EQ(speed_words, std::size(rows));
}

// An argument that begins with '/' becomes an option only when, so read, it is
// one of the option words; every other one is a path and is left as it is.
TEST(ApplyOptions, LeadingSlashMakesAnOptionOnlyOfAnOptionWord)
{
    // The first entry is the program path and keeps its '/'. "/S" has a matching option word "-S"
    // and is rewritten, while "/summary" has none and stays a path.
    std::vector<Argument> arguments = as_arguments({"/usr/bin/xfertime", "/S", "/etc/passwd", "/", "/size", "/Y",
                                                    "/var/log/*.LOG", "/summary", "/x/", "//s"});
    RunSettings settings;
    EXPECT_EQ(apply_options(arguments, settings).outcome, OptionOutcome::applied);
    const std::vector<std::string> expected = {"/usr/bin/xfertime", "-S", "/etc/passwd", "/", "-size", "-Y",
                                               "/var/log/*.LOG", "/summary", "/x/", "//s"};
    // apply_options rewrites the arguments in place. Only the leading '/' becomes '-'; the letters
    // keep their case, so "/Y" turns into "-Y" and not "-y".
    EXPECT_EQ(texts_of(arguments), expected);
    // The three rewritten words -S, -size and -Y each set a different field, so this result does
    // not depend on the order in which they are applied.
    RunSettings changed;
    changed.summary = true;
    changed.size_mode = true;
    changed.transfer.protocol = Protocol::ymodem;
    expect_same_settings(settings, changed);
}

// Words are taken from the right, and the first one met that ends the run gives the outcome: in
// "-v --help" that is --help. The help and version words, and the usage and version words, are
// tried in both orders, so a fixed ranking between them would fail a row.
TEST(ApplyOptions, SlashQuestionMarkAndLongOptionsEndTheRun)
{
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        OptionOutcome outcome;
    } rows[] = {
        {"slash question mark is the usage", {"", "A.TXT", "/?"}, OptionOutcome::show_usage},
        {"rightmost of --help and -v decides: help", {"", "-v", "--help"}, OptionOutcome::show_help},
        {"rightmost of -v and --help decides: version", {"", "--help", "-v"}, OptionOutcome::show_version},
        {"rightmost of --version and -h decides: usage", {"", "--version", "-h"}, OptionOutcome::show_usage},
        {"rightmost of -h and --version decides: version", {"", "-h", "--version"}, OptionOutcome::show_version},
        {"a path beside them is no option", {"", "/h/elp"}, OptionOutcome::applied},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Argument> arguments = as_arguments(row.arguments);
        RunSettings settings;
        EXPECT_EQ(apply_options(arguments, settings).outcome, row.outcome);
    }
}

// printed is the complete expected text, compared exactly, so column padding and line ends count
// as well.
struct RunRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string printed;
};

// Size mode prints without touching the host, and its totals block names the
// protocol and baud that the options chose.
TEST(RunXfertime, OptionsApplyFromRightToLeft)
{
    // The leftmost option wins because it is applied last: with "-2400 -9600" the speed becomes
    // 9600 first and is then overwritten by 2400. For words that end the run it is the rightmost
    // that decides. A size of 0 still takes time, 4 seconds with Telink, so two of them total 8.
    static const RunRow rows[] = {
        {"leftmost protocol wins", {"xfertime", "-size", "0", "-y", "-k"},
         "File size        0,   0 minutes,  1 seconds.\n"
         "--- Total of 1 files, 0 bytes.\n"
         "--- Ymodem transmit time (1200 baud) is: 0 minutes, 1 seconds.\n"},
        {"leftmost speed wins", {"xfertime", "-size", "0", "-2400", "-9600"},
         "File size        0,   0 minutes,  1 seconds.\n"
         "--- Total of 1 files, 0 bytes.\n"
         "--- Xmodem transmit time (2400 baud) is: 0 minutes, 1 seconds.\n"},
        {"a leading '/' makes an option", {"xfertime", "/SIZE", "0", "/t"},
         "File size        0,   0 minutes,  4 seconds.\n"
         "--- Total of 1 files, 0 bytes.\n"
         "--- Telink transmit time (1200 baud) is: 0 minutes, 4 seconds.\n"},
        {"options after the sizes apply to every size", {"xfertime", "-size", "0", "0", "-t"},
         "File size        0,   0 minutes,  4 seconds.\n"
         "File size        0,   0 minutes,  4 seconds.\n"
         "--- Total of 2 files, 0 bytes.\n"
         "--- Telink transmit time (1200 baud) is: 0 minutes, 8 seconds.\n"},
        {"usage text", {"xfertime", "-h"},
         "Usage:     xfertime fspec [fspec...] [-baud] [-protocol] [-s] [-p] [-v]\n"
         "Alternate: xfertime -size filesize1 [filesize2...filesizeX] [-baud] [-protocol]\n"},
        {"rightmost of -v and -h decides: usage", {"xfertime", "-v", "-size", "0", "-h"},
         "Usage:     xfertime fspec [fspec...] [-baud] [-protocol] [-s] [-p] [-v]\n"
         "Alternate: xfertime -size filesize1 [filesize2...filesizeX] [-baud] [-protocol]\n"},
        {"rightmost of -h and -v decides: version", {"xfertime", "-h", "-size", "0", "-v"}, version_banner},
        {"--version prints the banner", {"xfertime", "--version"}, version_banner},
        {"the program path is never a size", {"1200", "-size", "-recurse"}, "xfertime: File(s) not found.\n"},
    };
    for (const RunRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Argument> arguments = as_arguments(row.arguments);
        Output out;
        // The status is 0 for every row, including those that print the usage, the version or that
        // no file was found.
        EXPECT_EQ(run_xfertime(arguments, out), 0);
        EXPECT_EQ(out.pending, row.printed);
    }
}

// The summary --help adds names every word of the option table that has a
// line or a list item with its help, leaves the internal word out, and says
// where to read more, within 80 columns.
TEST(RunXfertime, HelpSummaryNamesTheOptionsAndTheManualPage)
{
    std::vector<Argument> arguments = as_arguments({"xfertime", "--help"});
    Output out;
    EXPECT_EQ(run_xfertime(arguments, out), 0);
    // rfind from position 0 tests for a prefix. It has to be an ASSERT because the next line cuts
    // the usage text off by its length, which is right only if the output starts with it.
    ASSERT_EQ(out.pending.rfind(usage_text, 0), 0u);
    const std::string summary = out.pending.substr(std::string(usage_text).size());
    for (const OptionWord& word : option_word_list) {
        SCOPED_TRACE(std::string(word.text));
        const bool shown = word.place != HelpPlace::internal && word.place != HelpPlace::named_elsewhere;
        if (shown) {
            EXPECT_NE(summary.find(word.text), std::string::npos);
        }
        // An empty help text would be found in any summary, so searching for it would prove
        // nothing.
        if (shown && !word.help.empty()) {
            EXPECT_NE(summary.find(word.help), std::string::npos);
        }
    }
    // The loop above would also find "-s" inside "-size"; the blanks around it here require the
    // word to stand alone, with its indentation.
    for (const char* text : {"-x Xmodem", "-1200 (the default)", "  -s ", "  --rtt=MS ", "-h, '-?'", "'/'",
                             "ignore case"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(summary.find(text), std::string::npos);
    }
    // The loop above skips internal words without checking that they are absent, so that is
    // checked here.
    EXPECT_EQ(summary.find("-recurse"), std::string::npos);
    EXPECT_TRUE(summary.ends_with("\nSee 'man xfertime'.\n"));
    std::istringstream lines(summary);
    // getline drops the line end, so 79 counts the visible characters and leaves the last of 80
    // columns free.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79u) << line;
}

TEST(RunXfertime, VersionBannerIsTwoLinesWithNameAndVersion)
{
    const std::string banner = version_banner;
    const size_t first_line_end = banner.find('\n');
    // The lines below use this position as a length and a starting point, which makes no sense if
    // no line end was found.
    ASSERT_NE(first_line_end, std::string::npos);
    EXPECT_EQ(banner.rfind("XFERTIME", 0), 0u);
    EXPECT_NE(banner.substr(0, first_line_end).find("v" XFERTIME_VERSION " "), std::string::npos);
    EXPECT_GT(banner.size(), first_line_end + 1);
    // The second line end must be the last character, so there is neither a third line nor text
    // left without a line end.
    EXPECT_EQ(banner.find('\n', first_line_end + 1), banner.size() - 1);
}

// An empty command is the expected result when the command line would be too long to run.
struct RerunCommandRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string command;
};

// 101 bytes; with " *.* -recurse" (13) and " -s" (3) the command is 117 long,
// so " ABC" brings it to 121 and " ABCD" to 122.
const std::string long_path = "/" + std::string(100, 'p');

// The command is the program path, then " *.* -recurse", then each further argument after a blank.
// In the last row that is 100 + 13 + 49 * 101 = 5062 characters, far over the limit of 121.
TEST(BuildRerunCommand, LengthLimitAndArguments)
{
    const RerunCommandRow rows[] = {
        {"arguments follow in the case they were typed", {"/usr/bin/xfertime", "-s", "Makefile"},
         "/usr/bin/xfertime *.* -recurse -s Makefile"},
        {"no program path", {""}, " *.* -recurse"},
        {"exactly 121 characters runs", {long_path, "-s", "ABC"}, long_path + " *.* -recurse -s ABC"},
        {"122 characters do not", {long_path, "-s", "ABCD"}, ""},
        {"many long arguments never run", std::vector<std::string>(50, std::string(100, 'n')), ""},
    };
    for (const RerunCommandRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(build_rerun_command(as_arguments(row.arguments)), row.command);
    }
}

// With rerun set, this run is itself the re-run. It reports that nothing was found and returns 0
// instead of starting another one, which would find nothing either.
TEST(RerunOverCurrentDirectory, ReRunThatFoundNothingSaysSo)
{
    RunSettings settings;
    settings.rerun = true;
    Output out;
    EXPECT_EQ(rerun_over_current_directory(as_arguments({"/usr/bin/xfertime", "*.*", "-recurse"}), settings, out), 0);
    EXPECT_EQ(out.pending, "xfertime: File(s) not found.\n");
}

// Without a program path there is nothing to start. The status 1 is the only sign of it: no text
// is pending and no write error is recorded.
TEST(RerunOverCurrentDirectory, NoProgramPathStartsNothing)
{
    Output out;
    EXPECT_EQ(rerun_over_current_directory(as_arguments({"", "-s"}), RunSettings(), out), 1);
    EXPECT_EQ(out.pending, "");
    EXPECT_EQ(out.write_error, 0);
}

} // namespace
