// The run's formatted printing writes what printf would, for every format the
// reports use and for texts longer than its line buffer. print_output hands its
// format to the C library's vsnprintf today, so these rows check that library,
// not code of ours; they stay as the rows a faster formatter of the listing's
// conversions will have to match against snprintf when it replaces it.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace {

struct FormatRow {
    const char* name;
    std::function<void(Output&)> print;
    std::string expected;
};

// Some rows combine flags that printf defines but warns about, on purpose.
#pragma GCC diagnostic ignored "-Wformat"

TEST(PrintOutput, WritesWhatPrintfWould)
{
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    constexpr int64_t smallest = std::numeric_limits<int64_t>::min();
    static const FormatRow rows[] = {
        {"listing size", [](Output& out) { print_output(out, " %8" PRId64 "  ", int64_t{4096}); }, "     4096  "},
        {"size wider than its field",
         [](Output& out) { print_output(out, " %8" PRId64 "  ", int64_t{3000000000}); }, " 3000000000  "},
        {"listing date and clock",
         [](Output& out) { print_output(out, "%2d-%2.2d-%2.2d  %2d:%2.2d%c  ", 1, 5, 0, 12, 0, 'a'); },
         " 1-05-00  12:00a  "},
        {"precision pads with zeros", [](Output& out) { print_output(out, "%2.2d|%.3d", 7, 42); }, "07|042"},
        {"zero of precision zero prints no digit", [](Output& out) { print_output(out, "[%.0d][%3.0d]", 0, 0); },
         "[][   ]"},
        {"negative with precision", [](Output& out) { print_output(out, "[%6.3d]", -7); }, "[  -007]"},
        {"zero flag pads after the sign", [](Output& out) { print_output(out, "[%05d][%05d]", -42, 42); },
         "[-0042][00042]"},
        {"zero flag yields to a precision", [](Output& out) { print_output(out, "[%06.3d]", 5); }, "[   005]"},
        {"left-justified", [](Output& out) { print_output(out, "[%-4d][%-05d][%-3c]", 7, -3, 'x'); },
         "[7   ][-3   ][x  ]"},
        {"largest and smallest 64-bit",
         [](Output& out) { print_output(out, "%" PRId64 " %" PRId64, largest, smallest); },
         "9223372036854775807 -9223372036854775808"},
        {"long long and int minimum",
         [](Output& out) { print_output(out, "%lld %d", -1LL, std::numeric_limits<int>::min()); }, "-1 -2147483648"},
        {"percent sign and character", [](Output& out) { print_output(out, "100%% %c%3c", 'p', 'q'); }, "100% p  q"},
        {"totals line",
         [](Output& out) {
             print_output(out, "--- Total of %" PRId64 " files, %" PRId64 " bytes.\n--- ", int64_t{2}, int64_t{0});
         },
         "--- Total of 2 files, 0 bytes.\n--- "},
        {"conversion it leaves to the library", [](Output& out) { print_output(out, "%5s|%x", "ab", 255); },
         "   ab|ff"},
        {"text longer than a line", [](Output& out) { print_output(out, "%600d", 1); },
         std::string(599, ' ') + "1"},
        {"widths that fill a long line",
         [](Output& out) { print_output(out, "%300d%300d", 1, 2); },
         std::string(299, ' ') + "1" + std::string(299, ' ') + "2"},
    };
    for (const FormatRow& row : rows) {
        SCOPED_TRACE(row.name);
        Output out;
        row.print(out);
        EXPECT_EQ(out.pending, row.expected);
        EXPECT_EQ(out.write_error, 0);
    }
}

} // namespace
