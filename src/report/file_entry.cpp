// One line of the file listing.
#include "report/report.h"

#include <cinttypes>

namespace {

bool is_separator(char c)
{
    return c == '\\' || c == ':' || c == '/';
}

std::string blank_filled(const std::string& text, size_t start, size_t length, size_t width)
{
    std::string field = text.substr(start, std::min(length, width));
    field.resize(width, ' ');
    return field;
}

// Control bytes would move a terminal's cursor or worse; ls shows them as '?'.
void mask_control_bytes(std::string& field)
{
    for (char& c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
}

} // namespace

NameFields split_file_name(const std::string& argument)
{
    size_t start = 0;
    for (size_t i = argument.size(); i > 0; --i) {
        if (is_separator(argument[i - 1])) {
            start = i;
            break;
        }
    }
    const size_t first_dot = argument.find('.', start);
    const size_t name_end = first_dot == std::string::npos ? argument.size() : first_dot;

    NameFields fields;
    fields.name = blank_filled(argument, start, name_end - start, 8);
    const size_t last_dot = argument.rfind('.');
    if (last_dot == std::string::npos || last_dot < start || last_dot == start)
        fields.extension = "   ";
    else
        fields.extension = blank_filled(argument, last_dot + 1, argument.size() - last_dot - 1, 3);
    return fields;
}

bool list_file_entry(const std::string& argument, const FileStatus& status, Protocol protocol, int baud,
                     RunTotals& totals, FileTime& time, Output& out)
{
    if (!status.found || status.is_directory)
        return false;
    NameFields fields = split_file_name(argument);
    if (out.to_terminal) {
        mask_control_bytes(fields.name);
        mask_control_bytes(fields.extension);
    }
    const LocalTime& changed = status.changed;
    const int hour = changed.hour % 12 == 0 ? 12 : changed.hour % 12;
    const char half = changed.hour < 12 ? 'a' : 'p';
    const int year = ((1900 + changed.year_since_1900) % 100 + 100) % 100;

    totals.bytes = saturating_add(totals.bytes, status.size);
    time = entry_time(status.size, protocol, baud);
    // The line's three formats, printed as one: a single formatting pass per
    // listed name.
    print_output(out,
                 "%s %s %8" PRId64 "  "
                 "%2d-%2.2d-%2.2d  %2d:%2.2d%c  "
                 " %3" PRId64 " minutes, %2" PRId64 " seconds.\n",
                 fields.name.c_str(), fields.extension.c_str(), status.size, changed.month + 1, changed.day, year,
                 hour, changed.minute, half, time.minutes, time.seconds);
    return true;
}
