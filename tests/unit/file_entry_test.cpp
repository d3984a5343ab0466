// The listing line and the 8 + 3 name fields, from status records built here.
#include "report/report.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct SplitRow {
    const char* argument;
    const char* name;
    const char* extension;
};

template <size_t Count>
void expect_split_fields(const SplitRow (&rows)[Count])
{
    for (const SplitRow& row : rows) {
        SCOPED_TRACE(row.argument);
        const NameFields fields = split_file_name(row.argument);
        EXPECT_EQ(fields.name, row.name);
        EXPECT_EQ(fields.extension, row.extension);
    }
}

const SplitRow ascii_rows[] = {
        {"C:\\DOS\\COMMAND.COM", "COMMAND ", "COM"},
        {"README", "README  ", "   "},
        {"LONGERNAME.TEXT", "LONGERNA", "TEX"},
        {"A:X.C", "X       ", "C  "},
        {"ARCHIVE.TAR.GZ", "ARCHIVE ", "GZ "},
        // A '.' in a directory part never gives the extension.
        {"..\\README", "README  ", "   "},
        {"../README", "README  ", "   "},
        {"C:\\OLD.DIR\\X", "X       ", "   "},
        // A name that begins with its only '.' has no extension.
        {"SUB\\.PROFILE", "        ", "   "},
        {".PROFILE", "        ", "   "},
        // '/' inside an argument separates; the fields keep the argument's case.
        {"sub/readme.txt", "readme  ", "txt"},
        {"A.", "A       ", "   "},
        {"...", "        ", "   "},
        {"A..B", "A       ", "B  "},
        {"DIR.D\\NAME", "NAME    ", "   "},
        {"TAB\tNAME.\x01X", "TAB\tNAME", "\x01X "},
};

TEST(SplitFileName, NameAndExtensionFields)
{
    expect_split_fields(ascii_rows);
}

// Fields are measured in columns: a wide character takes two, a combining mark
// none, and a byte that is not well-formed UTF-8 one.
const SplitRow utf8_rows[] = {
        {"\u65e5\u672c\u8a9e.TXT", "\u65e5\u672c\u8a9e  ", "TXT"},
        {"\u65e5\u672c\u8a9e\u30c6\u30ad\u30b9\u30c8.TXT", "\u65e5\u672c\u8a9e\u30c6", "TXT"},
        {"R\u00e9SUM\u00e9.PDF", "R\u00e9SUM\u00e9  ", "PDF"},
        {"\u00fcBERSICHT.TXT", "\u00fcBERSICH", "TXT"},
        {"E\xcc\x81.TXT", "E\xcc\x81       ", "TXT"},
        {"CAF\xe9.TXT", "CAF\xe9    ", "TXT"},
        // A wide character that would pass the width ends the field.
        {"ABCDEFG\u65e5.TXT", "ABCDEFG ", "TXT"},
        {"X.\u65e5\u672c", "X       ", "\u65e5 "},
        // A combining mark after the eighth column still fits.
        {"ABCDEFGH\xcc\x81X", "ABCDEFGH\xcc\x81", "   "},
        {"A.\U0001F600", "A       ", "\U0001F600 "},
        // Bytes of a broken sequence are one column each.
        {"AB\xe6\x97.TXT", "AB\xe6\x97    ", "TXT"},
        {"A\xed\xa0\x80", "A\xed\xa0\x80    ", "   "},
        {"\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7", "\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8", "   "},
        // An unprintable character counts one column.
        {"A\u0085B", "A\u0085B     ", "   "},
        // The extension still comes after the last '.' of the final component.
        {"\u00e9T\u00c9.D/\u65e5.\u00e9X\u00e9Z", "\u65e5      ", "\u00e9X\u00e9"},
};

TEST(SplitFileName, Utf8NamesKeepTheirCharactersAndTheColumns)
{
    expect_split_fields(utf8_rows);
}

FileStatus found_file(int64_t size, LocalTime changed)
{
    FileStatus status;
    status.found = true;
    status.size = size;
    status.changed = changed;
    return status;
}

// 5 March 1986, 14:07.
constexpr LocalTime march_1986 = {86, 2, 5, 14, 7};

const Transfer xmodem_1200 = fixed_model_transfer(Protocol::xmodem, 1200);

