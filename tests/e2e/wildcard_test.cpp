// Wildcard patterns on the command line, expanded by the program over real
// directories. Every pattern is passed quoted, so the program, not a shell,
// expands it.
#include "run_program.h"

#include <gtest/gtest.h>
#include <regex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const time_t march_1986 = utc_time(1986, 3, 5, 14, 7);
const time_t december_2026 = utc_time(2026, 12, 1, 0, 30);
const time_t july_2000 = utc_time(2000, 7, 4, 12, 15);
const time_t october_1999 = utc_time(1999, 10, 31, 23, 59);

TEST(Wildcards, PatternAmongOptionsListsFilesAndSkipsMatchingDirectory)
{
    ScratchDirectory dir;
    make_tree(dir, {"OLD.TXT"}, {{"B.TXT", 2560, december_2026}, {"A.TXT", 1280, march_1986}});
    expect_run(run_in_directory(dir.path, {"-s", "*.TXT", "-p"}),
               "A        TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n"
               "B        TXT     2560  12-01-26  12:30a     0 minutes, 29 seconds.\n"
               "--- Total of 2 files, 3840 bytes.\n"
               "--- Xmodem transmit time (1200 baud) is: 0 minutes, 44 seconds.\n",
               0);
}

TEST(Wildcards, UpperCasePatternFindsHostNamesInAnyCaseSortedByTheirBytes)
{
    ScratchDirectory dir;
    make_tree(dir, {},
              {{"a.txt", 1280, march_1986}, {"B.txt", 2560, december_2026}, {"c.TXT", 128, july_2000},
               {"d.doc", 12800, october_1999}});
    expect_run(run_in_directory(dir.path, {"*.TXT"}),
               "B        TXT     2560  12-01-26  12:30a     0 minutes, 29 seconds.\n"
               "A        TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n"
               "C        TXT      128   7-04-00  12:15p     0 minutes,  2 seconds.\n",
               0);
}

// The sizes of the listed lines, in the order they are printed.
std::vector<int64_t> listed_sizes(const std::string& out)
{
    static const std::regex size_before_date(R"( (\d+)  [ \d]\d-\d\d-\d\d )");
    std::vector<int64_t> sizes;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), size_before_date); it != std::sregex_iterator(); ++it)
        sizes.push_back(std::stoll((*it)[1].str()));
    return sizes;
}

