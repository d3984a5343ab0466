// How a typed or expanded name finds its entry on the host: the host is asked
// for the name as typed, then the name is read as a DOS path, component by
// component, against directory reads kept for the run.
#include "run_program.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const time_t june_2024 = utc_time(2024, 6, 1, 8, 0);
const char prompt[] = "Strike a key when ready . . .";

const std::string a_line = "A        TXT     1280   6-01-24   8:00a     0 minutes, 15 seconds.\n";
const std::string inner_line = "INNER    TXT     2560   6-01-24   8:00a     0 minutes, 29 seconds.\n";
const std::string x_line = "X        C        128   6-01-24   8:00a     0 minutes,  2 seconds.\n";
const std::string readme_line = "README              0   6-01-24   8:00a     0 minutes,  1 seconds.\n";
const std::string readme_dot_line = "README            128   6-01-24   8:00a     0 minutes,  2 seconds.\n";
const std::string z_line = "Z                1280   6-01-24   8:00a     0 minutes, 15 seconds.\n";

// A file arrives while the program waits at the prompt, after the working
// directory was read for the pattern. Named as it is on the host, it is found
// because the host is always asked; named in capitals, because a miss in a
// directory read before the wait reads it again.
TEST(Lookups, FileMadeDuringAKeyWaitIsFoundAfterIt)
{
    ScratchDirectory dir;
    make_numbered_files(dir.path, 23);
    RunRequest request;
    request.directory = dir.path;
    request.arguments = paged({"*", "new.txt", "NEW.TXT", "-s"});
    const PromptedRun run =
        run_acting_at_prompt(request, [&] { make_file(dir.path + "/new.txt", 128, june_2024); });
    const std::string new_line = "NEW      TXT      128   6-01-24   8:00a     0 minutes,  2 seconds.\n";
    EXPECT_TRUE(run.prompted);
    EXPECT_EQ(run.screen, numbered_lines(1, 23) + prompt + "\r" + new_line + new_line +
                              "--- Total of 25 files, 256 bytes.\n"
                              "--- Xmodem transmit time (1200 baud) is: 0 minutes, 27 seconds.\n");
    expect_run(run.run, "", 0);
}

// Before the prompt 'DATA\X.TXT' passes through a file called data, which
// cannot be read as a directory; while the program waits, data becomes a
// directory holding x.txt, which the same name then finds.
TEST(Lookups, PathThroughAnUnreadableEntryIsAskedAgainAfterAKeyWait)
{
    ScratchDirectory dir;
    make_numbered_files(dir.path, 22);
    make_file(dir.path + "/data", 0, june_2024);
    RunRequest request;
    request.directory = dir.path;
    request.arguments = paged({"DATA\\X.TXT", "F*", "DATA\\X.TXT"});
    const PromptedRun run = run_acting_at_prompt(request, [&] {
        ASSERT_EQ(unlink((dir.path + "/data").c_str()), 0);
        make_directory(dir.path + "/data");
        make_file(dir.path + "/data/x.txt", 128, june_2024);
    });
    const std::string x_txt_line = "X        TXT      128   6-01-24   8:00a     0 minutes,  2 seconds.\n";
    EXPECT_TRUE(run.prompted);
    EXPECT_EQ(run.screen, numbered_lines(1, 22) + prompt + "\r" + x_txt_line);
    expect_run(run.run, "", 0, "xfertime: DATA\\X.TXT: No such file or directory\n");
}

// Before the prompt 'SUB\A.TXT' is spelled sub/a.txt from the read of sub;
// while the program waits, a.txt is renamed A.TXT and grows. The spelling kept
// from before the wait names nothing now: sub is read again and the name found.
TEST(Lookups, SpellingKeptFromBeforeAKeyWaitThatNamesNothingIsLookedUpAgain)
{
    ScratchDirectory dir;
    make_numbered_files(dir.path, 22);
    make_tree(dir, {"sub"}, {{"sub/a.txt", 0, june_2024}});
    RunRequest request;
    request.directory = dir.path;
    request.arguments = paged({"SUB\\A.TXT", "F*", "SUB\\A.TXT"});
    const PromptedRun run = run_acting_at_prompt(request, [&] {
        ASSERT_EQ(unlink((dir.path + "/sub/a.txt").c_str()), 0);
        make_file(dir.path + "/sub/A.TXT", 1280, june_2024);
    });
    const std::string before = "A        TXT        0   6-01-24   8:00a     0 minutes,  1 seconds.\n";
    EXPECT_TRUE(run.prompted);
    EXPECT_EQ(run.screen, before + numbered_lines(1, 22) + prompt + "\r" + a_line);
    expect_run(run.run, "", 0);
}

