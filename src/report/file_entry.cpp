// One line of the file listing.
#include "report/line_writer.h"
#include "dos/dos.h"
#include "report/report.h"
#include "text/control_bytes.h"
#include "text/utf8.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

bool is_ascii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Columns a character of a name takes: a stray byte and an unprintable
// character are shown as one column (as the '?' a terminal gets for them).
size_t columns_of(const Utf8Character& character)
{
    if (!character.well_formed || character.code_point < 0x80)
        return 1;
    const int width = character_width(character.code_point);
    return width < 0 ? 1 : static_cast<size_t>(width);
}

// The leading characters of `part` that fit `width` columns, blank-filled to
// exactly that width. A character that would pass the width ends the field.
std::string cut_field(std::string_view part, size_t width)
{
    std::string field;
    // Names in ASCII are one column a byte; the slow path below is for names
    // whose first `width` characters or the one after them are not.
    if (is_ascii(part.substr(0, width + 1))) {
        field.assign(part.substr(0, width));
        field.resize(width, ' ');
        return field;
    }
    size_t columns = 0;
    for (size_t at = 0; at < part.size();) {
        const Utf8Character character = decode_utf8(part, at);
        const size_t taken = columns_of(character);
        if (columns + taken > width)
            break;
        field.append(part.substr(at, character.length));
        columns += taken;
        at += character.length;
    }
    field.append(width - columns, ' ');
    return field;
}

// What a terminal must not be sent: control bytes would move its cursor or
// worse; bytes that are not UTF-8 and unprintable characters show as nothing
// useful. Each such character becomes one '?', so that a field keeps its width
// in columns and the line stays one line.
std::string shown_on_terminal(const std::string& field)
{
    std::string shown;
    shown.reserve(field.size());
    for (size_t at = 0; at < field.size();) {
        const auto byte = static_cast<unsigned char>(field[at]);
        if (byte < 0x80) {
            shown += shown_byte(field[at]);
            ++at;
            continue;
        }
        const Utf8Character character = decode_utf8(field, at);
        if (!character.well_formed || character_width(character.code_point) < 0)
            shown += '?';
        else
            shown.append(field, at, character.length);
        at += character.length;
    }
    return shown;
}

// The two name fields of a name whose last component is all ASCII, written
// straight into the line as split_file_name and shown_on_terminal would give
// them, in capitals with NameCase::in_capitals; nullptr, writing nothing, for
// any other name. Folding the fields alone gives what folding the whole name
// first would: the bytes that end a field or the directory part have no case.
char* put_ascii_name_fields(char* at, std::string_view argument, NameCase name_case, bool to_terminal)
{
    // One pass finds where the last component begins, its first and last '.'
    // and whether it is all ASCII.
    constexpr size_t none = std::string_view::npos;
    size_t start = 0;
    size_t first_dot = none;
    size_t last_dot = none;
    bool ascii = true;
    for (size_t i = 0; i < argument.size(); ++i) {
        const char c = argument[i];
        if (ends_directory_part(c)) {
            start = i + 1;
            first_dot = none;
            last_dot = none;
            ascii = true;
        } else if (c == '.') {
            first_dot = first_dot == none ? i : first_dot;
            last_dot = i;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
        }
    }
    if (!ascii)
        return nullptr;
    const auto shown = [&](char c) {
        if (name_case == NameCase::in_capitals)
            c = fold_case(c);
        return to_terminal ? shown_byte(c) : c;
    };
    const char* const part = argument.data() + start;
    const size_t name_length = std::min<size_t>((first_dot == none ? argument.size() : first_dot) - start, 8);
    for (size_t k = 0; k < 8; ++k)
        at[k] = k < name_length ? shown(part[k]) : ' ';
    at[8] = ' ';
    size_t extension_length = 0;
    if (last_dot != none && last_dot != start)
        extension_length = std::min<size_t>(argument.size() - last_dot - 1, 3);
    for (size_t k = 0; k < 3; ++k)
        at[9 + k] = k < extension_length ? shown(argument[last_dot + 1 + k]) : ' ';
    return at + 12;
}

