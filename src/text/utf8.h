// UTF-8 as RFC 3629 defines it: a character is a well-formed sequence of one to
// four bytes (no overlong form, no surrogate, nothing above U+10FFFF); any byte
// that does not begin or continue such a sequence is a character of its own.
// Pure logic: no locale, no host.
#pragma once

#include <cstddef>
#include <string_view>

struct Utf8Character {
    char32_t code_point = 0; // the byte's own value when not well formed
    size_t length = 1;       // bytes taken, 1 to 4
    bool well_formed = false;
};

// The number of bytes a sequence that begins with `lead` has, or 0 when `lead`
// cannot begin one (a continuation byte, 0xC0, 0xC1, 0xF5 to 0xFF).
size_t utf8_sequence_length(unsigned char lead);

// Whether `byte` may stand at `position` (1 to 3) of a sequence that begins
// with `lead`. The second byte's range depends on the lead, which is how
// overlong forms, surrogates and values past U+10FFFF are refused.
bool utf8_continues(unsigned char lead, size_t position, unsigned char byte);

// The character that begins at `at` (which must be inside `text`).
Utf8Character decode_utf8(std::string_view text, size_t at);
