// The run's standard output: buffered, with a policy that depends on whether a
// person is watching.
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr size_t block_size = size_t{64} * 1024;

// A print whose text may be longer than this goes to vsnprintf.
constexpr size_t direct_line_size = 512;

// One conversion of the small set that format_directly handles.
struct Conversion {
    bool left_justify = false;
    bool zero_pad = false;
    size_t width = 0;
    int precision = -1; // -1 when none is given
    int length = 0;     // count of 'l's: 0 int, 1 long, 2 long long
    char kind = 0;      // 'd', 'i', 'c' or '%'
};

// Reads the conversion that starts after a '%' and leaves `cursor` on its last
// character; false for anything outside the small set, which then goes to
// vsnprintf.
bool read_conversion(const char*& cursor, Conversion& conversion)
{
    for (;; ++cursor) {
        if (*cursor == '-')
            conversion.left_justify = true;
        else if (*cursor == '0')
            conversion.zero_pad = true;
        else
            break;
    }
    for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
        conversion.width = conversion.width * 10 + static_cast<size_t>(*cursor - '0');
        if (conversion.width > direct_line_size)
            return false;
    }
    if (*cursor == '.') {
        ++cursor;
        conversion.precision = 0;
        for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
            conversion.precision = conversion.precision * 10 + (*cursor - '0');
            if (conversion.precision > static_cast<int>(direct_line_size))
                return false;
        }
    }
    for (; *cursor == 'l' && conversion.length < 2; ++cursor)
        ++conversion.length;
    conversion.kind = *cursor;
    switch (conversion.kind) {
    case 'd':
    case 'i':
        return true;
    case 'c':
        return conversion.length == 0 && conversion.precision < 0 && !conversion.zero_pad;
    case '%':
        return conversion.length == 0 && conversion.precision < 0 && conversion.width == 0 &&
               !conversion.zero_pad && !conversion.left_justify;
    default:
        return false;
    }
}

char* put_repeated(char* at, char fill, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        *at++ = fill;
    return at;
}

// An integer as printf prints it: the precision is the least count of digits
// (none at all for a zero of precision 0), and the '0' flag pads with zeros
// after the sign unless a precision is given or the field is left-justified.
char* put_integer(char* at, long long value, const Conversion& conversion)
{
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    size_t digit_count = 0;
    for (unsigned long long rest = magnitude; rest != 0; rest /= 10)
        ++digit_count;
    const size_t sign_length = value < 0 ? 1 : 0;
    size_t least_digits = conversion.precision < 0 ? 1 : static_cast<size_t>(conversion.precision);
    if (conversion.zero_pad && conversion.precision < 0 && !conversion.left_justify &&
        conversion.width > sign_length)
        least_digits = std::max(least_digits, conversion.width - sign_length);
    const size_t zeros = least_digits > digit_count ? least_digits - digit_count : 0;
    const size_t body_length = sign_length + zeros + digit_count;
    const size_t padding = conversion.width > body_length ? conversion.width - body_length : 0;

    if (!conversion.left_justify)
        at = put_repeated(at, ' ', padding);
    if (value < 0)
        *at++ = '-';
    at = put_repeated(at, '0', zeros);
    char* const digits_end = at + digit_count;
    for (char* digit = digits_end; digit != at; magnitude /= 10)
        *--digit = static_cast<char>('0' + magnitude % 10);
    at = digits_end;
    if (conversion.left_justify)
        at = put_repeated(at, ' ', padding);
    return at;
}

// Formats into `line` (direct_line_size bytes) and returns the length, or -1
// when the format holds a conversion outside the small set or the text might
// not fit. vsnprintf takes several times as long per line through its stream
// machinery, which shows over a directory of a million names.
long format_directly(char* line, const char* format, va_list arguments)
{
    constexpr size_t longest_integer = 20; // the sign and the 19 digits of INT64_MIN
    char* at = line;
    char* const line_end = line + direct_line_size;
    for (const char* cursor = format; *cursor != '\0'; ++cursor) {
        if (at == line_end)
            return -1;
        if (*cursor != '%') {
            *at++ = *cursor;
            continue;
        }
        ++cursor;
        Conversion conversion;
        if (!read_conversion(cursor, conversion))
            return -1;
        const size_t digits = conversion.precision < 0 ? 0 : static_cast<size_t>(conversion.precision) + 1;
        if (std::max({conversion.width, digits, longest_integer}) > static_cast<size_t>(line_end - at))
            return -1;
        if (conversion.kind == '%') {
            *at++ = '%';
        } else if (conversion.kind == 'c') {
            const char character = static_cast<char>(va_arg(arguments, int));
            const size_t padding = conversion.width > 1 ? conversion.width - 1 : 0;
            if (!conversion.left_justify)
                at = put_repeated(at, ' ', padding);
            *at++ = character;
            if (conversion.left_justify)
                at = put_repeated(at, ' ', padding);
        } else if (conversion.length == 2) {
            at = put_integer(at, va_arg(arguments, long long), conversion);
        } else if (conversion.length == 1) { // NOLINT(bugprone-branch-clone): va_arg names each exact type
            at = put_integer(at, va_arg(arguments, long), conversion);
        } else {
            at = put_integer(at, va_arg(arguments, int), conversion);
        }
    }
    return at - line;
}

void write_pending(Output& out)

{
    if (out.write_error == 0 && !out.pending.empty())
        out.write_error = write_standard_output(out.pending.data(), out.pending.size());
    out.pending.clear();
}

void after_print(Output& out)
{
    if (out.to_terminal || out.pending.size() >= block_size)
        write_pending(out);
}

} // namespace

void append_output(Output& out, const std::string& text)
{
    out.pending += text;
    after_print(out);
}

void print_output(Output& out, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    {
        char line[direct_line_size];
        va_list direct_arguments;
        va_copy(direct_arguments, arguments);
        const long length = format_directly(line, format, direct_arguments);
        va_end(direct_arguments);
        if (length >= 0) {
            va_end(arguments);
            out.pending.append(line, static_cast<size_t>(length));
            after_print(out);
            return;
        }
    }
    char line[256];
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    if (static_cast<size_t>(length) < sizeof line) {
        out.pending.append(line, static_cast<size_t>(length));
    } else {
        std::string longer(static_cast<size_t>(length) + 1, '\0');
        va_start(arguments, format);
        const int written = std::vsnprintf(longer.data(), longer.size(), format, arguments);
        va_end(arguments);
        // A second pass that fails must not leave the buffer's NULs in the output.
        if (written < 0)
            return;
        longer.pop_back();
        out.pending += longer;
    }
    after_print(out);
}

void flush_output(Output& out)
{
    write_pending(out);
}

bool standard_output_is_terminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

int write_standard_output(const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(STDOUT_FILENO, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return 0;
}

void write_standard_error(const std::string& line)
{
    const std::string text = line + "\n";
    const char* data = text.data();
    size_t length = text.size();
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        length -= static_cast<size_t>(written);
    }
}
