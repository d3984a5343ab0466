// --compare as a user meets it: every protocol's total over the run's files,
// each the total that protocol's own run prints, fastest first, the run's own
// marked, at one speed or in a column a speed, within 80 columns, over a
// listing, a size table and in the copy over the working directory.
#include "run_program.h"
#include "startup/option_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace {

const time_t march_1986 = utc_time(1986, 3, 5, 14, 7);

// The README's three files.
void make_three_files(const ScratchDirectory& dir)
{
    make_tree(dir, {"old"},
              {{"readme.txt", 1234, march_1986}, {"xfer.com", 48213, march_1986}, {"archive.zip", 360000, march_1986}});
}

// Seconds of a time in the totals' words ("1 hours, 2 minutes, 3 seconds.")
// or as h:mm:ss.
long seconds_of(const std::string& time)
{
    long total = 0;
    if (time.find(':') != std::string::npos) {
        std::istringstream in(time);
        long hours = 0, minutes = 0, seconds = 0;
        char colon = 0;
        in >> hours >> colon >> minutes >> colon >> seconds;
        return hours * 3600 + minutes * 60 + seconds;
    }
    std::istringstream in(time);
    long number = 0;
    std::string unit;
    while (in >> number >> unit)
        total = total * 60 + number; // hours, minutes, seconds come in that order
    return total;
}

// The time a protocol's own run with -s prints in its totals line.
long own_total(const std::string& directory, std::vector<std::string> arguments, const std::string& protocol_word)
{
    arguments.push_back(protocol_word);
    arguments.push_back("-s");
    const RunResult run = run_in_directory(directory, arguments);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = lines_of(run.out);
    EXPECT_FALSE(lines.empty());
    if (lines.empty())
        return -1;
    return seconds_of(lines.back().substr(lines.back().find(") is: ") + 6));
}

// A comparison's rows: the protocol's printed name and what follows it.
std::vector<std::pair<std::string, std::string>> rows_of(const std::string& out)
{
    std::vector<std::pair<std::string, std::string>> rows;
    bool in_table = false;
    for (const std::string& line : lines_of(out)) {
        if (line.rfind("--- By protocol", 0) == 0) {
            in_table = true;
            continue;
        }
        // The speeds' line, and a heading's further line ("    window 1):").
        if (!in_table || line.find(" baud") != std::string::npos || line.back() == ':')
            continue;
        std::istringstream in(line);
        std::string name;
        in >> name;
        std::string rest;
        std::getline(in, rest);
        rest.erase(0, rest.find_first_not_of(' '));
        const size_t mark = rest.find("  <- asked");
        if (mark != std::string::npos)
            rest.erase(mark);
        rows.emplace_back(name, rest);
    }
    return rows;
}

struct ProtocolChoice {
    std::string word; // the first option word that chooses it
    std::string name; // as the totals print it
};

// Every protocol the option table offers, by the totals' own name for it.
std::vector<ProtocolChoice> every_protocol()
{
    std::vector<ProtocolChoice> protocols;
    for (const ProtocolRow& row : protocol_table) {
        for (const OptionWord& word : option_word_list) {
            if (word.meaning == OptionMeaning::protocol && word.protocol == row.protocol) {
                protocols.push_back({std::string(word.text), std::string(row.name)});
                break;
            }
        }
    }
    return protocols;
}

// Each row holds what that protocol's own run prints as its total, at the
// run's speed and at each speed compared (one of them given by --baud), over a listing and a size table,
// under the fixed model and the line model; and every protocol has a row.
TEST(Compare, EachRowIsTheTotalThatProtocolsOwnRunPrints)
{
    ScratchDirectory dir;
    make_three_files(dir);
    const std::vector<std::vector<std::string>> runs = {
        {"*.*", "-2400"},
        {"*.*", "-115200", "--rtt=16"},
        {"-size", "20000", "45000", "1048576", "-9600", "--frame=8E1"},
    };
    const std::vector<ProtocolChoice> protocols = every_protocol();
    for (const std::vector<std::string>& run : runs) {
        SCOPED_TRACE(::testing::PrintToString(run));
        std::vector<std::string> single = run;
        single.push_back("--compare");
        const auto single_rows = rows_of(run_in_directory(dir.path, single).out);
        std::vector<std::string> multi = run;
        multi.push_back("--compare=300,2400,7200,115200");
        const auto multi_rows = rows_of(run_in_directory(dir.path, multi).out);
        ASSERT_EQ(single_rows.size(), protocols.size());
        ASSERT_EQ(multi_rows.size(), protocols.size());
        for (const ProtocolChoice& protocol : protocols) {
            SCOPED_TRACE(protocol.name);
            const auto named = [&](const auto& rows) {
                for (const auto& row : rows) {
                    if (row.first == protocol.name)
                        return row.second;
                }
                ADD_FAILURE() << "no row";
                return std::string();
            };
            EXPECT_EQ(seconds_of(named(single_rows)), own_total(dir.path, run, protocol.word));
            std::istringstream columns(named(multi_rows));
            for (const char* speed : {"-300", "-2400", "--baud=7200", "-115200"}) {
                std::string column;
                columns >> column;
                std::vector<std::string> at_speed = run;
                at_speed.push_back(speed); // the leftmost speed wins: put it first
                std::rotate(at_speed.rbegin(), at_speed.rbegin() + 1, at_speed.rend());
                EXPECT_EQ(seconds_of(column), own_total(dir.path, at_speed, protocol.word)) << speed;
            }
        }
    }
}

