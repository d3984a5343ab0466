// The reports' own formatting: a line is built by appending its fields to the
// output's text, with exactly the one numeric conversion the reports print.
#pragma once

#include "estimate/estimate.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Appends `value` in decimal as printf's "%*.*" PRId64 prints it with `width` and
// `digits`: a '-' when negative, at least `digits` digits (zeros in front), and
// blanks in front up to `width` characters. Nothing is cut when the number is
// wider than `width`. `digits` is at least 1.
void append_decimal(std::string& text, int64_t value, int width = 0, int digits = 1);

// Appends an entry's time as both the listing and the size table end their
// lines: "%3ld minutes, %2ld seconds.\n".
void append_entry_time(std::string& text, const FileTime& time);

// The same written at `at`, for a line composed in a buffer of its own and
// appended to the output at once; returns the end of what was written. With
// `width` and `digits` at most longest_decimal, at most longest_decimal + 1
// bytes are written.
constexpr size_t longest_decimal = 20;
char* put_decimal(char* at, int64_t value, int width = 0, int digits = 1);
inline char* put_text(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}
// put_decimal with `width` 2 and `digits` 1 or 2, as the dates, the clock
// times and the seconds of the reports are printed: a value of 0 to 99 is
// taken whole from a table of digit pairs, any other is left to put_decimal.
char* put_two_columns(char* at, int64_t value, int digits);
// At most longest_entry_time bytes.
constexpr size_t longest_entry_time = 2 * (longest_decimal + 1) + 20;
char* put_entry_time(char* at, const FileTime& time);
