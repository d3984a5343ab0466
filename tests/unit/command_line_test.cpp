// Splitting the re-run's command line into its words.
#include "startup/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitRow {
    const char* name;
    std::string line;
    std::vector<std::string> arguments;
};

// A quote groups only where an argument starts: a"b c" splits at its blank into a"b and c", while
// "a b"c splits right after the closing quote into "a b" and c.
TEST(SplitCommandLine, BlanksTabsAndQuotes)
{
    // Expected texts keep their enclosing quotes. Inside quotes \" loses its backslash, so "say
    // \"hi\" now" gives "say "hi" now"; outside them a\"b keeps it.
    static const SplitRow rows[] = {
        {"empty line", "", {}},
        {"only blanks and tabs", " \t  \t", {}},
        {"one blank separates", "a b", {"a", "b"}},
        {"a tab separates", "a\tb", {"a", "b"}},
        {"runs of blanks and tabs make no empty arguments", "  a \t\t  b   ", {"a", "b"}},
        {"quoted text keeps its blanks, tabs and quotes", "\"a b\tc\" d", {"\"a b\tc\"", "d"}},
        {"empty quotes are an argument", "\"\" x", {"\"\"", "x"}},
        {"escaped quote stands for a quote and does not close", "\"say \\\"hi\\\" now\"", {"\"say \"hi\" now\""}},
        {"backslash before anything else stays", "\"a\\b c\"", {"\"a\\b c\""}},
        {"escaped quote outside quotes is plain text", "a\\\"b c", {"a\\\"b", "c"}},
        {"unclosed quote runs to the end with its quote", "x \"a b  c", {"x", "\"a b  c"}},
        {"closing quote directly followed by text starts a new argument", "\"a b\"c d", {"\"a b\"", "c", "d"}},
        {"a quote inside a plain argument groups nothing", "a\"b c\"", {"a\"b", "c\""}},
    };
    for (const SplitRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Whole vectors are compared, so a missing, extra or reordered argument fails too.
        EXPECT_EQ(split_command_line(row.line), row.arguments);
    }
}

} // namespace
