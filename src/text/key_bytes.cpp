// Telling one key's bytes from the next key's.
#include "text/key_bytes.h"

#include "text/utf8.h"

namespace {

constexpr unsigned char escape = 0x1b;

bool is_parameter_byte(unsigned char byte)
{
    return byte >= 0x30 && byte <= 0x3f;
}

bool is_intermediate_byte(unsigned char byte)
{
    return byte >= 0x20 && byte <= 0x2f;
}

bool is_final_byte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0x7e;
}

// Plain char may be signed; without the cast, bytes from 0x80 up could turn negative.
unsigned char byte_at(std::string_view key, size_t at)
{
    return static_cast<unsigned char>(key[at]);
}

bool escape_key_is_whole(std::string_view key)
{
    // A lone ESC may be a key by itself or begin a longer one, so it stays open.
    if (key.size() == 1)
        return false;
    // '[' is 0x5b, itself in the final byte range: without the size test, ESC [ would already
    // count as whole.
    if (key[1] == '[')
        return key.size() > 2 && is_final_byte(byte_at(key, key.size() - 1));
    if (key[1] == 'O')
        return key.size() == 3;
    return true;
}

bool escape_key_continues_with(std::string_view key, unsigned char byte)
{
    // Controls, DEL and bytes from 0x80 up start the next key instead.
    if (key.size() == 1)
        return byte >= 0x20 && byte <= 0x7e;
    if (key[1] == 'O')
        return true;
    // A control sequence: parameters may not follow an intermediate byte.
    const unsigned char last = byte_at(key, key.size() - 1);
    // At size 2 the last byte is '[', no parameter byte, so the first parameter needs its own
    // case: ESC [ 1 ; 5 C.
    if (is_parameter_byte(byte))
        return key.size() == 2 || is_parameter_byte(last);
    return is_intermediate_byte(byte) || is_final_byte(byte);
}

} // namespace

bool key_is_whole(std::string_view key)
{
    // Tested first, so it also ends a control sequence whose final byte never comes.
    if (key.size() >= longest_key)
        return true;
    const unsigned char lead = byte_at(key, 0);
    if (lead == escape)
        return escape_key_is_whole(key);
    const size_t length = utf8_sequence_length(lead);
    return length <= 1 || key.size() == length;
}

bool key_continues_with(std::string_view key, unsigned char byte)
{
    const unsigned char lead = byte_at(key, 0);
    if (lead == escape)
        return escape_key_continues_with(key, byte);
    return utf8_continues(lead, key.size(), byte);
}
