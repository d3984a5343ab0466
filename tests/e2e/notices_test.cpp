// What a run tells on standard error about words it reads otherwise than the
// user may have meant, and that standard output and the status stay as the
// words are read: an unknown "--" word refused, other '-' words ignored and
// told once, sizes read from their leading digits told.
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

const time_t march_1986 = utc_time(1986, 3, 5, 14, 7);

const std::string readme_line = "README   TXT     1234   3-05-86   2:07p     0 minutes, 14 seconds.\n";
const std::string readme_totals = "--- Total of 1 files, 1234 bytes.\n"
                                  "--- Xmodem transmit time (1200 baud) is: 0 minutes, 14 seconds.\n";

void make_readme_tree(const ScratchDirectory& dir)
{
    make_tree(dir, {}, {{"README.TXT", 1234, march_1986}});
}

// The program run in `directory` with its standard error sent to its standard
// output, so that the run's `out` shows how the two interleave.
RunResult run_with_errors_in_output(const std::string& directory, const std::vector<std::string>& arguments)
{
    RunRequest request;
    request.directory = directory;
    request.program = "/bin/sh";
    request.arguments = {"-c", "\"$0\" \"$@\" 2>&1", xfertime_path()};
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    return run_program(request);
}

struct NoticeRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string out;
    int status;
    std::string err;
};

// An unknown "--" word ends the run before anything runs, like a malformed
// line option: the leftmost problem of either kind is the one named, and no
// option acts, -v included.
TEST(Typos, AnUnknownDoubleDashWordIsRefusedWithTheOptionMeant)
{
    ScratchDirectory dir;
    make_readme_tree(dir);
    const NoticeRow rows[] = {
        {"a typo of --rtt", {"README.TXT", "-115200", "-s", "--rrt=16"}, "", 2,
         "xfertime: --rrt=16: unknown option; did you mean --rtt=?\n"},
        {"--rtt run on into its value", {"README.TXT", "--rtt16"}, "", 2,
         "xfertime: --rtt16: unknown option; did you mean --rtt=?\n"},
        {"a long word in capitals", {"--VERSOIN"}, "", 2,
         "xfertime: --VERSOIN: unknown option; did you mean --version?\n"},
        {"nothing near", {"README.TXT", "--sum"}, "", 2, "xfertime: --sum: unknown option\n"},
        {"before a malformed value on its right", {"--sum", "--rtt=abc"}, "", 2,
         "xfertime: --sum: unknown option\n"},
        {"after a malformed value on its left", {"--rtt=abc", "--sum"}, "", 2,
         "xfertime: --rtt=abc: expected --rtt=MS, a round trip of 0 to 60000 milliseconds with at most three "
         "decimals\n"},
        {"the version option does not act", {"-v", "--sum"}, "", 2, "xfertime: --sum: unknown option\n"},
        {"a control byte is shown as '?'", {"--a\x1b[2J"}, "", 2, "xfertime: --a?[2J: unknown option\n"},
    };
    for (const NoticeRow& row : rows) {
        SCOPED_TRACE(row.name);
        expect_run(run_in_directory(dir.path, row.arguments), row.out, row.status, row.err);
    }
}

