// The listing, the totals and the size table, run end to end.
#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <unistd.h>

namespace {

// Runs the program under test in scratch directories and compares its standard output, exit status
// and standard error with literal text. Two short tests cover one listing and one size table. The
// rest is driven by a table: each row names the tree to build, the arguments, the environment and
// the expected output, and a single loop builds, runs and checks the rows in turn. The time
// constants and shared output lines feed the table, so they are defined above it. Expected totals
// are the sums of the seconds printed on the lines, so changing one line's time means changing the
// summary too.
TEST(Listing, ShowsEachFileWithItsEstimate)
{
    ScratchDirectory dir;
    // 14:07 must come out as 2:07p, and 00:30 on the next file as 12:30a, so the pair covers both
    // halves of the twelve-hour clock.
    make_file(dir.path + "/README.TXT", 1234, utc_time(1986, 3, 5, 14, 7));
    make_file(dir.path + "/big.dat", 2000000, utc_time(2026, 12, 1, 0, 30));
    // The missing name sits between the two real ones to show that it stops nothing and adds
    // nothing: the count stays 2 and the bytes are 1234 + 2000000 = 2001234. The times add up as
    // 14 + 21874 = 21888 seconds, which is 6 hours, 4 minutes, 48 seconds.
    expect_run(run_in_directory(dir.path, {"README.TXT", "missing.txt", "big.dat", "-s"}),
               "README   TXT     1234   3-05-86   2:07p     0 minutes, 14 seconds.\n"
               "BIG      DAT  2000000  12-01-26  12:30a   364 minutes, 34 seconds.\n"
               "--- Total of 2 files, 2001234 bytes.\n"
               "--- Xmodem transmit time (1200 baud) is: 6 hours, 4 minutes, 48 seconds.\n",
               0, "xfertime: missing.txt: No such file or directory\n");
}

// The scratch directory stays empty because the numbers are sizes, not names of files. The options
// follow the sizes and still govern both lines. The total comes from the printed seconds: 88 + 198
// = 286, or 4 minutes, 46 seconds.
TEST(SizeMode, PrintsTableAndTotals)
{
    ScratchDirectory dir;
    expect_run(run_in_directory(dir.path, {"-size", "20000", "45000", "-2400", "-y"}),
               "File size    20000,   1 minutes, 28 seconds.\n"
               "File size    45000,   3 minutes, 18 seconds.\n"
               "--- Total of 2 files, 65000 bytes.\n"
               "--- Ymodem transmit time (2400 baud) is: 4 minutes, 46 seconds.\n",
               0);
}

// "<dir>" in an argument stands for the scratch directory as the host writes it,
// "<dos-dir>" for the same with '\' separators.
std::string with_directory(std::string argument, const std::string& directory)
{
    // Works on a copy, because the spelling with '/' is still needed for the other marker.
    std::string dos_directory = directory;
    // Changes every separator, so a directory /tmp/ab becomes \tmp\ab and '\<dos-dir>\SUB' turns
    // into '\\tmp\ab\SUB', with two leading separators.
    std::replace(dos_directory.begin(), dos_directory.end(), '/', '\\');
    for (const auto& [marker, value] : {std::pair<std::string, std::string>{"<dos-dir>", dos_directory},
                                        std::pair<std::string, std::string>{"<dir>", directory}}) {
        // Only the first occurrence of each marker is replaced; an argument that repeats one would
        // keep the second as plain text.
        const size_t at = argument.find(marker);
        // Most arguments hold no marker and must pass through unchanged; calling replace with npos
        // as the position would throw std::out_of_range.
        if (at != std::string::npos)
            argument.replace(at, marker.size(), value);
    }
    return argument;
}

// These times are set at run time, in order of definition within this file, so they have to stay
// above the tables that copy them. A time moved below would still be zero when copied.
const time_t in_1986 = utc_time(1986, 3, 5, 14, 7);
const time_t in_2026 = utc_time(2026, 12, 1, 0, 30);
// A quarter past noon, shown as 12:15p: the hour 12 must neither turn into 0 nor be marked as
// morning.
const time_t in_2000 = utc_time(2000, 1, 1, 12, 15);
const time_t in_2024 = utc_time(2024, 6, 1, 8, 0);

// With a directory "sub" beside them.
const std::vector<PlannedFile> three_files = {
    {"README.TXT", 1234, in_1986},
    {"GAME.EXE", 20000, in_2026},
    {"notes", 0, in_2000},
};

// Holds only for Xmodem at 1200 baud, the settings in force when no option changes them. Rows that
// pick another protocol or rate spell this line out with their own seconds.
const std::string readme_line = "README   TXT     1234   3-05-86   2:07p     0 minutes, 14 seconds.\n";
const std::string game_line = "GAME     EXE    20000  12-01-26  12:30a     3 minutes, 39 seconds.\n";
// An empty file still takes 1 second, under -y and at 2400 baud as well, so those rows can reuse
// this line. The name is shown in capitals, and the extension field stays blank.
const std::string notes_line = "NOTES               0   1-01-00  12:15p     0 minutes,  1 seconds.\n";

// Rows are filled by position, so the order of the fields matters. The last two have defaults and
// may be left off, but a row that expects text on standard error must also write out the
// environment before it.
struct ListingCase {
    const char* name;
    std::vector<std::string> directories;
    std::vector<PlannedFile> files;
    // Each entry gives the link first and then its target. The target need not exist: 'broken'
    // points to nothing, so that the program reports it as missing.
    std::vector<PlannedLink> links;
    // May contain the directory markers, which are filled in just before the run, since the
    // scratch path is not known when the table is built.
    std::vector<std::string> arguments;
    std::string expected;
    // Fixes the time zone so that the hours shown do not depend on the machine. One row puts a
    // daylight saving rule here instead: 16:30 UTC then shows as 12:30p in July but 11:30a in
    // January.
    std::vector<std::string> environment = {"TZ=UTC"};
    std::string err = std::string();
};

// Options are read from opposite ends: the leftmost protocol or rate wins, but the rightmost of -h
// and -v. In size mode 9223372036854775807 is the largest size taken; one more gets no line and no
// message, while a long run of zeros before 12 still reads as 12. Adding that 12 to the largest
// size leaves the byte total at the maximum, though the seconds still add, 10 + 1 = 11.
const ListingCase listing_cases[] = {
    {"NamedFilesOneLineEach", {"sub"}, three_files, {}, {"README.TXT", "GAME.EXE", "notes"}, readme_line + game_line + notes_line},
    {"SummaryAddsTotals",
     {"sub"}, three_files, {},
     {"README.TXT", "GAME.EXE", "notes", "-s"},
     readme_line + game_line + notes_line +
         "--- Total of 3 files, 21234 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 3 minutes, 54 seconds.\n"},
    {"SlashOptionActsAsDashOption",
     {"sub"}, three_files, {},
     {"README.TXT", "GAME.EXE", "notes", "/S"},
     readme_line + game_line + notes_line +
         "--- Total of 3 files, 21234 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 3 minutes, 54 seconds.\n"},
    {"LeftmostProtocolWins",
     {"sub"}, three_files, {},
     {"-y", "-k", "README.TXT", "GAME.EXE", "notes", "-s"},
     "README   TXT     1234   3-05-86   2:07p     0 minutes, 11 seconds.\n"
     "GAME     EXE    20000  12-01-26  12:30a     2 minutes, 56 seconds.\n" +
         notes_line +
         "--- Total of 3 files, 21234 bytes.\n"
         "--- Ymodem transmit time (1200 baud) is: 3 minutes, 8 seconds.\n"},
    {"LeftmostBaudWins",
     {"sub"}, three_files, {},
     {"-2400", "-9600", "README.TXT", "GAME.EXE", "notes", "-s"},
     "README   TXT     1234   3-05-86   2:07p     0 minutes,  7 seconds.\n"
     "GAME     EXE    20000  12-01-26  12:30a     1 minutes, 50 seconds.\n" +
         notes_line +
         "--- Total of 3 files, 21234 bytes.\n"
         "--- Xmodem transmit time (2400 baud) is: 1 minutes, 58 seconds.\n"},
    {"RightmostVersionOptionPrintsOnlyTheBanner", {"sub"}, three_files, {}, {"-h", "README.TXT", "-v"}, version_text},
    {"RightmostHelpOptionPrintsOnlyTheUsage", {"sub"}, three_files, {}, {"-v", "README.TXT", "-h"}, usage_lines},
    {"MissingNameBetweenFilesAddsNothing",
     {"sub"}, three_files, {},
     {"README.TXT", "missing.txt", "GAME.EXE", "-s"},
     readme_line + game_line +
         "--- Total of 2 files, 21234 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 3 minutes, 53 seconds.\n",
     {"TZ=UTC"},
     "xfertime: missing.txt: No such file or directory\n"},
    {"DirectoryArgumentIsSkipped",
     {"sub"}, three_files, {},
     {"README.TXT", "sub", "GAME.EXE", "-s"},
     readme_line + game_line +
         "--- Total of 2 files, 21234 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 3 minutes, 53 seconds.\n",
     {"TZ=UTC"},
     "xfertime: sub: Is a directory\n"},
    {"TrailingSeparatorNamesNoFile",
     {"sub"}, three_files, {},
     {"README.TXT\\", "GAME.EXE/", "sub\\", "notes"},
     notes_line,
     {"TZ=UTC"},
     "xfertime: README.TXT\\: No such file or directory\nxfertime: GAME.EXE/: No such file or directory\n"
     "xfertime: sub\\: Is a directory\n"},
    {"SizesPastFourGigabytesKeepExactFigures",
     {},
     {{"big1.iso", 3000000000, utc_time(2024, 2, 29, 13, 5)}, {"big2.iso", 3000000000, utc_time(2024, 2, 29, 13, 5)}},
     {},
     {"big1.iso", "big2.iso", "-s"},
     "BIG1     ISO 3000000000   2-29-24   1:05p   546875 minutes,  1 seconds.\n"
     "BIG2     ISO 3000000000   2-29-24   1:05p   546875 minutes,  1 seconds.\n"
     "--- Total of 2 files, 6000000000 bytes.\n"
     "--- Xmodem transmit time (1200 baud) is: 18229 hours, 10 minutes, 2 seconds.\n"},
    {"TwoDigitYearAndTwelveHourClock",
     {},
     {{"Y1969", 0, utc_time(1969, 7, 20, 20, 17)},
      {"Y1999", 0, utc_time(1999, 12, 31, 23, 59)},
      {"MIDNIGHT", 0, utc_time(2000, 1, 1, 0, 0)},
      {"MORNING", 0, utc_time(2000, 1, 1, 11, 59)},
      {"NOON", 0, utc_time(2000, 1, 1, 12, 15)},
      {"Y2040", 0, utc_time(2040, 2, 29, 13, 5)},
      {"Y2100", 0, utc_time(2100, 3, 1, 0, 30)}},
     {},
     {"Y1969", "Y1999", "MIDNIGHT", "MORNING", "NOON", "Y2040", "Y2100"},
     "Y1969               0   7-20-69   8:17p     0 minutes,  1 seconds.\n"
     "Y1999               0  12-31-99  11:59p     0 minutes,  1 seconds.\n"
     "MIDNIGHT            0   1-01-00  12:00a     0 minutes,  1 seconds.\n"
     "MORNING             0   1-01-00  11:59a     0 minutes,  1 seconds.\n"
     "NOON                0   1-01-00  12:15p     0 minutes,  1 seconds.\n"
     "Y2040               0   2-29-40   1:05p     0 minutes,  1 seconds.\n"
     "Y2100               0   3-01-00  12:30a     0 minutes,  1 seconds.\n"},
    {"PosixTimeZoneRuleMovesTheShownHour",
     {},
     {{"SUMMER", 0, utc_time(2024, 7, 4, 16, 30)},
      {"WINTER", 0, utc_time(2024, 1, 15, 16, 30)},
      {"NEWYEAR", 0, utc_time(2024, 1, 1, 3, 0)}},
     {},
     {"SUMMER", "WINTER", "NEWYEAR"},
     "SUMMER              0   7-04-24  12:30p     0 minutes,  1 seconds.\n"
     "WINTER              0   1-15-24  11:30a     0 minutes,  1 seconds.\n"
     "NEWYEAR             0  12-31-23  10:00p     0 minutes,  1 seconds.\n",
     {"TZ=EST5EDT,M3.2.0,M11.1.0"}},
    {"NamesDifferingInCaseAreTwoFiles",
     {},
     {{"Makefile", 100, utc_time(2024, 5, 1, 9, 0)}, {"makefile", 200, utc_time(2024, 5, 2, 9, 0)}},
     {},
     {"Makefile", "makefile", "MAKEFILE", "-s"},
     // A spelling that is neither finds the first of them in byte order.
     "MAKEFILE          100   5-01-24   9:00a     0 minutes,  2 seconds.\n"
     "MAKEFILE          200   5-02-24   9:00a     0 minutes,  3 seconds.\n"
     "MAKEFILE          100   5-01-24   9:00a     0 minutes,  2 seconds.\n"
     "--- Total of 3 files, 400 bytes.\n"
     "--- Xmodem transmit time (1200 baud) is: 0 minutes, 7 seconds.\n"},
    // '-' and '--' are options that match nothing, never names, whatever the
    // directory holds; each is told on standard error.
    {"DashesAreOptionsEvenBesideFilesOfThatName",
     {},
     {{"-", 10, in_2024}, {"--", 20, in_2024}, {"README.TXT", 1234, in_1986}},
     {},
     {"-", "README.TXT", "--"},
     readme_line,
     {"TZ=UTC"},
     "xfertime: -: not an option, ignored\nxfertime: --: not an option, ignored\n"},
    {"TypedCaseFindsTheHostSpelling", {}, {{"readme.txt", 1234, in_1986}}, {}, {"README.TXT"}, readme_line},
    {"DosPathsReachTheHostFiles",
     {"sub"},
     {{"sub/readme.txt", 360000, utc_time(1999, 12, 31, 23, 59)}, {"sub/x", 10, in_2024}},
     {},
     {"sub\\readme.txt", "C:sub\\x", "C:<dir>/sub/x", "\\<dos-dir>\\SUB\\README.TXT"},
     "README   TXT   360000  12-31-99  11:59p    65 minutes, 38 seconds.\n"
     "X                  10   6-01-24   8:00a     0 minutes,  1 seconds.\n"
     "X                  10   6-01-24   8:00a     0 minutes,  1 seconds.\n"
     "README   TXT   360000  12-31-99  11:59p    65 minutes, 38 seconds.\n"},
    {"TrailingDotNamesTheFileWithoutExtension",
     {},
     {{"README", 0, in_2024}},
     {},
     {"README."},
     "README              0   6-01-24   8:00a     0 minutes,  1 seconds.\n"},
    {"SymbolicLinksAreFollowed",
     {},
     {{"target.dat", 500, in_2024}},
     {{"link.txt", "target.dat"}, {"broken", "nowhere"}},
     {"broken", "link.txt", "-s"},
     "LINK     TXT      500   6-01-24   8:00a     0 minutes,  6 seconds.\n"
     "--- Total of 1 files, 500 bytes.\n"
     "--- Xmodem transmit time (1200 baud) is: 0 minutes, 6 seconds.\n",
     {"TZ=UTC"},
     "xfertime: broken: No such file or directory\n"},
    {"HiddenFileNamedExactlyIsListed",
     {},
     {{".profile", 10, in_2024}},
     {},
     {".profile"},
     // The name ends before its first '.', so both fields are blank.
     "                   10   6-01-24   8:00a     0 minutes,  1 seconds.\n"},
    {"SizeModeReadsLeadingDigitsAndSkipsOverlongNumbers",
     {},
     {},
     {},
     {"-size", "0", "12K",
      "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1986.TXT"},
     "File size        0,   0 minutes,  1 seconds.\n"
     "File size       12,   0 minutes,  1 seconds.\n"
     "File size     1986,   0 minutes, 22 seconds.\n"
     "--- Total of 3 files, 1998 bytes.\n"
     "--- Xmodem transmit time (1200 baud) is: 0 minutes, 24 seconds.\n",
     {"TZ=UTC"},
     "xfertime: 12K: read as 12 bytes\nxfertime: 1986.TXT: read as 1986 bytes\n"},
    {"SizeModeLargestSizeIsExactAndTotalsSaturate",
     {},
     {},
     {},
     {"-size", "9223372036854775807", "9223372036854775808", "0000000000000000000000000012"},
     "File size 9223372036854775807, 1681343860884985 minutes, 10 seconds.\n"
     "File size       12,   0 minutes,  1 seconds.\n"
     "--- Total of 2 files, 9223372036854775807 bytes.\n"
     "--- Xmodem transmit time (1200 baud) is: 28022397681416 hours, 25 minutes, 11 seconds.\n"},
};

// Takes each row through the same steps: build the tree, fill in the request, run, compare. A new
// case needs only a new row, provided it expects exit status 0.
TEST(Listing, WholeOutputForEachCase)
{
    for (const ListingCase& row : listing_cases) {
        // Adds the row's name to any failure reported in this pass of the loop; without it the
        // shared check below would not tell which case failed.
        SCOPED_TRACE(row.name);
        // A new directory for each row keeps files of one case from being found by the next, which
        // matters where rows use the same names in different case.
        ScratchDirectory dir;
        make_tree(dir, row.directories, row.files, row.links);
        RunRequest request;
        request.directory = dir.path;
        for (const std::string& argument : row.arguments)
            request.arguments.push_back(with_directory(argument, dir.path));
        request.environment = row.environment;
        // Status 0 is expected even of rows that name missing files or directories: such
        // complaints go to standard error and do not make the run fail.
        expect_run(run_program(request), row.expected, 0, row.err);
    }
}

} // namespace
