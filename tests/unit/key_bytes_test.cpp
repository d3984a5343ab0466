// Where a key ends in what a terminal sends: one UTF-8 character, one ECMA-48
// escape sequence, or one byte.
#include "text/key_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The length of the key at the start of `bytes`, all of which have arrived.
size_t first_key_length(const std::string& bytes)
{
    // A key takes at least one byte, so a byte that nothing can follow still gives 1. An empty
    // string would give 1 too; no row has one.
    size_t length = 1;
    // The prefix grows by one byte until it is whole, the bytes run out or the next byte cannot
    // belong to it. For "\x1b[Ax" it stops at 3, leaving the x. The cast keeps bytes from 0x80 up
    // from turning negative where char is signed.
    while (length < bytes.size() && !key_is_whole(std::string_view(bytes).substr(0, length)) &&
           key_continues_with(std::string_view(bytes).substr(0, length), static_cast<unsigned char>(bytes[length])))
        ++length;
    return length;
}

struct KeyRow {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::string bytes;
    size_t key_length;
};

class KeyBytes : public testing::TestWithParam<KeyRow> {};

TEST_P(KeyBytes, FirstKeyEndsWhereItsSequenceDoes)
{
    const KeyRow& row = GetParam();
    EXPECT_EQ(first_key_length(row.bytes), row.key_length);
}

// The trailing x marks the start of the next key. It is not a hex digit, so it also ends a \x
// escape before it; a letter from a to f would be read into the escape.
const KeyRow key_rows[] = {
    {"Letters", "ab", 1},
    {"LoneEscape", "\x1b", 1},
    {"EscapeThenEscape", "\x1b\x1b", 1},
    {"EscapeThenControlByte", "\x1b\x01", 1},
    {"EscapeThenDelete", "\x1b\x7f", 1},
    {"EscapeThenCharacter", "\x1b\xc3\xa9", 1},
    {"AltWithALetter", "\x1bxy", 2},
    {"AltWithABlank", "\x1b x", 2},
    {"AltWithATilde", "\x1b~x", 2},
    {"ArrowKey", "\x1b[Ax", 3},
    {"FunctionKey", "\x1b[15~x", 5},
    {"ParametersThenIntermediate", "\x1b[1;5 qx", 7},
    {"PrivateParameter", "\x1b[?25hx", 6},
    {"ParameterAfterIntermediate", "\x1b[ 1q", 3},
    {"SequenceCutByAControlByte", "\x1b[1\x01", 3},
    {"SequenceCutAfterTheBracket", "\x1b[\xc3\xa9", 2},
    {"EndlessParameters", "\x1b[" + std::string(100, '1'), longest_key},
    {"SingleShiftThree", "\x1bOPx", 3},
    {"SingleShiftThreeTakesAnyByte", "\x1bO\x01x", 3},
    {"TwoByteCharacter", "\xc3\xa9x", 2},
    {"ThreeByteCharacter", "\xe6\x97\xa5x", 3},
    {"FourByteCharacter", "\xf0\x9f\x98\x80x", 4},
    {"LeadThenLetter", "\xc3x", 1},
    {"CharacterCutShort", "\xe2\x82x", 2},
    {"LoneContinuationByte", "\x80\x80", 1},
    {"OverlongLead", "\xc0\xaf", 1},
    {"SurrogateSecondByte", "\xed\xa0\x80", 1},
    {"PastLargestCodePoint", "\xf4\x90\x80\x80", 1},
};

INSTANTIATE_TEST_SUITE_P(Rows, KeyBytes, testing::ValuesIn(key_rows),
                         [](const testing::TestParamInfo<KeyRow>& info) { return info.param.name; });

} // namespace