TEST(ListFileEntry, PrintsTheWholeLine)
{
    Output out;
    RunTotals totals;
    ASSERT_TRUE(list_file_entry("README.TXT", found_file(1234, march_1986), xmodem_1200, totals, out));
    EXPECT_EQ(out.pending, "README   TXT     1234   3-05-86   2:07p     0 minutes, 14 seconds.\n");
    EXPECT_EQ(totals.minutes, 0);
    EXPECT_EQ(totals.seconds, 14);
}

// The line begins with the name's two fields as split_file_name gives them,
// whatever way the line is composed. (On a terminal, where a control byte in
// them shows as '?', the terminal tests hold the line.)
TEST(ListFileEntry, LineBeginsWithTheSplitFieldsOfEveryName)
{
    std::vector<SplitRow> rows(std::begin(ascii_rows), std::end(ascii_rows));
    rows.insert(rows.end(), std::begin(utf8_rows), std::end(utf8_rows));
    for (const SplitRow& row : rows) {
        SCOPED_TRACE(row.argument);
        Output out;
        RunTotals totals;
        ASSERT_TRUE(list_file_entry(row.argument, found_file(1234, march_1986), xmodem_1200, totals, out));
        EXPECT_EQ(out.pending, std::string(row.name) + " " + row.extension + "     1234   3-05-86   2:07p     0 minutes, 14 seconds.\n");
    }
}

// A line composed from the name as typed shows its fields in capitals, as the
// line of the name in capitals would, and on a terminal a control byte as '?';
// a name whose last component is not all ASCII is left to list_file_entry.
TEST(ComposeAsciiEntryLine, ShowsTheNameAsTypedInCapitals)
{
    struct ComposeRow {
        const char* argument;
        bool to_terminal;
        const char* fields; // nullptr: not composed
    };
    const ComposeRow rows[] = {
        {"readme.txt", false, "README   TXT"},
        {"sub/dir.x\\MixedCase.Tar.gz", false, "MIXEDCAS GZ "},
        {"c:make.", false, "MAKE        "},
        {"\xc3\xa9t\xc3\xa9/a\x01" "b.c", false, "A\x01" "B      C  "},
        {"\xc3\xa9t\xc3\xa9/a\x01" "b.c", true, "A?B      C  "},
        {"a.\x1b[1m", true, "A        ?[1"},
        {"dir/\xc3\xa9t\xc3\xa9.txt", false, nullptr},
        {"dir/caf\xff.txt", false, nullptr},
    };
    for (const ComposeRow& row : rows) {
        SCOPED_TRACE(row.argument);
        char line[longest_ascii_entry_line];
        FileTime time{-1, -1};
        const char* const end = compose_ascii_entry_line(line, row.argument, NameCase::in_capitals,
                                                         found_file(1234, march_1986), xmodem_1200, row.to_terminal, time);
        if (row.fields == nullptr) {
            EXPECT_EQ(end, nullptr);
            continue;
        }
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(line), end), std::string(row.fields) + "     1234   3-05-86   2:07p     0 minutes, 14 seconds.\n");
        EXPECT_EQ(time.minutes, 0);
        EXPECT_EQ(time.seconds, 14);
    }
}

struct LineRow {
    const char* name;
    const char* argument;
    int64_t size;
    Protocol protocol;
    int baud;
    const char* line;
};

TEST(ListFileEntry, SizeAndTimeColumns)
{
    static const LineRow rows[] = {
        {"empty file", "EMPTY", 0, Protocol::xmodem, 1200,
         "EMPTY               0   3-05-86   2:07p     0 minutes,  1 seconds.\n"},
        {"empty file with Telink", "EMPTY", 0, Protocol::telink, 1200,
         "EMPTY               0   3-05-86   2:07p     0 minutes,  4 seconds.\n"},
        {"size and minutes past 32 bits print whole", "BIG.ISO", 3000000000, Protocol::xmodem, 1200,
         "BIG      ISO 3000000000   3-05-86   2:07p   546875 minutes,  1 seconds.\n"},
        {"control bytes go out as they are off a terminal", "A\x01" "B.T\x7f", 5, Protocol::xmodem, 1200,
         "A\x01" "B      T\x7f         5   3-05-86   2:07p     0 minutes,  1 seconds.\n"},
    };
    for (const LineRow& row : rows) {
        SCOPED_TRACE(row.name);
        Output out;
        RunTotals totals;
        EXPECT_TRUE(list_file_entry(row.argument, found_file(row.size, march_1986),
                                    fixed_model_transfer(row.protocol, row.baud), totals, out));
        EXPECT_EQ(out.pending, row.line);
    }
}

