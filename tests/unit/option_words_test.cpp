// Which arguments are options, as the start-up and the driver both read them.
#include "dos/dos.h"
#include "startup/option_words.h"
#include "startup/startup.h"

#include "argument_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct WordRow {
    const char* argument;
    bool option;
};

TEST(OptionWords, LeadingSlashStartsAnOptionOnlyForAnOptionWord)
{
    static const WordRow rows[] = {
        {"/S", true},
        {"/k", true},
        {"/2400", true},
        {"/SIZE", true},
        {"/h", true},
        {"/?", true},
        {"/recurse", true},
        {"/-rtt=5", false},
        {"/-frame=8N1", false},
        {"/-help", true},
        {"/", false},
        {"/etc/passwd", false},
        {"/s/", false},
        {"/summary", false},
        {"/600", false},
        {"//s", false},
        {"/*.TXT", false},
        {"-s", false}, // begins with no '/'
        {"", false},
    };
    for (const WordRow& row : rows) {
        SCOPED_TRACE(row.argument);
        EXPECT_EQ(slash_starts_option(row.argument), row.option);
    }
}

// A word that takes a value is found by its text up to the '=', and has no
// '/' form; every other word only whole.
TEST(OptionWords, EachWordIsFoundWithoutCaseAndOnlyWhole)
{
    for (const OptionWord& word : option_word_list) {
        const std::string text(word.text);
        SCOPED_TRACE(text);
        std::string upper = text;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
        EXPECT_EQ(find_option_word(text), &word);
        EXPECT_EQ(find_option_word(upper), &word);
        EXPECT_EQ(find_option_word(text + "x"), nullptr);
        EXPECT_EQ(find_option_word(text.substr(0, text.size() - 1)), nullptr);
        EXPECT_EQ(find_option_word(text + "=5"), takes_value(word) ? &word : nullptr);
        EXPECT_EQ(find_option_word(upper + "=x=y"), takes_value(word) ? &word : nullptr);
        EXPECT_EQ(slash_starts_option(std::string("/").append(text, 1)), !takes_value(word));
    }
}

TEST(OptionWords, NoTwoWordsAreEqualButForCase)
{
    for (const OptionWord& word : option_word_list) {
        SCOPED_TRACE(std::string(word.text));
        for (const OptionWord& other : option_word_list)
            EXPECT_EQ(same_without_case(word.text, other.text), &word == &other);
    }
}

struct PatternRow {
    const char* argument;
    bool pattern;
};

// "/?" would otherwise be searched for in the root, where a one-character
// entry would take the usage option's place.
TEST(IsWildcardPattern, SlashOptionIsNeverAPattern)
{
    static const PatternRow rows[] = {
        {"/?", false},
        {"/S", false},
        {"-?", true},
        {"*.TXT", true},
        {"/*.TXT", true},
        {"/?x", true},
        {"/var/log/*.LOG", true},
        {"/etc/passwd", false},
        {"README", false},
    };
    for (const PatternRow& row : rows) {
        SCOPED_TRACE(row.argument);
        EXPECT_EQ(is_wildcard_pattern(row.argument), row.pattern);
    }
}

TEST(ExpandArguments, SlashQuestionMarkReachesTheRunUnchanged)
{
    const std::vector<std::string> typed = {"/usr/bin/xfertime", "/?", "\"/?\""};
    const std::vector<std::string> expected = {"/usr/bin/xfertime", "/?", "/?"};
    EXPECT_EQ(texts_of(expand_arguments(typed)), expected);
}

// Every Linux root holds /proc; '*' matches names without an extension, and a
// match is the root's '/' followed by the entry's name.
TEST(ExpandArguments, LeadingSlashOfAPatternIsTheRoot)
{
    const std::vector<std::string> expanded = texts_of(expand_arguments({"", "/*"}));
    ASSERT_GE(expanded.size(), 2u);
    EXPECT_NE(std::find(expanded.begin(), expanded.end(), "/proc"), expanded.end());
    for (size_t i = 1; i < expanded.size(); ++i) {
        SCOPED_TRACE(expanded[i]);
        EXPECT_EQ(expanded[i].rfind('/'), 0u);
        EXPECT_GT(expanded[i].size(), 1u);
    }
}

} // namespace
