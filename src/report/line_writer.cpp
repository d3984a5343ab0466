// Decimal digits two at a time from a table: the lines print several numbers
// each, so this is most of what formatting a listing costs.
#include "report/line_writer.h"

#include <cstring>

namespace {

constexpr char digit_pairs[] = "00010203040506070809"
                               "10111213141516171819"
                               "20212223242526272829"
                               "30313233343536373839"
                               "40414243444546474849"
                               "50515253545556575859"
                               "60616263646566676869"
                               "70717273747576777879"
                               "80818283848586878889"
                               "90919293949596979899";

// Writes the digits of `magnitude` so that they end at `end`; returns where they begin.
char* write_digits(uint64_t magnitude, char* end)
{
    char* p = end;
    while (magnitude >= 100) {
        const auto pair = static_cast<size_t>(magnitude % 100) * 2;
        magnitude /= 100;
        p -= 2;
        std::memcpy(p, digit_pairs + pair, 2);
    }
    if (magnitude >= 10) {
        p -= 2;
        std::memcpy(p, digit_pairs + static_cast<size_t>(magnitude) * 2, 2);
    } else {
        *--p = static_cast<char>('0' + magnitude);
    }
    return p;
}

} // namespace

void append_decimal(std::string& text, int64_t value, int width, int digits)
{
    const bool negative = value < 0;
    // Negated as unsigned, so that INT64_MIN has its magnitude too.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char buffer[20];
    const char* first = write_digits(magnitude, buffer + sizeof buffer);
    const auto length = static_cast<size_t>(buffer + sizeof buffer - first);
    const size_t zeros = digits > 0 && static_cast<size_t>(digits) > length ? static_cast<size_t>(digits) - length : 0;
    const size_t printed = (negative ? 1 : 0) + zeros + length;
    const size_t blanks = width > 0 && static_cast<size_t>(width) > printed ? static_cast<size_t>(width) - printed : 0;

    const size_t at = text.size();
    text.resize(at + blanks + printed);
    char* p = text.data() + at;
    std::memset(p, ' ', blanks);
    p += blanks;
    if (negative)
        *p++ = '-';
    std::memset(p, '0', zeros);
    p += zeros;
    std::memcpy(p, first, length);
}

void append_entry_time(std::string& text, const FileTime& time)
{
    append_decimal(text, time.minutes, 3);
    text += " minutes, ";
    append_decimal(text, time.seconds, 2);
    text += " seconds.\n";
}
