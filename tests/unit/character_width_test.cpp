// Terminal columns of a character, by the C library's tables for C.UTF-8 even
// though the test runs in the "C" locale.
#include "platform/platform.h"

#include <gtest/gtest.h>

namespace {

struct WidthRow {
    const char* name;
    char32_t code_point;
    int width;
};

TEST(CharacterWidth, FollowsWcwidthUnderUtf8WhateverTheLocale)
{
    static const WidthRow rows[] = {
        {"ASCII letter", U'A', 1},
        {"Latin-1 letter", U'\u00fc', 1},
        {"East Asian wide", U'\u65e5', 2},
        {"katakana", U'\u30c6', 2},
        {"emoji", U'\U0001F600', 2},
        {"combining acute", U'\u0301', 0},
        {"zero-width space", U'\u200b', 0},
        {"C1 control NEL", U'\u0085', -1},
        {"C0 control", U'\u0001', -1},
        {"DEL", U'\u007f', -1},
    };
    for (const WidthRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(character_width(row.code_point), row.width);
    }
}

} // namespace
