// UTF-8 decoding: well-formed sequences are one character, anything else one
// character per byte.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that decode_utf8 takes one character from a string at a given offset and reports its code
// point, its length in bytes and whether it was well formed. Each row of the table runs as a test
// of its own, and one more test starts past the beginning of the text. A malformed sequence yields
// its first byte as the code point with length 1.
struct DecodeRow {
    const char* name;
    std::string text;
    char32_t code_point;
    size_t length;
    bool well_formed;
};

class Utf8Decode : public testing::TestWithParam<DecodeRow> {};

TEST_P(Utf8Decode, TakesOneCharacter)
{
    const DecodeRow& row = GetParam();
    const Utf8Character got = decode_utf8(row.text, 0);
    EXPECT_EQ(got.code_point, row.code_point);
    EXPECT_EQ(got.length, row.length);
    EXPECT_EQ(got.well_formed, row.well_formed);
}

// Bytes after the character are not counted: the x in TwoBytes leaves the length at 2.
const DecodeRow decode_rows[] = {
    {"Ascii", "A", U'A', 1, true},
    {"TwoBytes", "\xc3\xa9x", U'\u00e9', 2, true},
    {"ThreeBytes", "\xe6\x97\xa5", U'\u65e5', 3, true},
    {"FourBytes", "\xf0\x9f\x98\x80", U'\U0001F600', 4, true},
    {"LargestCodePoint", "\xf4\x8f\xbf\xbf", U'\U0010FFFF', 4, true},
    {"LoneContinuation", "\x80", 0x80, 1, false},
    {"LoneLatin1Byte", "\xe9.txt", 0xE9, 1, false},
    {"OverlongTwoBytes", "\xc0\xaf", 0xC0, 1, false},
    {"OverlongThreeBytes", "\xe0\x80\xaf", 0xE0, 1, false},
    {"OverlongFourBytes", "\xf0\x8f\xbf\xbf", 0xF0, 1, false},
    {"Surrogate", "\xed\xa0\x80", 0xED, 1, false},
    {"PastLargestCodePoint", "\xf4\x90\x80\x80", 0xF4, 1, false},
    {"LeadF5", "\xf5\x80\x80\x80", 0xF5, 1, false},
    {"CutShortAtTheEnd", "\xe6\x97", 0xE6, 1, false},
    {"CutShortByAnAsciiByte", "\xe6\x97x", 0xE6, 1, false},
};

// The row's name becomes part of the test's name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, Utf8Decode, testing::ValuesIn(decode_rows),
                         [](const testing::TestParamInfo<DecodeRow>& info) { return info.param.name; });

TEST(Utf8Decode, StartsAtTheGivenOffset)
{
    const std::string text = "a\xc3\xa9";
    const Utf8Character got = decode_utf8(text, 1);
    EXPECT_EQ(got.code_point, U'\u00e9');
    EXPECT_EQ(got.length, 2u);
}

} // namespace
