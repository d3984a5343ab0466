// How the program reads its arguments on this host: a leading '/' makes an
// option only of an option word, every other such argument is an absolute path;
// --help and --version end the run as -h and -v do.
#include "run_program.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

const time_t march_1986 = utc_time(1986, 3, 5, 14, 7);
const time_t december_2026 = utc_time(2026, 12, 1, 0, 30);

const std::string paper_line = "PAPER    PDF     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n";
const std::string a_line = "A        TXT     2560  12-01-26  12:30a     0 minutes, 29 seconds.\n";
const std::string b_line = "B        TXT     1280   3-05-86   2:07p     0 minutes, 15 seconds.\n";

// Paper.PDF in the directory, and A.TXT, B.TXT and a directory OLD.TXT in 'sub'.
void make_paper_tree(const ScratchDirectory& dir)
{
    make_tree(dir, {"sub", "sub/OLD.TXT"},
              {{"Paper.PDF", 1280, march_1986}, {"sub/A.TXT", 2560, december_2026}, {"sub/B.TXT", 1280, march_1986}});
}

TEST(AbsolutePaths, AreListedExpandedAndLookedUpLikeAnyName)
{
    ScratchDirectory dir;
    make_paper_tree(dir);
    // The runs start elsewhere, so only the absolute path can name the files.
    ScratchDirectory elsewhere;
    make_tree(elsewhere, {}, {{"Other.TXT", 10, march_1986}});
    const std::string root = dir.path;
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
        int status;
        std::string err = std::string();
    } rows[] = {
        {"FileNamedByItsAbsolutePath", {root + "/Paper.PDF", "-s"},
         paper_line + "--- Total of 1 files, 1280 bytes.\n"
                      "--- Xmodem transmit time (1200 baud) is: 0 minutes, 15 seconds.\n",
         0},
        {"AbsolutePathTypedInAnotherCase", {root + "/PAPER.pdf"}, paper_line, 0},
        {"PatternWithAnAbsoluteDirectoryPart", {root + "/sub/*.TXT"}, a_line + b_line, 0},
        {"AbsoluteDirectoryPartInAnotherCase", {root + "/SUB/*.txt"}, a_line + b_line, 0},
        {"SlashOptionsBesideAbsolutePaths", {"/S", root + "/Paper.PDF", "/y", "/2400"},
         "PAPER    PDF     1280   3-05-86   2:07p     0 minutes,  6 seconds.\n"
         "--- Total of 1 files, 1280 bytes.\n"
         "--- Ymodem transmit time (2400 baud) is: 0 minutes, 6 seconds.\n",
         0},
        {"SlashSizeIsStillSizeMode", {"/size", "20000", root + "/Paper.PDF"},
         "File size    20000,   3 minutes, 39 seconds.\n"
         "--- Total of 1 files, 20000 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 3 minutes, 39 seconds.\n",
         0},
        {"RootIsADirectoryAndPrintsNoLine", {"/", root + "/Paper.PDF"}, paper_line, 0,
         "xfertime: /: Is a directory\n"},
        // With nothing listed, the copy lists the working directory.
        {"RootAloneListsNothingSoTheCopyRuns", {"/"},
         "OTHER    TXT       10   3-05-86   2:07p     0 minutes,  1 seconds.\n", 1, "xfertime: /: Is a directory\n"},
        {"DirectoryNamedByItsAbsolutePathPrintsNoLine", {root + "/sub", root + "/Paper.PDF"}, paper_line, 0,
         "xfertime: " + root + "/sub: Is a directory\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expect_run(run_in_directory(elsewhere.path, row.arguments), row.out, row.status, row.err);
    }
}