// sub holds A.TXT and INNER.TXT, 'old.' (a directory whose name ends in '.')
// holds x.c; README and 'README.' stand side by side; DOT.D and Z are files.
void make_dotted_tree(const ScratchDirectory& dir)
{
    make_tree(dir, {"sub", "old."},
              {{"sub/A.TXT", 1280, june_2024},
               {"sub/INNER.TXT", 2560, june_2024},
               {"old./x.c", 128, june_2024},
               {"README", 0, june_2024},
               {"README.", 128, june_2024},
               {"DOT.D", 0, june_2024},
               {"Z", 1280, june_2024}});
}

TEST(Lookups, TrailingDotReadingOfEveryComponent)
{
    ScratchDirectory dir;
    make_dotted_tree(dir);
    static const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string out; // before Z's line, which every row lists last
        std::string err = std::string();
    } rows[] = {
        {"DirectoryWithoutExtension", {"SUB.\\A.TXT"}, a_line},
        {"DirectoryWithoutExtensionInLowerCase", {"sub./inner.txt"}, inner_line},
        {"PatternThroughDirectoryWithoutExtension", {"SUB.\\*.TXT"}, a_line + inner_line},
        {"AnotherDotKeepsTheFinalOne", {"SUB\\INNER.TXT.", "DOT.D."}, "",
         "xfertime: SUB\\INNER.TXT.: No such file or directory\nxfertime: DOT.D.: No such file or directory\n"},
        {"DirectoryCalledWithTheDotIsReached", {"old.\\*.*", "OLD.\\X.C"}, x_line + x_line},
        {"NameWithTheDotBeforeTheOneWithout",
         {"README.", "readme.", "README"},
         readme_dot_line + readme_dot_line + readme_line},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments = row.arguments;
        arguments.push_back("Z");
        expect_run(run_in_directory(dir.path, arguments), row.out + z_line, 0, row.err);
    }
}

// The case the fault showed: more names than a page through 'SUB.\', each
// found in sub.
TEST(Lookups, PagesOfNamesExpandedThroughDirectoryWithoutExtension)
{
    ScratchDirectory dir;
    make_directory(dir.path + "/sub");
    make_numbered_files(dir.path + "/sub", 30);
    RunRequest request;
    request.directory = dir.path;
    request.arguments = {"SUB.\\*", "-p"};
    request.input = "k";
    expect_run(run_program(request), numbered_lines(1, 23) + prompt + "\r" + numbered_lines(24, 30), 0);
}

// A directory part the host finds as typed, named 'C:' or 'sub\' here, leads
// to the entries in that very directory, not to the ones its DOS reading names.
TEST(Lookups, ExpandedNamesLeadToTheEntryThatMatched)
{
    ScratchDirectory dir;
    make_tree(dir, {"C:", "sub\\", "sub"},
              {{"C:/x.c", 128, june_2024},
               {"x.c", 0, june_2024},
               {"sub\\/A.TXT", 1280, june_2024},
               {"sub/A.TXT", 0, june_2024}});
    expect_run(run_in_directory(dir.path, {"C:*.c", "sub\\*.TXT"}), x_line + a_line, 0);
}

