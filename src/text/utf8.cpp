// Decoding one UTF-8 character at a time.
#include "text/utf8.h"

size_t utf8_sequence_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only spell values below 0x80, which one byte
    // already holds.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool utf8_continues(unsigned char lead, size_t position, unsigned char byte)
{
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (position == 1) {
        if (lead == 0xE0)
            low = 0xA0; // below is an overlong form
        else if (lead == 0xED)
            high = 0x9F; // above are the surrogates
        else if (lead == 0xF0)
            low = 0x90; // below is an overlong form
        else if (lead == 0xF4)
            high = 0x8F; // above is past U+10FFFF
    }
    return byte >= low && byte <= high;
}

Utf8Character decode_utf8(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // Every failure takes just one byte, so a caller stepping by length looks at the bytes after a
    // bad lead afresh.
    Utf8Character stray{lead, 1, false};
    const size_t length = utf8_sequence_length(lead);
    if (length == 0)
        return stray;
    if (length == 1)
        return {lead, 1, true};
    // Subtracting cannot wrap while `at` is inside `text`, and this keeps the loop from reading
    // past the end.
    if (text.size() - at < length)
        return stray;
    // The mask drops the lead's length bits: for E2 82 AC it is 0x0F, giving 0x2, then 0x82, then
    // 0x20AC.
    char32_t code_point = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!utf8_continues(lead, i, byte))
            return stray;
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    return {code_point, length, true};
}