// The whole output: the listing as ever, the totals' first line, the rows
// fastest first with ties in the table's order (Xmodem before Rxmodem), the
// run's own marked wherever it stands.
TEST(Compare, RowsComeFastestFirstAndTheRunsOwnIsMarked)
{
    ScratchDirectory dir;
    make_three_files(dir);
    const std::string listing = "ARCHIVE  ZIP   360000   3-05-86   2:07p    32 minutes, 49 seconds.\n"
                                "README   TXT     1234   3-05-86   2:07p     0 minutes,  7 seconds.\n"
                                "XFER     COM    48213   3-05-86   2:07p     4 minutes, 24 seconds.\n";
    // At 2400 baud, per file (README, XFER, ARCHIVE): Xmodem 7 + 264 + 1969
    // seconds; Telink 3 more each; Ymodem 6 + 212 + 1583; Kermit 8 + 283 + 2110;
    // Zmodem 6 + 208 + 1551 (360000 x 441 / 128 = 1240312, x 300 / 2400 =
    // 155039, / 100 = 1550, + 1); Xmodem-1K 6 + 209 + 1558.
    expect_run(run_in_directory(dir.path, {"*.*", "-2400", "-r", "--compare"}),
               listing +
                   "--- Total of 3 files, 409447 bytes.\n"
                   "--- By protocol, fastest first (2400 baud):\n"
                   "  Zmodem     29 minutes, 25 seconds.\n"
                   "  Xmodem-1K  29 minutes, 33 seconds.\n"
                   "  Ymodem     30 minutes, 1 seconds.\n"
                   "  Xmodem     37 minutes, 20 seconds.\n"
                   "  Rxmodem    37 minutes, 20 seconds.  <- asked\n"
                   "  Telink     37 minutes, 29 seconds.\n"
                   "  Kermit     40 minutes, 1 seconds.\n",
               0);
}

// Kermit alone runs over 7 data bits: the other rows say so and come last;
// the line's framing and round trip head the columns, and 5 speeds with the
// widest times stay within 80 columns.
TEST(Compare, SpeedColumnsSevenDataBitsAndEightyColumns)
{
    const RunResult run = run_in_directory(
        "", {"-size", "1000000", "-k", "--frame=7E1", "--rtt=16", "--compare=50,2400,115200,921600,16000000"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 4 + std::size(protocol_table)) << run.out;
    EXPECT_EQ(lines[1], "--- Total of 1 files, 1000000 bytes.");
    EXPECT_EQ(lines[2], "--- By protocol, fastest first at 50 baud (7E1, 16 ms round trip):");
    EXPECT_EQ(lines[3].substr(lines[3].size() - 5), " baud");
    EXPECT_EQ(lines[4].rfind("  Kermit ", 0), 0u);
    EXPECT_NE(lines[4].find("  <- asked"), std::string::npos);
    for (size_t i = 5; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].substr(lines[i].size() - 17), "needs 8 data bits") << lines[i];
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 80u) << line;
}

