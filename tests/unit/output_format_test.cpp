// The reports' own decimal conversion writes what printf's "%*.*" PRId64 would,
// for every width and digit count, sign and magnitude, and only appends.
#include "report/line_writer.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Holds the reports' number conversions against snprintf, which serves as the reference. Small
// wrappers turn each way of writing a number into a std::string, so that results from a growing
// string, a caller's buffer and the C library compare directly. One table has its expected texts
// written out by hand and so does not lean on the library.
constexpr int64_t largest = std::numeric_limits<int64_t>::max();
// This value has no positive counterpart in int64_t, so a conversion that simply negates negative
// numbers would overflow on it.
constexpr int64_t smallest = std::numeric_limits<int64_t>::min();

std::string printf_decimal(int64_t value, int width, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%*.*" PRId64, width, digits, value);
    return text;
}

std::string appended(int64_t value, int width, int digits)
{
    std::string text;
    append_decimal(text, value, width, digits);
    return text;
}

// width is the least number of characters, sign included, filled with blanks; digits is the least
// number of digits, filled with zeros. Neither cuts a number short: -7 with 6 and 3 gives "
// -007", while 3000000000 keeps its ten digits in a width of 8.
struct DecimalRow {
    int64_t value;
    int width;
    int digits;
    const char* expected;
};

// The conversions the listing, the size table and the totals print, written out.
TEST(AppendDecimal, PrintsTheReportsFields)
{
    static const DecimalRow rows[] = {
        {4096, 8, 1, "    4096"},
        {0, 8, 1, "       0"},
        {3000000000, 8, 1, "3000000000"},
        {largest, 8, 1, "9223372036854775807"},
        {5, 2, 2, "05"},
        {0, 2, 2, "00"},
        {12, 2, 1, "12"},
        {1, 2, 1, " 1"},
        {7, 3, 1, "  7"},
        {546875, 3, 1, "546875"},
        {-7, 6, 3, "  -007"},
        {-42, 2, 1, "-42"},
        {smallest, 0, 1, "-9223372036854775808"},
        {2, 0, 1, "2"},
    };
    for (const DecimalRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.value) + " width " + std::to_string(row.width) + " digits " +
                     std::to_string(row.digits));
        EXPECT_EQ(appended(row.value, row.width, row.digits), row.expected);
    }
}

std::string put(int64_t value, int width, int digits)
{
    char field[64];
    // The returned pointer marks the end of the number, so the length comes from it and not from a
    // terminating null.
    const char* end = put_decimal(field, value, width, digits);
    return {field, static_cast<size_t>(end - field)};
}

// Both ways of writing a number, the appended and the one written in place
// (which writes a count that fits its field straight into place).
TEST(AppendDecimal, MatchesPrintfOverWidthsDigitsAndEdges)
{
    // Many values sit where the digit count changes: 99999999 just fills a width of 8 and
    // 100000000 exceeds it.
    static const int64_t values[] = {0,          1,           9,        10,        99,          100,
                                     101,        999,         1000,     12345678,  123456789,   3000000000,
                                     -1,         -9,          -10,      -100,      -12345678,   largest,
                                     largest - 1, smallest,   smallest + 1, 1000000000000000000,
                                     9999999,    10000000,    99999999, 100000000, 999999999999999999};
    // 19 to 21 surround the longest numbers: largest has 19 digits, and smallest takes 20
    // characters with its sign.
    static const int widths[] = {0, 1, 2, 3, 8, 19, 20, 21, 30};
    static const int digit_counts[] = {1, 2, 3, 8, 19, 20, 24};
    for (const int64_t value : values) {
        for (const int width : widths) {
            for (const int digits : digit_counts) {
                SCOPED_TRACE(std::to_string(value) + " width " + std::to_string(width) + " digits " +
                             std::to_string(digits));
                EXPECT_EQ(appended(value, width, digits), printf_decimal(value, width, digits));
                EXPECT_EQ(put(value, width, digits), printf_decimal(value, width, digits));
            }
        }
    }
}

TEST(PutTwoColumns, MatchesPrintfInAndOutsideTheTable)
{
    static const int64_t values[] = {0, 1, 9, 10, 59, 99, 100, 123, -1, -42, largest, smallest};
    for (const int64_t value : values) {
        for (const int digits : {1, 2}) {
            SCOPED_TRACE(std::to_string(value) + " digits " + std::to_string(digits));
            // The longest text here is smallest with 20 characters, so 32 bytes are enough.
            char field[32];
            const char* end = put_two_columns(field, value, digits);
            EXPECT_EQ(std::string(field, static_cast<size_t>(end - field)), printf_decimal(value, 2, digits));
        }
    }
}

TEST(AppendDecimal, AppendsAfterWhatTheTextHolds)
{
    std::string text = "File size ";
    append_decimal(text, 42, 8);
    text += ", ";
    append_decimal(text, -3, 3, 2);
    // 42 gets six blanks to fill its width of 8; -03 fills its width of 3 exactly and gets none.
    EXPECT_EQ(text, "File size       42, -03");
}

} // namespace
