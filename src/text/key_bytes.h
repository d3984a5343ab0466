// Where one key ends in the bytes a terminal sends: a key is one UTF-8
// character or one ECMA-48 escape sequence, else a single byte. Pure logic over
// the bytes read so far; the waiting for them is the caller's.
#pragma once

#include <cstddef>
#include <string_view>

// A sequence this long is taken as whole, so that garbled input cannot hold a
// key open.
constexpr size_t longest_key = 64;

// Whether `key` (its bytes so far, at least one) can take no further byte: a
// lone byte that begins no longer key, a character or sequence that is complete,
// or longest_key bytes.
bool key_is_whole(std::string_view key);

// Whether `byte` is the next byte of `key`, which is not whole. A byte that is
// not belongs to the key after it.
//
// After ESC: '[' begins a control sequence (parameter bytes 0x30-0x3F, then
// intermediate bytes 0x20-0x2F, then one final byte 0x40-0x7E), 'O' begins SS3
// (one byte follows), and any other byte from 0x20 to 0x7E completes the key,
// as a terminal sends Alt with a key. After a UTF-8 lead byte: the bytes that
// continue a well-formed sequence.
bool key_continues_with(std::string_view key, unsigned char byte);
