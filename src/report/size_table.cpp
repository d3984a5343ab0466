// The table of estimates for bare byte counts.
#include "report/line_writer.h"
#include "report/report.h"

#include <limits>

// Takes an argument that starts with a digit as a byte count and prints its estimate line.
// list_size_entry asks read_size first, so a refused argument leaves output and totals as they
// were.
bool read_size(const std::string& argument, int64_t& size)
{
    if (argument.empty() || argument[0] < '0' || argument[0] > '9')
        return false;
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (const char c : argument) {
        if (c < '0' || c > '9')
            break;
        const int digit = c - '0';
        // Tested before multiplying, since signed overflow is undefined: after 922337203685477580
        // a 7 still passes and an 8 is refused, with `size` left unset.
        if (value > (most - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    size = value;
    return true;
}

bool list_size_entry(const std::string& argument, const Transfer& transfer, RunTotals& totals, Output& out)
{
    int64_t size = 0;
    if (!read_size(argument, size))
        return false;
    const FileTime time = entry_time(size, transfer);
    // "File size %8ld, " and "%3ld minutes, %2ld seconds.\n"
    std::string& text = out.pending;
    text += "File size ";
    append_decimal(text, size, 8);
    text += ", ";
    append_entry_time(text, time);
    finish_print(out);
    add_entry(totals, size, time);
    return true;
}