// What follows the name fields: the size, the date and time of the last
// change and the entry's time, written at `at`; returns the line's end.
char* put_size_date_and_time(char* at, const FileStatus& status, const FileTime& time)
{
    const LocalTime& changed = status.changed;
    const int hour = changed.hour % 12 == 0 ? 12 : changed.hour % 12;
    const char half = changed.hour < 12 ? 'a' : 'p';
    // In 64 bits: the local year of a time near the end of the host's range is
    // past what an int holds.
    const auto year = static_cast<int>(((int64_t{1900} + changed.year_since_1900) % 100 + 100) % 100);
    *at++ = ' ';
    at = put_decimal(at, status.size, 8);
    at = put_text(at, "  ");
    if (changed.unconvertible) {
        // Blanks of the date's and time's widths rather than a date that reads as real.
        std::memset(at, ' ', 8 + 2 + 6);
        at += 8 + 2 + 6;
    } else {
        at = put_two_columns(at, changed.month + 1, 1);
        *at++ = '-';
        at = put_two_columns(at, changed.day, 2);
        *at++ = '-';
        at = put_two_columns(at, year, 2);
        at = put_text(at, "  ");
        at = put_two_columns(at, hour, 1);
        *at++ = ':';
        at = put_two_columns(at, changed.minute, 2);
        *at++ = half;
    }
    at = put_text(at, "   ");
    return put_entry_time(at, time);
}

// The bytes of a line past its name fields, at most.
constexpr size_t longest_line_past_names = 2 + (longest_decimal + 1) + 2 + 16 + 3 + longest_entry_time;
static_assert(8 + 1 + 3 + longest_line_past_names <= longest_ascii_entry_line,
              "an ASCII name's line fits the room given for it");

} // namespace

NameFields split_file_name(const std::string& argument)
{
    size_t start = 0;
    for (size_t i = argument.size(); i > 0; --i) {
        if (ends_directory_part(argument[i - 1])) {
            start = i;
            break;
        }
    }
    const std::string_view text(argument);
    const size_t first_dot = argument.find('.', start);
    const size_t name_end = first_dot == std::string::npos ? argument.size() : first_dot;

    NameFields fields;
    fields.name = cut_field(text.substr(start, name_end - start), 8);
    const size_t last_dot = argument.rfind('.');
    if (last_dot == std::string::npos || last_dot < start || last_dot == start)
        fields.extension = "   ";
    else
        fields.extension = cut_field(text.substr(last_dot + 1), 3);
    return fields;
}

char* compose_ascii_entry_line(char* line, std::string_view argument, NameCase name_case, const FileStatus& status,
                               const Transfer& transfer, bool to_terminal, FileTime& time)
{
    char* const at = put_ascii_name_fields(line, argument, name_case, to_terminal);
    if (at == nullptr)
        return nullptr;
    time = entry_time(status.size, transfer);
    return put_size_date_and_time(at, status, time);
}

void print_composed_entry(std::string_view line, int64_t size, const FileTime& time, RunTotals& totals, Output& out)
{
    add_entry(totals, size, time);
    out.pending.append(line);
    finish_print(out);
}

bool list_file_entry(const std::string& argument, const FileStatus& status, const Transfer& transfer,
                     RunTotals& totals, Output& out)
{
    if (!status.found || status.is_directory)
        return false;
    // The line's three formats, "%s %s %8ld  ", "%2d-%2.2d-%2.2d  %2d:%2.2d%c  "
    // and " %3ld minutes, %2ld seconds.\n", composed as one in a buffer of the
    // line's own and appended to the output at once.
    char on_stack[longest_ascii_entry_line];
    FileTime time;
    if (const char* end = compose_ascii_entry_line(on_stack, argument, NameCase::as_given, status, transfer,
                                                   out.to_terminal, time)) {
        print_composed_entry({on_stack, static_cast<size_t>(end - on_stack)}, status.size, time, totals, out);
        return true;
    }
    NameFields fields = split_file_name(argument);
    if (out.to_terminal) {
        fields.name = shown_on_terminal(fields.name);
        fields.extension = shown_on_terminal(fields.extension);
    }
    std::string on_heap; // for a name of many zero-width characters
    char* composed = on_stack;
    const size_t longest = fields.name.size() + 1 + fields.extension.size() + longest_line_past_names;
    if (longest > sizeof on_stack) {
        on_heap.resize(longest);
        composed = on_heap.data();
    }
    char* at = put_text(composed, fields.name);
    *at++ = ' ';
    at = put_text(at, fields.extension);
    time = entry_time(status.size, transfer);
    at = put_size_date_and_time(at, status, time);
    print_composed_entry({composed, static_cast<size_t>(at - composed)}, status.size, time, totals, out);
    return true;
}