struct ClockRow {
    const char* name;
    LocalTime changed;
    const char* date;
    const char* clock;
};

// The line is name(8) ' ' extension(3) ' ' size(8) "  ", then the date, two
// blanks and the clock.
constexpr size_t date_column = 23;
constexpr size_t clock_column = 33;

TEST(ListFileEntry, DateAndTwelveHourClock)
{
    static const ClockRow rows[] = {
        {"year from 2000 on keeps two digits", {126, 0, 1, 9, 0}, " 1-01-26", " 9:00a"},
        {"year 2000 shows as 00", {100, 11, 31, 9, 0}, "12-31-00", " 9:00a"},
        {"year before 1900 keeps its last two digits", {-1, 6, 4, 9, 0}, " 7-04-99", " 9:00a"},
        // 1 BC, year 0 as astronomers and the C library count: two digits, no minus sign.
        {"year before year 1 is never negative", {-1901, 6, 4, 9, 0}, " 7-04-99", " 9:00a"},
        {"half past midnight", {86, 2, 5, 0, 30}, " 3-05-86", "12:30a"},
        {"last minute of the morning", {86, 2, 5, 11, 59}, " 3-05-86", "11:59a"},
        {"past noon", {86, 2, 5, 12, 15}, " 3-05-86", "12:15p"},
        {"first afternoon hour", {86, 2, 5, 13, 5}, " 3-05-86", " 1:05p"},
        {"last minute of the day", {86, 2, 5, 23, 59}, " 3-05-86", "11:59p"},
        {"largest year the host's clock gives", {INT_MAX, 11, 31, 23, 59}, "12-31-47", "11:59p"},
        {"a time the host could not convert", {0, 0, 1, 0, 0, true}, "        ", "      "},
    };
    for (const ClockRow& row : rows) {
        SCOPED_TRACE(row.name);
        Output out;
        RunTotals totals;
        ASSERT_TRUE(list_file_entry("A", found_file(1, row.changed), xmodem_1200, totals, out));
        ASSERT_GT(out.pending.size(), clock_column + 6);
        EXPECT_EQ(out.pending.substr(date_column, 8), row.date);
        EXPECT_EQ(out.pending.substr(date_column + 8, 2), "  ");
        EXPECT_EQ(out.pending.substr(clock_column, 6), row.clock);
    }
}

TEST(ListFileEntry, DirectoryAndMissingNamePrintAndAddNothing)
{
    FileStatus directory = found_file(4096, march_1986);
    directory.is_directory = true;
    FileStatus missing;
    const FileStatus* statuses[] = {&directory, &missing};
    for (const FileStatus* status : statuses) {
        SCOPED_TRACE(status == &directory ? "directory" : "missing name");
        Output out;
        RunTotals totals;
        totals.bytes = 10;
        EXPECT_FALSE(list_file_entry("OLD.TXT", *status, xmodem_1200, totals, out));
        EXPECT_EQ(out.pending, "");
        EXPECT_EQ(totals.count, 0);
        EXPECT_EQ(totals.bytes, 10);
        EXPECT_EQ(totals.minutes, 0);
        EXPECT_EQ(totals.seconds, 0);
    }
}

// The entry adds itself whole: one to the count, its bytes and its time.
TEST(ListFileEntry, AddsTheWholeEntryToTheTotals)
{
    Output out;
    RunTotals totals;
    totals.count = 2;
    totals.bytes = 1000;
    totals.minutes = 3;
    totals.seconds = 4;
    ASSERT_TRUE(list_file_entry("README.TXT", found_file(1234, march_1986), xmodem_1200, totals, out));
    // 1234 bytes at 1200 baud with Xmodem: 0 minutes 14 seconds.
    EXPECT_EQ(totals.count, 3);
    EXPECT_EQ(totals.bytes, 2234);
    EXPECT_EQ(totals.minutes, 3);
    EXPECT_EQ(totals.seconds, 18);
}

TEST(ListFileEntry, ByteTotalSaturates)
{
    Output out;
    RunTotals totals;
    totals.bytes = INT64_MAX - 10;
    ASSERT_TRUE(list_file_entry("BIG", found_file(1234, march_1986), xmodem_1200, totals, out));
    EXPECT_EQ(totals.bytes, INT64_MAX);
}

} // namespace