const std::string help_text =
    usage_lines + "\n"
                  "Lists files with the time each would take to send over a serial line.\n"
                  "Protocol: -x Xmodem (the default), -r Rxmodem, -t Telink, -y Ymodem, -k Kermit,\n"
                  "          -z Zmodem, -x1k Xmodem-1K\n"
                  "Speed in baud: -300, -1200 (the default), -2400, -4800, -9600, -19200, -38400,\n"
                  "               -57600, -115200, -230400, -460800, -921600\n"
                  "  --baud=N          any speed, 50 to 16000000; of all speeds the leftmost wins\n"
                  "  -s        end with the number of files, their total size and transmit time\n"
                  "  -p        pause for a key after every 23 names\n"
                  "  -size     read the words as byte counts, by their leading digits (16M is 16)\n"
                  "  --rtt=MS          estimate from the line: its round trip in ms, 0 to 60000\n"
                  "  --frame=DPS       estimate from the line: its framing, 8N1 (default), 7E1...\n"
                  "  --packet=N        Kermit: the longest packet the receiver takes, 20 to 9024\n"
                  "  --window=N        Kermit: packets sent ahead, 1 to 31 (1 waits for each)\n"
                  "  --prefixing=SET   Kermit: control prefixing, all (default), cautious, minimal\n"
                  "  --compare=SPEEDS  end with every protocol's total, at SPEEDS or the run's\n"
                  "  -v        print the version banner (also --version)\n"
                  "  -h, '-?'  print only the two usage lines\n"
                  "Options may begin with '/' instead of '-' and ignore case (/S is -s); any\n"
                  "other argument that begins with '/' is an absolute path. Quote wildcard\n"
                  "patterns ('*.TXT') so that xfertime matches them the DOS way.\n"
                  "Above 2400 baud the line's round trip matters: give it with --rtt=MS (16 on\n"
                  "many USB-serial adapters, 0 for a serial port on the machine itself).\n"
                  "See 'man xfertime'.\n";


// Each block with every spelling that prints it: the rightmost ending option
// decides, whatever stands beside it.
TEST(EndingOptions, RightmostDecidesAndPrintsOnlyItsText)
{
    ScratchDirectory dir;
    make_paper_tree(dir);
    const struct {
        const std::string* out;
        std::vector<std::vector<std::string>> spellings;
    } blocks[] = {
        {&help_text,
         {{"--help"}, {"--HELP"}, {"Paper.PDF", "-s", "--help"}, {"-v", "--help"}, {"--version", "--help"},
          {"-h", "--help"}, {"--help", "/x"}}},
        {&version_text,
         {{"--version"}, {"--Version"}, {"-v"}, {"/V"}, {"--help", "-v"}, {"--help", "--version"}, {"-h", "--version"},
          {"Paper.PDF", "--version", "-s"}}},
        {&usage_lines,
         {{"-h"}, {"-?"}, {"/?"}, {"/H"}, {"--help", "-h"}, {"--version", "-?"}, {"--help", "/?"},
          {"Paper.PDF", "/?"}}},
    };
    for (const auto& block : blocks) {
        for (const std::vector<std::string>& arguments : block.spellings) {
            std::string name;
            for (const std::string& argument : arguments)
                name += " " + argument;
            SCOPED_TRACE("xfertime" + name);
            expect_run(run_in_directory(dir.path, arguments), *block.out, 0);
        }
    }
}

// Words that begin with "--" and are neither --help nor --version match no
// option: they are ignored and never listed, even when such a file exists.
// A "--" word the program does not know is refused before anything runs,
// the leftmost of them named, whatever the directory holds; a bare "--" is
// ignored and told.
TEST(EndingOptions, OtherDoubleDashWordsAreRefusedAndABareOneIgnored)
{
    ScratchDirectory dir;
    make_tree(dir, {}, {{"--helps", 10, march_1986}, {"Paper.PDF", 1280, march_1986}});
    expect_run(run_in_directory(dir.path, {"--helps", "--", "--s", "Paper.PDF", "--versions"}), "", 2,
               "xfertime: --helps: unknown option; did you mean --help?\n");
    expect_run(run_in_directory(dir.path, {"-v", "--", "--s", "Paper.PDF"}), "", 2,
               "xfertime: --s: unknown option; did you mean -s?\n");
    expect_run(run_in_directory(dir.path, {"--", "Paper.PDF"}), paper_line, 0, "xfertime: --: not an option, ignored\n");
}

// The copy's command line carries an absolute path as it was typed; a blank in
// it splits it there, so the copy lists B.TXT of 'sub' by its absolute path
// after the working directory's own files.
TEST(AbsolutePaths, ReachTheCopyUnchangedAndABlankSplitsThem)
{
    ScratchDirectory dir;
    make_paper_tree(dir);
    const std::string argument = dir.path + "/sub/B.TXT missing";
    const std::string program = std::filesystem::canonical(xfertime_path()).string();
    if (program.size() + std::string(" *.* -recurse ").size() + argument.size() > 121)
        GTEST_SKIP() << "the program's path " << program << " makes the copy's command line too long";
    expect_run(run_in_directory(dir.path, {argument}), paper_line + b_line, 1,
               "xfertime: " + argument + ": No such file or directory\n");
}

} // namespace
