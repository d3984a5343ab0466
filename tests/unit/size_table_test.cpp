// Size mode: reading a bare byte count and the table of estimates.
#include "report/report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The size table's lines for `arguments`, as the size mode asks for them one by one.
void list_sizes(const std::vector<std::string>& arguments, Protocol protocol, int baud, RunTotals& totals, Output& out)
{
    // Each argument is handed over whole, options and names included, so list_size_entry alone
    // decides which ones are sizes. Its result is dropped here because the callers judge by `out`
    // and `totals`.
    for (const std::string& argument : arguments)
        list_size_entry(argument, fixed_model_transfer(protocol, baud), totals, out);
}

struct ReadSizeRow {
    const char* name;
    std::string argument;
    bool is_size;
    int64_t size;
};

TEST(ReadSize, LeadingDigitRun)
{
    // The value decides, not the number of digits: a long run of zeros before 42 still reads as
    // 42, while 9223372036854775808 is refused rather than cut down to INT64_MAX. A sign or a
    // blank in front is refused too, since the first character must be a digit.
    static const ReadSizeRow rows[] = {
        {"zero is a size", "0", true, 0},
        {"reading stops at a letter", "12K", true, 12},
        {"reading stops at a point", "300.5", true, 300},
        {"a name that begins with digits", "1986.TXT", true, 1986},
        {"leading zeros past twenty digits do not count", "000000000000000000000000000042", true, 42},
        {"largest 64-bit value", "9223372036854775807", true, INT64_MAX},
        {"one past the largest value", "9223372036854775808", false, 0},
        {"a hundred digits", "1" + std::string(99, '0'), false, 0},
        {"letter first", "K12", false, 0},
        {"blank first", " 12", false, 0},
        {"option", "-5", false, 0},
        {"empty argument", "", false, 0},
    };
    for (const ReadSizeRow& row : rows) {
        SCOPED_TRACE(row.name);
        // No row expects -1, so a call that returns true without storing a value fails the
        // comparison below.
        int64_t size = -1;
        EXPECT_EQ(read_size(row.argument, size), row.is_size);
        // For a refused argument only the return value is checked; the 0 in those rows is a
        // filler.
        if (row.is_size) {
            EXPECT_EQ(size, row.size);
        }
    }
}

TEST(RunSizeTable, PrintsOneLinePerSizeAndAddsThemUp)
{
    const std::vector<std::string> arguments = {"-size", "20000", "NAME", "45000", "-2400", "-y"};
    Output out;
    RunTotals totals;
    list_sizes(arguments, Protocol::ymodem, 2400, totals, out);
    // The numbers are right-aligned in 8, 3 and 2 columns, so the spaces inside these strings
    // count.
    EXPECT_EQ(out.pending, "File size    20000,   1 minutes, 28 seconds.\n"
                           "File size    45000,   3 minutes, 18 seconds.\n");
    // Only the two bare numbers are counted: 1 + 3 = 4 minutes and 28 + 18 = 46 seconds.
    EXPECT_EQ(totals.count, 2);
    EXPECT_EQ(totals.bytes, 65000);
    EXPECT_EQ(totals.minutes, 4);
    EXPECT_EQ(totals.seconds, 46);
}

struct SizeTableRow {
    const char* name;
    std::vector<std::string> arguments;
    Protocol protocol;
    const char* printed;
    int64_t count;
};

TEST(RunSizeTable, WhichArgumentsCount)
{
    static const SizeTableRow rows[] = {
        {"an option is never a size", {"-size", "-1200"}, Protocol::xmodem, "", 0},
        {"zero bytes with Telink", {"0"}, Protocol::telink, "File size        0,   0 minutes,  4 seconds.\n",
         1},
        // 1986 x 560 / 128 x 300 / 1200 / 100 = 21 s; plus 1 is 22.
        {"a name that begins with digits", {"1986.TXT"}, Protocol::xmodem,
         "File size     1986,   0 minutes, 22 seconds.\n", 1},
        {"a size past the largest value is skipped", {"9223372036854775808"}, Protocol::xmodem, "", 0},
        // (2^63 - 1) / 128 x 560 / 1200 x 300 / 100 = 100880631653099109 s; plus 1
        // is 1681343860884985 minutes and 10 seconds.
        {"the largest value", {"9223372036854775807"}, Protocol::xmodem,
         "File size 9223372036854775807, 1681343860884985 minutes, 10 seconds.\n", 1},
    };
    for (const SizeTableRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Both objects are new for each row, because lines gather in `out.pending` and the count
        // grows with each size taken.
        Output out;
        RunTotals totals;
        list_sizes(row.arguments, row.protocol, 1200, totals, out);
        EXPECT_EQ(out.pending, row.printed);
        EXPECT_EQ(totals.count, row.count);
    }
}

TEST(RunSizeTable, SumsSaturate)
{
    Output out;
    RunTotals totals;
    // The three sums start at or just below their limit, so one more entry takes each of them past
    // it.
    totals.bytes = INT64_MAX - 5;
    totals.minutes = INT64_MAX - 1;
    totals.seconds = INT64_MAX;
    // 100000000 / 128 x 560 x 300 / 1200 / 100 = 1093750 s; plus 1 is 18229 minutes and 11
    // seconds, so every sum gets more than the room it has left.
    EXPECT_TRUE(list_size_entry("100000000", fixed_model_transfer(Protocol::xmodem, 1200), totals, out));
    EXPECT_EQ(totals.bytes, INT64_MAX);
    EXPECT_EQ(totals.minutes, INT64_MAX);
    EXPECT_EQ(totals.seconds, INT64_MAX);
    EXPECT_EQ(totals.count, 1);
}

} // namespace