// A directory part found only by its DOS reading: the working directory holds
// files named exactly like the matches as typed ('SUB\A.TXT', 'C:x.c'), and
// they must not stand in for the entries that matched.
TEST(Lookups, ExpandedNamesThroughADosReadingLeadToTheEntryThatMatched)
{
    ScratchDirectory dir;
    make_tree(dir, {"sub", "inner"},
              {{"sub/A.TXT", 1280, june_2024},
               {"SUB\\A.TXT", 0, june_2024},
               {"inner/x.c", 128, june_2024},
               {"INNER\\x.c", 0, june_2024}});
    expect_run(run_in_directory(dir.path, {"SUB\\*.TXT", "INNER\\*.C"}), a_line + x_line, 0);

    // A drive's directory part is the working directory: 'C:*.C' matches both
    // 'C:x.c' and 'x.c' there, and each line is its own file's.
    ScratchDirectory here;
    make_tree(here, {}, {{"C:x.c", 0, june_2024}, {"x.c", 128, june_2024}});
    const std::string empty_x_line = "X        C          0   6-01-24   8:00a     0 minutes,  1 seconds.\n";
    expect_run(run_in_directory(here.path, {"C:*.C"}), empty_x_line + x_line, 0);
}

// A directory that can be searched but not read gives no names to choose from:
// a component is asked for as typed and then without a final '.' that may go.
TEST(Lookups, DirectoryThatCannotBeReadIsAskedByName)
{
    if (!can_run_unprivileged())
        GTEST_SKIP() << "setpriv is missing, so the program cannot be run as an unprivileged user";
    ScratchDirectory dir;
    make_tree(dir, {"xonly", "xonly/sub"},
              {{"xonly/README", 0, june_2024},
               {"xonly/INNER.TXT", 2560, june_2024},
               {"xonly/sub/A.TXT", 1280, june_2024}});
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir.path + "/xonly").c_str(), 0111), 0);
    const RunResult run = run_program(unprivileged_request(
        dir.path, {"xonly\\README", "xonly\\README.", "xonly\\SUB.\\A.TXT", "xonly\\sub.\\A.TXT", "xonly\\readme",
                   "xonly\\INNER.TXT."}));
    chmod((dir.path + "/xonly").c_str(), 0755);
    // Without a read there is no other case to find: 'SUB.' and 'readme' name nothing.
    expect_run(run, readme_line + readme_line + a_line, 0,
               "xfertime: xonly\\SUB.\\A.TXT: No such file or directory\nxfertime: xonly\\readme: No such file or "
               "directory\nxfertime: xonly\\INNER.TXT.: No such file or directory\n");
}

// Of many names that differ only in case, the DOS reading takes the first in
// byte order: more of them than a small sort keeps in order by chance.
TEST(Lookups, AmongManyNamesEqualButForCaseTheFirstInByteOrderIsTaken)
{
    ScratchDirectory dir;
    // Every spelling of 'abcde' but the one typed and the capitals, which the
    // host would be asked for first; 'ABCDe' comes first in byte order.
    int spellings = 0;
    for (unsigned capitals = 1; capitals < 31; ++capitals) {
        std::string name = "abcde";
        for (unsigned letter = 0; letter < 5; ++letter) {
            if ((capitals & (1u << letter)) != 0)
                name[4 - letter] = static_cast<char>(name[4 - letter] - 'a' + 'A');
        }
        make_file(dir.path + "/" + name, name == "ABCDe" ? 1280 : 128, june_2024);
        ++spellings;
    }
    ASSERT_GT(spellings, 16);
    expect_run(run_in_directory(dir.path, {"abcde", "Abcde"}),
               "ABCDE            1280   6-01-24   8:00a     0 minutes, 15 seconds.\n"
               "ABCDE             128   6-01-24   8:00a     0 minutes,  2 seconds.\n",
               0);
}

} // namespace

namespace {

// Names asked together: one missing, and one found only by its DOS reading,
// after it. The listing's statuses come from the batch, where each answer must
// reach its own name. (Standard error is left aside: whatever is said of the
// missing name, README is listed and the run ends well.)
TEST(Lookups, NameFoundByItsDosReadingAfterAMissingOneInABatch)
{
    ScratchDirectory dir;
    make_tree(dir, {}, {{"readme.txt", 1280, june_2024}});
    const std::string readme_txt_line = "README   TXT     1280   6-01-24   8:00a     0 minutes, 15 seconds.\n";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
    } rows[] = {
        {"missing name first", {"missing.txt", "README.TXT"}, readme_txt_line},
        {"missing names around it", {"missing.txt", "README.TXT", "GONE.TXT", "readme.txt"},
         readme_txt_line + readme_txt_line},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult run = run_in_directory(dir.path, row.arguments);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.status, 0);
    }
}

} // namespace