// Times of a thousand hours and more at five speeds: the columns close up to
// one blank and the asked row takes the short mark, so that every line stays
// within 80 columns; a table that fits keeps the full layout.
TEST(Compare, WideTimesAtFiveSpeedsCloseUpWithinEightyColumns)
{
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string marked_row;
    };
    const Row rows[] = {
        {"Kermit at 429496729 bytes",
         {"-size", "429496729", "-k", "--compare=300,1200,2400,9600,115200"},
         "  Kermit     5592:24:19 1398:06:04  699:03:01  174:45:46   14:33:49 <-"},
        {"Xmodem at 4294967296 bytes",
         {"-size", "4294967296", "--compare=300,1200,2400,9600,115200"},
         "  Xmodem     52195:46:58 13048:56:43  6524:28:22  1631:07:04   135:55:36 <-"},
        {"Kermit at 42949672 bytes, which fits",
         {"-size", "42949672", "-k", "--compare=300,1200,2400,9600,115200"},
         "  Kermit     559:14:25  139:48:37   69:54:19   17:28:34    1:27:23  <- asked"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult run = run_in_directory("", row.arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = lines_of(run.out);
        ASSERT_EQ(lines.size(), 4 + std::size(protocol_table)) << run.out;
        EXPECT_NE(std::find(lines.begin(), lines.end(), row.marked_row), lines.end()) << run.out;
        for (const std::string& line : lines)
            EXPECT_LE(line.size(), 80u) << line;
    }
}

// In the copy over the working directory (nothing named was listed), and a
// bad list of speeds refused before anything runs, as other bad values are.
TEST(Compare, InTheCopyAndABadListIsStatusTwo)
{
    ScratchDirectory dir;
    make_tree(dir, {}, {{"readme.txt", 1234, march_1986}});
    // 1234 bytes at 1200 baud: Ymodem 1234 x 450 / 128 = 4338, x 300 / 1200 =
    // 1084, / 100 = 10, + 1; Zmodem 1234 x 441 / 128 = 4251, x 300 / 1200 =
    // 1062, / 100 = 10, + 1, and Xmodem-1K the same (4270, 1067, 10); Xmodem 13
    // + 1, Kermit 14 + 1, Telink 16 + 1.
    expect_run(run_in_directory(dir.path, {"--compare=1200", "-s"}),
               "README   TXT     1234   3-05-86   2:07p     0 minutes, 14 seconds.\n"
               "--- Total of 1 files, 1234 bytes.\n"
               "--- By protocol, fastest first at 1200 baud:\n"
               "                1200 baud\n"
               "  Ymodem     0:00:11\n"
               "  Zmodem     0:00:11\n"
               "  Xmodem-1K  0:00:11\n"
               "  Xmodem     0:00:14  <- asked\n"
               "  Rxmodem    0:00:14\n"
               "  Kermit     0:00:15\n"
               "  Telink     0:00:17\n",
               1);
    const std::string expected =
        ": expected --compare=SPEEDS, up to five speeds of 50 to 16000000 baud, separated by commas (such as "
        "2400,115200)\n";
    for (const char* word : {"--compare=", "--compare=2400,,9600", "--compare=2400,", "--compare=49",
                             "--compare=16000001", "--compare=1200,2400,4800,9600,19200,38400", "--compare=2400 ",
                             "--COMPARE=x"}) {
        SCOPED_TRACE(word);
        expect_run(run_in_directory(dir.path, {"readme.txt", word, "-v"}), "", 2, std::string("xfertime: ") + word + expected);
    }
}

// Kermit's packet length and window are Kermit's: its row is what a run with
// them prints, every other row what that protocol's run prints without them,
// and the heading names them with the line, broken after a comma where it
// would pass 80 columns.
TEST(Compare, KermitsPacketsCountInItsRowAlone)
{
    ScratchDirectory dir;
    const std::vector<std::string> run = {"-size", "200000", "20000", "--rtt=16", "-115200"};
    std::vector<std::string> compared = run;
    compared.insert(compared.end(), {"-k", "--packet=90", "--window=1", "--compare"});
    const RunResult result = run_in_directory(dir.path, compared);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[3], "--- By protocol, fastest first (115200 baud, 8N1, 16 ms round trip, packet 90,");
    EXPECT_EQ(lines[4], "    window 1):");
    const auto rows = rows_of(result.out);
    ASSERT_EQ(rows.size(), std::size(protocol_table));
    std::vector<std::string> kermit_run = run;
    kermit_run.insert(kermit_run.end(), {"--packet=90", "--window=1"});
    for (const ProtocolChoice& protocol : every_protocol()) {
        SCOPED_TRACE(protocol.name);
        for (const auto& row : rows) {
            if (row.first == protocol.name) {
                EXPECT_EQ(seconds_of(row.second),
                          own_total(dir.path, protocol.word == "-k" ? kermit_run : run, protocol.word));
            }
        }
    }
    // Stop-and-wait with packets of 90 is the slowest of them.
    EXPECT_EQ(rows.back().first, "Kermit");

    const RunResult longest = run_in_directory(
        dir.path, {"-size", "1000", "-k", "--frame=7E1", "--rtt=59999.999", "--packet=9024", "--window=31",
                   "--prefixing=cautious", "--compare=16000000,50,1234567,300,2400"});
    ASSERT_EQ(longest.status, 0) << longest.err;
    const std::vector<std::string> long_lines = lines_of(longest.out);
    ASSERT_GE(long_lines.size(), 4u);
    EXPECT_EQ(long_lines[2], "--- By protocol, fastest first at 16000000 baud (7E1, 59999.999 ms round trip,");
    EXPECT_EQ(long_lines[3], "    packet 9024, window 31, prefixing cautious):");
    for (const std::string& line : long_lines)
        EXPECT_LE(line.size(), 80u) << line;
}

} // namespace