// Any other '-' word the options do not know is ignored as before, for
// standard output and the status, and told once; a path that begins with '/'
// is no such word.
TEST(Typos, AnIgnoredDashWordIsToldOnceAndChangesNothingElse)
{
    ScratchDirectory dir;
    make_readme_tree(dir);
    const NoticeRow rows[] = {
        {"a speed the program does not know", {"README.TXT", "-11520", "-s"}, readme_line + readme_totals, 0,
         "xfertime: -11520: not an option, ignored; did you mean -115200?\n"},
        {"a line option with one dash", {"README.TXT", "-s", "-rtt=16"}, readme_line + readme_totals, 0,
         "xfertime: -rtt=16: not an option, ignored; did you mean --rtt=?\n"},
        {"nothing near", {"README.TXT", "-1000000"}, readme_line, 0,
         "xfertime: -1000000: not an option, ignored\n"},
        {"twice the same word, told once, with another", {"-11520", "README.TXT", "-11520", "-summary"}, readme_line,
         0,
         "xfertime: -11520: not an option, ignored; did you mean -115200?\n"
         "xfertime: -summary: not an option, ignored\n"},
        {"a bare --", {"README.TXT", "--"}, readme_line, 0, "xfertime: --: not an option, ignored\n"},
        {"an absolute path, a missing name", {"/nowhere/at/all", "README.TXT"}, readme_line, 0,
         "xfertime: /nowhere/at/all: No such file or directory\n"},
    };
    for (const NoticeRow& row : rows) {
        SCOPED_TRACE(row.name);
        expect_run(run_in_directory(dir.path, row.arguments), row.out, row.status, row.err);
    }
    // Beside an option that ends the run, which still prints its text.
    const RunResult help = run_in_directory(dir.path, {"-hlep", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(usage_lines, 0), 0u);
    EXPECT_EQ(help.err, "xfertime: -hlep: not an option, ignored\n");
}

// The copy a run starts of itself carries the same words, and tells none of
// them again: a run that lists nothing tells its ignored word once.
TEST(Typos, TheCopyOverTheWorkingDirectoryTellsNothingAgain)
{
    ScratchDirectory dir;
    make_readme_tree(dir);
    expect_run(run_in_directory(dir.path, {"-help"}), readme_line, 1,
               "xfertime: -help: not an option, ignored; did you mean --help?\n");
}

// A name a pattern matched is no word typed: one that begins with "--" is
// ignored, as the other '-' words are, and never ends the run, nor the copy
// over the working directory; typed, the same word is refused.
TEST(Typos, AMatchNamedLikeAnUnknownOptionIsIgnoredNotRefused)
{
    ScratchDirectory dir;
    make_tree(dir, {}, {{"README.TXT", 1234, march_1986}, {"--foo", 10, march_1986}, {"-11520", 10, march_1986}});
    const NoticeRow rows[] = {
        {"matched by a pattern", {"*.*", "-s"}, readme_line + readme_totals, 0,
         "xfertime: --foo: not an option, ignored\n"
         "xfertime: -11520: not an option, ignored; did you mean -115200?\n"},
        {"matched in the copy", {"missing.txt"}, readme_line, 1, "xfertime: missing.txt: No such file or directory\n"},
        {"typed", {"--foo", "*.*"}, "", 2, "xfertime: --foo: unknown option\n"},
    };
    for (const NoticeRow& row : rows) {
        SCOPED_TRACE(row.name);
        expect_run(run_in_directory(dir.path, row.arguments), row.out, row.status, row.err);
    }
}

// Each name or pattern that lists nothing is told once, in the host's words,
// whether or not others were listed; a directory typed as a name is told, one
// a pattern matched is not; standard output and the status stay as they are.
TEST(MissedNames, EachNameThatListsNothingIsToldOnce)
{
    ScratchDirectory dir;
    make_tree(dir, {"games", "old.txt"}, {{"README.TXT", 1234, march_1986}});
    const NoticeRow rows[] = {
        {"a missing name beside a listed one", {"missing.txt", "README.TXT", "-s"}, readme_line + readme_totals, 0,
         "xfertime: missing.txt: No such file or directory\n"},
        {"a DOS path that names nothing", {"C:\\GAMES\\PACMAN.COM", "README.TXT"}, readme_line, 0,
         "xfertime: C:\\GAMES\\PACMAN.COM: No such file or directory\n"},
        {"a directory typed as a name", {"README.TXT", "games"}, readme_line, 0, "xfertime: games: Is a directory\n"},
        {"a directory a pattern matched is passed over", {"*.TXT"}, readme_line, 0, ""},
        {"a pattern that matched only directories is told", {"G*", "README.TXT"}, readme_line, 0,
         "xfertime: G*: Is a directory\n"},
        {"the same name twice, told once", {"x", "README.TXT", "x"}, readme_line, 0,
         "xfertime: x: No such file or directory\n"},
        {"names in the order they stand", {"b", "README.TXT", "a", "*.HTM"}, readme_line, 0,
         "xfertime: b: No such file or directory\nxfertime: a: No such file or directory\n"
         "xfertime: *.HTM: No such file or directory\n"},
    };
    for (const NoticeRow& row : rows) {
        SCOPED_TRACE(row.name);
        expect_run(run_in_directory(dir.path, row.arguments), row.out, row.status, row.err);
    }
}

// A run that lists nothing tells of its names before the copy lists the
// working directory, which tells them no more: standard output and standard
// error together read so.
TEST(MissedNames, AreToldBeforeTheCopysListingAndNotAgain)
{
    ScratchDirectory dir;
    make_tree(dir, {"games"}, {{"README.TXT", 1234, march_1986}});
    expect_run(run_with_errors_in_output(dir.path, {"*.HTM", "games", "-s"}),
               "xfertime: *.HTM: No such file or directory\n"
               "xfertime: games: Is a directory\n" +
                   readme_line + readme_totals,
               1);
}

// A missed name is told where it stands among the lines of the names around it.
TEST(MissedNames, AreToldBetweenTheLinesOfTheNamesAroundThem)
{
    ScratchDirectory dir;
    make_tree(dir, {}, {{"README.TXT", 1234, march_1986}, {"ZORK1.DAT", 5000, march_1986}});
    expect_run(run_with_errors_in_output(dir.path, {"README.TXT", "missing.txt", "ZORK1.DAT"}),
               readme_line + "xfertime: missing.txt: No such file or directory\n"
                             "ZORK1    DAT     5000   3-05-86   2:07p     0 minutes, 55 seconds.\n",
               0);
}

// A size word with more after its digits is read from the digits and told so;
// a word with no digits gets nothing, as a name; the copy, whose words are the
// directory's names, tells nothing.
TEST(SizeWords, ASizeReadInPartIsToldAsItWasRead)
{
    expect_run(run_in_directory("", {"-size", "3M", "3,145,728", "1K", "x", "12", "-s"}),
               "File size        3,   0 minutes,  1 seconds.\n"
               "File size        3,   0 minutes,  1 seconds.\n"
               "File size        1,   0 minutes,  1 seconds.\n"
               "File size       12,   0 minutes,  1 seconds.\n"
               "--- Total of 4 files, 19 bytes.\n"
               "--- Xmodem transmit time (1200 baud) is: 0 minutes, 4 seconds.\n",
               0,
               "xfertime: 3M: read as 3 bytes\n"
               "xfertime: 3,145,728: read as 3 bytes\n"
               "xfertime: 1K: read as 1 byte\n");
    ScratchDirectory dir;
    make_tree(dir, {}, {{"1986.TXT", 10, march_1986}});
    expect_run(run_in_directory(dir.path, {"-size", "x"}),
               "File size     1986,   0 minutes, 22 seconds.\n"
               "--- Total of 1 files, 1986 bytes.\n"
               "--- Xmodem transmit time (1200 baud) is: 0 minutes, 22 seconds.\n",
               1, "");
}

} // namespace
