// Decimal digits two at a time from a table: the lines print several numbers
// each, so this is most of what formatting a listing costs.
#include "report/line_writer.h"

#include <cstring>
#include <iterator>

namespace {

// Turns integers into right-aligned decimal text, either at a caller's pointer or at the end of a
// string. write_digits fills a number backwards from a known end; lay_out measures what goes in
// front of it, and put_layout writes the whole from left to right. put_decimal skips the layout
// for the common case, while append_decimal needs it to grow the string to its final size first.
// The put_ functions add no terminator and rely on the caller for room; each returns the place
// where the next field goes, so calls chain.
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

// For a width w of 1 to 19, a non-negative value below entry w has at most w digits. The last
// entry is past INT64_MAX, hence the unsigned type.
constexpr uint64_t powers_of_ten[] = {1,
                                      10,
                                      100,
                                      1000,
                                      10000,
                                      100000,
                                      1000000,
                                      10000000,
                                      100000000,
                                      1000000000,
                                      10000000000,
                                      100000000000,
                                      1000000000000,
                                      10000000000000,
                                      100000000000000,
                                      1000000000000000,
                                      10000000000000000,
                                      100000000000000000,
                                      1000000000000000000,
                                      10000000000000000000U};

// Writes the digits of `magnitude` so that they end at `end`; returns where they begin.
char* write_digits(uint64_t magnitude, char* end)
{
    char* p = end;
    // 12345 writes 45, then 23, and leaves 1 for the code below, which writes a lone digit without
    // a zero in front; 0 still gives one digit.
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

// How a number is laid out: blanks, sign, zeros, then the digits.
struct DecimalLayout {
    // Room for the longest uint64_t. The digits sit at the back and `first` points into this same
    // array, so a copied layout would still point into the one it came from.
    char digits[20];
    const char* first = nullptr;
    size_t length = 0;
    size_t zeros = 0;
    size_t blanks = 0;
    bool negative = false;
};

void lay_out(DecimalLayout& layout, int64_t value, int width, int digits)
{
    layout.negative = value < 0;
    // Negated as unsigned, so that INT64_MIN has its magnitude too.
    const uint64_t magnitude =
        layout.negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    layout.first = write_digits(magnitude, layout.digits + sizeof layout.digits);
    layout.length = static_cast<size_t>(layout.digits + sizeof layout.digits - layout.first);
    // The sign of `digits`, and of `width` below, is tested before the cast, which would turn a
    // negative into a huge count. With -7, width 6 and digits 3 there are 2 zeros, 4 characters
    // printed and 2 blanks: "  -007".
    layout.zeros =
        digits > 0 && static_cast<size_t>(digits) > layout.length ? static_cast<size_t>(digits) - layout.length : 0;
    const size_t printed = (layout.negative ? 1 : 0) + layout.zeros + layout.length;
    layout.blanks = width > 0 && static_cast<size_t>(width) > printed ? static_cast<size_t>(width) - printed : 0;
}

char* put_layout(char* at, const DecimalLayout& layout)
{
    std::memset(at, ' ', layout.blanks);
    at += layout.blanks;
    if (layout.negative)
        *at++ = '-';
    std::memset(at, '0', layout.zeros);
    at += layout.zeros;
    std::memcpy(at, layout.first, layout.length);
    return at + layout.length;
}

} // namespace

char* put_decimal(char* at, int64_t value, int width, int digits)
{
    // What the lines print most: a count that fits its field, with no zeros
    // asked for in front, written straight into place.
    if (value >= 0 && digits <= 1 && width > 0 && width < static_cast<int>(std::size(powers_of_ten)) &&
        static_cast<uint64_t>(value) < powers_of_ten[width]) {
        // The test above bounds the value to `width` digits, so `first` cannot fall before `at`
        // and the blank count cannot go negative: 42 in width 5 leaves three blanks.
        char* const end = at + width;
        char* const first = write_digits(static_cast<uint64_t>(value), end);
        std::memset(at, ' ', static_cast<size_t>(first - at));
        return end;
    }
    DecimalLayout layout;
    lay_out(layout, value, width, digits);
    return put_layout(at, layout);
}

void append_decimal(std::string& text, int64_t value, int width, int digits)
{
    DecimalLayout layout;
    lay_out(layout, value, width, digits);
    // Kept as an offset, because resize may move the text.
    const size_t at = text.size();
    text.resize(at + layout.blanks + (layout.negative ? 1 : 0) + layout.zeros + layout.length);
    put_layout(text.data() + at, layout);
}

char* put_two_columns(char* at, int64_t value, int digits)
{
    if (value < 0 || value > 99)
        return put_decimal(at, value, 2, digits);
    if (value >= 10 || digits >= 2) {
        // 5 with `digits` 2 takes "05" from the table; with 1 it goes below and gets a blank
        // instead.
        std::memcpy(at, digit_pairs + value * 2, 2);
    } else {
        at[0] = ' ';
        at[1] = static_cast<char>('0' + value);
    }
    return at + 2;
}

char* put_entry_time(char* at, const FileTime& time)
{
    at = put_decimal(at, time.minutes, 3);
    at = put_text(at, " minutes, ");
    at = put_two_columns(at, time.seconds, 1);
    return put_text(at, " seconds.\n");
}

void append_entry_time(std::string& text, const FileTime& time)
{
    // Two numbers of at most 21 bytes and 20 bytes of fixed text. The length comes from the
    // returned end, as nothing terminates the buffer.
    char buffer[longest_entry_time];
    text.append(buffer, static_cast<size_t>(put_entry_time(buffer, time) - buffer));
}
