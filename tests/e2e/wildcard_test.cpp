// Wildcard patterns on the command line, expanded by the program over real
// directories. Every pattern is passed quoted, so the program, not a shell,
// expands it.
#include "run_program.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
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

// Enough names for the threads to copy the directory's entries and make the
// matches in shares. Long names (past the room a string holds without
// allocating) lie at every 64th name and around it, so at the edges of the
// match bits' words and of the shares; others fill that room exactly or miss
// it by one byte; and beside them are the names the expansion treats apart: a
// hidden one, one with no extension, one holding '\', subdirectories, names
// holding '*' or '?' (passed over without a word), one like a long option
// (ignored with a notice when it is the match's whole text). The files list in
// byte order, each once, whether the directory part was found as typed or read
// as a DOS path, and as the same run with no thread lists them (under a memory
// limit it makes none).
TEST(Wildcards, ManyMatchesMadeOnTheThreadsKeepTheirTextsAndOrder)
{
    ScratchDirectory dir;
    std::vector<PlannedFile> files;
    std::vector<std::pair<std::string, int64_t>> numbered;
    for (int i = 0; i < 7000; ++i) {
        // None in the first share, where the name like a long option alone
        // needs more than its text.
        const int place = i < 2048 ? 32 : i % 64;
        const char* format = place >= 60 || place <= 3 ? "f%05d-with-a-long-tail.txt"
                             : place == 10            ? "f%05d-abcd.txt"
                             : place == 11            ? "f%05d-abcde.txt"
                                                      : "f%05d.txt";
        numbered.emplace_back(formatted_name(format, i), i + 1);
    }
    // Found by the host path its match carries: read as a DOS path, its text
    // would name a directory f03000.
    numbered.emplace_back("f03000\\x.txt", 77777);
    // Sorted here by the bytes of the names, not by their numbers.
    std::sort(numbered.begin(), numbered.end());
    for (const auto& [name, size] : numbered)
        files.push_back({"b/" + name, size, july_2000});
    for (const char* odd : {".done", "q?.txt", "st*r.txt", "--x"})
        files.push_back({std::string("b/") + odd, 99999, july_2000});
    files.push_back({"b/README", 88888, july_2000});
    make_tree(dir, {"b", "b/sub", "b/subdir.txt"}, files);
    const std::string directory = dir.path + "/b";

    // README comes before the numbered names, '-' before both.
    std::vector<int64_t> in_order{88888};
    for (const auto& file : numbered)
        in_order.push_back(file.second);
    std::vector<int64_t> with_option_like{99999};
    with_option_like.insert(with_option_like.end(), in_order.begin(), in_order.end());
    std::vector<int64_t> both = in_order;
    both.insert(both.end(), with_option_like.begin(), with_option_like.end());
    const std::string notice = "xfertime: --x: not an option, ignored; did you mean -x?\n";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const std::vector<int64_t>& sizes; // of the lines listed, in order
        std::string err;
    } rows[] = {
        {"the working directory", {"-s", "*.*"}, in_order, notice},
        {"a directory part read as a DOS path", {"-s", "..\\B\\*.*"}, with_option_like, ""},
        {"both, one after the other", {"-s", "*.*", "..\\B\\*.*"}, both, notice},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult run = run_in_directory(directory, row.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, row.err);
        EXPECT_TRUE(listed_sizes(run.out) == row.sizes) << run.out.substr(0, 2000);
        int64_t bytes = 0;
        for (const int64_t size : row.sizes)
            bytes += size;
        EXPECT_NE(run.out.find("--- Total of " + std::to_string(row.sizes.size()) + " files, " +
                               std::to_string(bytes) + " bytes.\n"),
                  std::string::npos);
        if (running_under_memory_tools())
            continue;
        RunRequest alone;
        alone.directory = directory;
        alone.arguments = row.arguments;
        alone.address_space_limit = uint64_t{1} << 30;
        const RunResult without_threads = run_program(alone);
        EXPECT_TRUE(run.out == without_threads.out) << "the run with no thread differs";
        EXPECT_EQ(run.err, without_threads.err);
        EXPECT_EQ(run.status, without_threads.status);
    }

    // The runs above take the threads' way. (Under valgrind, which must come
    // first in the program, no library is preloaded.)
    if (running_under_wrapper())
        return;
    ScratchDirectory counts;
    RunRequest counted;
    counted.directory = directory;
    counted.arguments = {"*.*"};
    preload_library(counted, XFERTIME_THREAD_COUNTER, {"XFERTIME_TEST_THREAD_COUNT=" + counts.path + "/threads"});
    EXPECT_EQ(run_program(counted).status, 0);
    std::ifstream count(counts.path + "/threads");
    int made = 0;
    count >> made;
    EXPECT_GT(made, 0);
}

} // namespace
