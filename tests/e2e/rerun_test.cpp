// A run that lists nothing starts a copy of the program over every entry of
// the working directory; a copy that lists nothing says so.
#include "run_program.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const time_t march_1986 = utc_time(1986, 3, 5, 14, 7);
const time_t december_2026 = utc_time(2026, 12, 1, 0, 30);
const time_t july_2000 = utc_time(2000, 7, 4, 12, 15);

const char* const a_line = "A        TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n";

TEST(Rerun, BareRunListsEveryFileOfTheDirectorySorted)
{
    ScratchDirectory dir;
    make_tree(dir, {"sub", "OLD.TXT"},
              {{"b.dat", 2560, december_2026},
               {"README", 128, july_2000},
               {"A.TXT", 1280, march_1986},
               {".profile", 1280, march_1986},
               {"sub/INNER.TXT", 1280, march_1986}});
    expect_run(run_in_directory(dir.path, {}),
               "A        TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n"
               "README            128   7-04-00  12:15p     0 minutes,  2 seconds.\n"
               "B        DAT     2560  12-01-26  12:30a     0 minutes, 29 seconds.\n",
               1);
}

TEST(Rerun, OutcomeOfARunThatListsNothing)
{
    const std::vector<PlannedFile> two_files = {{"A.TXT", 1280, march_1986}, {"B.TXT", 2560, december_2026}};
    const struct {
        const char* name;
        std::vector<std::string> directories;
        std::vector<PlannedFile> files;
        std::vector<std::string> arguments;
        const char* out;
        int status;
        const char* err = "";
    } rows[] = {
        {"EmptyDirectoryCopyFindsNothingEither", {}, {}, {}, "xfertime: File(s) not found.\n", 1},
        {"RecurseAloneSaysSoAtOnce", {}, two_files, {"-recurse"}, "xfertime: File(s) not found.\n", 0},
        {"OptionsGoOnToTheCopy",
         {},
         two_files,
         {"-s", "-2400"},
         "A        TXT     1280   3-05-86   2:07p     0 minutes,  8 seconds.\n"
         "B        TXT     2560  12-01-26  12:30a     0 minutes, 15 seconds.\n"
         "--- Total of 2 files, 3840 bytes.\n"
         "--- Xmodem transmit time (2400 baud) is: 0 minutes, 23 seconds.\n",
         1},
        {"SizeModeCopyCountsNamesThatBeginWithDigits",
         {},
         {{"1986.TXT", 5, march_1986}, {"A.TXT", 1280, march_1986}},
         {"-size"},
         "File size     1986,   0 minutes, 22 seconds.\n"
         "--- Total of 1 files, 1986 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 0 minutes, 22 seconds.\n",
         1},
        // The directory 'sub' lists nothing; upper-cased on its way to the copy it
        // would name the file 'SUB' and list it a second time.
        {"ArgumentsGoOnInTheCaseTheyWereTyped",
         {"sub"},
         {{"SUB", 128, july_2000}},
         {"sub"},
         "SUB               128   7-04-00  12:15p     0 minutes,  2 seconds.\n",
         1,
         "xfertime: sub: Is a directory\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        make_tree(dir, row.directories, row.files);
        expect_run(run_in_directory(dir.path, row.arguments), row.out, row.status, row.err);
    }
}

TEST(Rerun, NamesHoldingShellSyntaxRunNothingButTheProgram)
{
    static const struct {
        const char* name;
        const char* directory;
        // What the first run tells of the name typed; a pattern that matched
        // only that directory is told by itself.
        const char* typed_err;
    } rows[] = {
        {"Semicolon", "x;touch pwned", "xfertime: x;touch pwned: Is a directory\n"},
        {"CommandSubstitution", "$(touch pwned)", "xfertime: $(touch pwned): Is a directory\n"},
        {"AndList", "x&&touch pwned", "xfertime: x&&touch pwned: Is a directory\n"},
        {"Backquotes", "`touch pwned`", "xfertime: `touch pwned`: Is a directory\n"},
        {"SingleQuotes", "';touch pwned;'", "xfertime: ';touch pwned;': Is a directory\n"},
        // Typed, the quotes go: the name without them is not there.
        {"DoubleQuotes", "\";touch pwned;\"", "xfertime: ;touch pwned;: No such file or directory\n"},
        {"Redirection", ">pwned", "xfertime: >pwned: Is a directory\n"},
        {"Pipe", "x|tee pwned", "xfertime: x|tee pwned: Is a directory\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        make_tree(dir, {row.directory}, {{"A.TXT", 1280, march_1986}});
        // '*' finds only the directory, so its name reaches the copy's command
        // line from the search; the second run types it.
        for (const std::string& argument : {std::string("*"), std::string(row.directory)}) {
            SCOPED_TRACE(argument);
            expect_run(run_in_directory(dir.path, {argument}), a_line, 1,
                       argument == "*" ? "xfertime: *: Is a directory\n" : row.typed_err);
            EXPECT_FALSE(std::filesystem::exists(dir.path + "/pwned"));
        }
    }
}

TEST(Rerun, CommandLineOfMoreThan121CharactersIsNotRun)
{
    // The copy's command line: the program's real path, " *.* -recurse", then
    // " " and each argument of the first run.
    const std::string program = std::filesystem::canonical(xfertime_path()).string();
    const size_t fixed = program.size() + std::string(" *.* -recurse -s ").size();
    ASSERT_LT(fixed, 121u) << "the program's path " << program << " leaves no room for an argument";
    ScratchDirectory dir;
    make_tree(dir, {}, {{"A.TXT", 1280, march_1986}});
    static const struct {
        const char* name;
        size_t length;
        const char* out;
    } rows[] = {
        {"AtTheLimitTheCopyRuns", 121,
         "A        TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n"
         "--- Total of 1 files, 1280 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 0 minutes, 15 seconds.\n"},
        {"OnePastTheLimitNothingRuns", 122, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string missing_name(row.length - fixed, 'm');
        expect_run(run_in_directory(dir.path, {"-s", missing_name}), row.out, 1,
                   "xfertime: " + missing_name + ": No such file or directory\n");
    }
}

TEST(Rerun, FirstRunsOutputComesBeforeTheCopys)
{
    // 23 one-letter directories make the first run prompt once before it lists
    // nothing, telling that its pattern matched only directories; the copy then
    // lists A.TXT and the same 23 names twice over.
    std::vector<std::string> directories;
    for (char letter = 'a'; letter <= 'w'; ++letter)
        directories.emplace_back(1, letter);
    const std::string program = std::filesystem::canonical(xfertime_path()).string();
    ASSERT_LE(program.size() + std::string(" *.* -recurse -p").size() + 2 * directories.size(), 121u)
        << "the program's path " << program << " makes the copy's command line too long";
    ScratchDirectory dir;
    make_tree(dir, directories, {{"A.TXT", 1280, march_1986}});
    RunRequest request;
    request.directory = dir.path;
    request.arguments = {"*", "-p"};
    request.input = "xy";
    const std::string prompt = "Strike a key when ready . . .\r";
    expect_run(run_program(request), prompt + a_line + prompt + prompt, 1, "xfertime: *: Is a directory\n");
}

// The copy's command line is split at blanks and tabs: a program path holding
// either would be cut there.
TEST(Rerun, ProgramPathHoldingABlankOrATabStartsNoCopy)
{
    static const struct {
        const char* name;
        const char* directory;
    } rows[] = {
        {"Blank", "with blank"},
        {"Tab", "with\ttab"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        make_tree(dir, {row.directory}, {{"A.TXT", 1280, march_1986}});
        const std::string program = dir.path + "/" + row.directory + "/xfertime";
        // Cut at the blank or tab, the path would name this other program.
        const std::string decoy = dir.path + "/with";
        for (const std::string& copy : {program, decoy}) {
            std::filesystem::copy_file(xfertime_path(), copy);
            ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
        }
        RunRequest request;
        request.program = program;
        request.directory = dir.path;
        {
            SCOPED_TRACE("the copied program lists a named file");
            request.arguments = {"A.TXT"};
            expect_run(run_program(request), a_line, 0);
        }
        {
            SCOPED_TRACE("bare, it lists nothing and starts nothing");
            request.arguments = {};
            expect_run(run_program(request), "", 1);
        }
    }
}

TEST(Rerun, RunFoundThroughPathStillStartsItsCopy)
{
    ScratchDirectory dir;
    make_tree(dir, {}, {{"A.TXT", 1280, march_1986}});
    const std::string program = std::filesystem::canonical(xfertime_path()).string();
    RunRequest request;
    request.program = program;
    request.argv0 = "xfertime";
    request.environment = {"TZ=UTC", "PATH=" + std::filesystem::path(program).parent_path().string()};
    request.directory = dir.path;
    expect_run(run_program(request), a_line, 1);
}

} // namespace