TEST(Wildcards, NamesWithALongCommonBeginningAreSortedByEveryByte)
{
    ScratchDirectory dir;
    // All begin with "abc"; they differ in the next eight bytes, end inside
    // them, or agree on them and differ only later; one holds bytes past 0x7f.
    make_tree(dir, {},
              {{"abcdefghijklmnopq1", 400, july_2000}, {"abcdefgh", 100, july_2000},
               {"abc\xc3\xa9", 700, july_2000}, {"abcdefgh.x", 300, july_2000},
               {"abcdefghijklmnopq0", 500, july_2000}, {"abc", 600, july_2000}, {"abcdefghij", 200, july_2000}});
    const RunResult run = run_in_directory(dir.path, {"*.*"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(listed_sizes(run.out), (std::vector<int64_t>{600, 100, 300, 200, 500, 400, 700})) << run.out;
}

TEST(Wildcards, WhichNamesEachPatternReaches)
{
    ScratchDirectory dir;
    make_tree(dir, {"sub", "notes.d"},
              {{".hidden.txt", 128, july_2000}, {"A.TXT", 1280, march_1986}, {"README", 2560, december_2026}});
    const std::string a_line = "A        TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n";
    const std::string readme_line = "README           2560  12-01-26  12:30a     0 minutes, 29 seconds.\n";
    const std::string hidden_line = "         TXT      128   7-04-00  12:15p     0 minutes,  2 seconds.\n";
    static const struct {
        const char* name;
        std::vector<std::string> arguments;
        bool a, readme, hidden;
    } rows[] = {
        {"StarDotStarTakesNamesWithoutExtensionButNoHiddenOnes", {"*.*"}, true, true, false},
        {"StarAloneTakesOnlyNamesWithoutExtension", {"*"}, false, true, false},
        {"HiddenNameMatchingThePatternIsLeftOut", {"*.TXT"}, true, false, false},
        {"HiddenFileNamedOutrightIsListed", {".hidden.txt"}, false, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string expected = std::string(row.a ? a_line : "") + (row.readme ? readme_line : "") +
                                     (row.hidden ? hidden_line : "");
        expect_run(run_in_directory(dir.path, row.arguments), expected, 0);
    }
}

TEST(Wildcards, TwoPatternsKeepTheirOrder)
{
    ScratchDirectory dir;
    make_tree(dir, {},
              {{"A2.TXT", 1280, march_1986}, {"B2.TXT", 2560, december_2026}, {"A1.TXT", 128, july_2000},
               {"B1.TXT", 12800, october_1999}});
    expect_run(run_in_directory(dir.path, {"B*.*", "A*.*"}),
               "B1       TXT    12800  10-31-99  11:59p     2 minutes, 21 seconds.\n"
               "B2       TXT     2560  12-01-26  12:30a     0 minutes, 29 seconds.\n"
               "A1       TXT      128   7-04-00  12:15p     0 minutes,  2 seconds.\n"
               "A2       TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n",
               0);
}

TEST(Wildcards, QuotedPatternIsNotExpanded)
{
    ScratchDirectory dir;
    make_tree(dir, {}, {{"A.TXT", 1280, march_1986}});
    static const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* out;
        int status;
        const char* err;
    } rows[] = {
        // Expanded, the pattern would have listed A.TXT; as plain text it names
        // nothing, which the copy does not tell.
        {"AloneInARerunFindsNothing", {"\"*.*\"", "-recurse"}, "xfertime: File(s) not found.\n", 0, ""},
        {"QuotedNameLosesItsQuotes", {"\"A.TXT\""}, "A        TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n", 0,
         ""},
        {"BesideAFileListsItOnce",
         {"\"*.*\"", "A.TXT"},
         "A        TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n",
         0,
         "xfertime: *.*: No such file or directory\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expect_run(run_in_directory(dir.path, row.arguments), row.out, row.status, row.err);
    }
}

// x.c in the working directory, two files in 'sub', and two directories whose
// names differ only in case, each with a file of its own.
void make_directory_part_tree(const ScratchDirectory& dir)
{
    make_tree(dir, {"sub", "Dup", "DUP"},
              {{"x.c", 12800, october_1999},
               {"sub/a.c", 1280, march_1986},
               {"sub/b.c", 2560, december_2026},
               {"Dup/c.c", 128, july_2000},
               {"DUP/d.c", 0, july_2000}});
}

std::string dos_spelling(std::string path)
{
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return "C:" + path;
}

TEST(Wildcards, DirectoryPartNamesTheDirectorySearched)
{
    ScratchDirectory dir;
    make_directory_part_tree(dir);
    const std::string sub_files = "A        C       1280   3-05-86   2:07p     0 minutes, 15 seconds.\n"
                                  "B        C       2560  12-01-26  12:30a     0 minutes, 29 seconds.\n";
    const struct {
        const char* name;
        std::string pattern;
        std::string out;
    } rows[] = {
        {"BackslashAsTyped", "sub\\*.c", sub_files},
        {"UpperCaseDirectoryFoundWithoutCase", "SUB\\*.C", sub_files},
        {"ForwardSlash", "sub/*.c", sub_files},
        {"DriveAlone", "C:*.c", "X        C      12800  10-31-99  11:59p     2 minutes, 21 seconds.\n"},
        {"DriveAndAbsolutePath", dos_spelling(dir.path) + "\\sub\\*.*", sub_files},
        {"TypedCaseChoosesBetweenLookAlikes", "Dup\\*.c",
         "C        C        128   7-04-00  12:15p     0 minutes,  2 seconds.\n"},
        {"OtherCaseChoosesTheOther", "DUP\\*.c",
         "D        C          0   7-04-00  12:15p     0 minutes,  1 seconds.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expect_run(run_in_directory(dir.path, {row.pattern}), row.out, 0);
    }
}

TEST(Wildcards, WildcardInADirectoryComponentMatchesNothing)
{
    ScratchDirectory dir;
    make_directory_part_tree(dir);
    const std::string x_line = "X        C      12800  10-31-99  11:59p     2 minutes, 21 seconds.\n";
    for (const char* pattern : {"S*\\*.*", "s?b/*.c", "*\\a.c"}) {
        SCOPED_TRACE(pattern);
        expect_run(run_in_directory(dir.path, {pattern, "x.c"}), x_line, 0,
                   std::string("xfertime: ") + pattern + ": No such file or directory\n");
    }
}

TEST(Wildcards, FoundNameBeginningWithDashActsAsAnOption)
{
    ScratchDirectory dir;
    make_tree(dir, {}, {{"-s", 2560, december_2026}, {"A.TXT", 1280, march_1986}});
    expect_run(run_in_directory(dir.path, {"*.*"}),
               "A        TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n"
               "--- Total of 1 files, 1280 bytes.\n"
               "--- Xmodem transmit time (1200 baud) is: 0 minutes, 15 seconds.\n",
               0);
}

TEST(Wildcards, SymbolicLinksToFilesAreListedAsTheirTargets)
{
    ScratchDirectory dir;
    make_tree(dir, {"sub"}, {{"A.TXT", 1280, march_1986}});
    ASSERT_EQ(symlink("A.TXT", (dir.path + "/LINK.TXT").c_str()), 0);
    ASSERT_EQ(symlink("sub", (dir.path + "/DIRLINK.TXT").c_str()), 0);
    expect_run(run_in_directory(dir.path, {"*.TXT"}),
               "A        TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n"
               "LINK     TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n",
               0);
}

bool make_socket(const std::string& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = descriptor >= 0 && bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (descriptor >= 0)
        close(descriptor);
    return bound;
}

TEST(Wildcards, EntriesThatAreNeitherFilesNorDirectoriesAreLeftOut)
{
    // Each entry is named '-s': had the search returned it, the run would have
    // taken it as the summary option and printed totals.
    static const struct {
        const char* name;
        bool (*make)(const std::string& path);
    } rows[] = {
        {"BrokenLink", [](const std::string& path) { return symlink("nowhere", path.c_str()) == 0; }},
        {"LinkLoop", [](const std::string& path) { return symlink("-s", path.c_str()) == 0; }},
        {"Fifo", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
        {"Socket", make_socket},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        make_tree(dir, {}, {{"A.TXT", 1280, march_1986}});
        ASSERT_TRUE(row.make(dir.path + "/-s"));
        expect_run(run_in_directory(dir.path, {"*.*"}),
                   "A        TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n", 0);
    }
}

// The patterns name nothing there, but the directory is no missing one: the
// host's refusal is said once, however many patterns read it, and the run ends
// with status 1.
TEST(Wildcards, UnreadableDirectoryYieldsNoMatchesAndIsReportedOnce)
{
    if (!can_run_unprivileged())
        GTEST_SKIP() << "setpriv is missing, so the program cannot be run as an unprivileged user";
    ScratchDirectory dir;
    make_tree(dir, {"locked"}, {{"A.TXT", 1280, march_1986}, {"locked/B.TXT", 2560, december_2026}});
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir.path + "/locked").c_str(), 0), 0);
    const RunResult run = run_program(unprivileged_request(dir.path, {"locked\\*.*", "LOCKED/*.TXT", "A.TXT"}));
    chmod((dir.path + "/locked").c_str(), 0755);
    expect_run(run, "A        TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n", 1,
               "xfertime: locked: Permission denied\n");
}

} // namespace
