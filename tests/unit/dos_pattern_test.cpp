// DOS wildcard matching over host names that need not fit 8.3.
#include "dos/dos.h"
#include "startup/startup.h"

#include "argument_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MatchRow {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(MatchesDosPattern, BaseAndExtensionRules)
{
    static const MatchRow rows[] = {
        // Base and extension split at the last '.'; no '.' means no extension.
        {"*.TXT", "A.TXT", true},
        {"*.TXT", "TXT", false},
        {"README.*", "README", true},
        {"README.*", "README.TXT", true},
        {"*.GZ", "pkg.tar.gz", true},
        {"PKG.TAR.*", "pkg.tar.gz", true},
        // Characters after a '*' in its field are ignored.
        {"A*B.TXT", "ACC.TXT", true},
        {"*A.TXT", "B.TXT", true},
        // '?' takes one character or the end of the field, never two.
        {"A?.TXT", "A.TXT", true},
        {"A?.TXT", "AB.TXT", true},
        {"README.?", "README", true},
        {"??.TXT", "ABC.TXT", false},
        // Other characters must be themselves, and both fields end together.
        {"A.TXT", "B.TXT", false},
        {"READ.TXT", "README.TXT", false},
        {"README.TX", "README.TXT", false},
        // '*.*' is every name; '*', '*.' and 'A*' only names without an extension.
        {"*.*", "README", true},
        {"*", "README", true},
        {"*", "README.TXT", false},
        {"*.", "README", true},
        {"*.", "README.TXT", false},
        {"A*", "ABC", true},
        {"A*", "ABC.TXT", false},
        // Fields are not cut to 8 and 3.
        {"*.HTML", "index.html", true},
        {"*.HTML", "index.htm", false},
        {"LONGFILENAME.*", "longfile.c", false},
        {"ABCDEFGHX", "ABCDEFGH", false},
        // Case is ignored for ASCII letters only.
        {"README.TXT", "readme.txt", true},
        {"readme.txt", "README.TXT", true},
        {"A[.TXT", "a{.txt", false},
        {"\xC9T\xC9.TXT", "\xE9t\xE9.txt", false},
        {"\xC3\x89T\xC3\x89.TXT", "\xC3\xA9t\xC3\xA9.txt", false},
    };
    for (const MatchRow& row : rows) {
        SCOPED_TRACE(std::string(row.pattern) + " against " + row.name);
        EXPECT_EQ(matches_dos_pattern(row.pattern, row.name), row.matches);
    }
}

// A wildcard in a directory component is DOS's "path not found": the pattern
// stays as typed. The directory part "C:/" names the host's root, which always
// has entries that '*.*' would match, so a search that went ahead would show.
TEST(HoldsWildcard, FindsEitherWildcardAnywhereInTheBytes)
{
    struct Row {
        std::string text;
        bool holds;
    };
    const Row rows[] = {
        {"", false},           {"readme.txt", false},   {"*", true},
        {"?", true},           {"file0000001.tx?", true}, {std::string("a\0*", 3), true},
        {"dir/*.c", true},     {"\xe9t\xe9.txt", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(holds_wildcard(row.text), row.holds);
    }
}

TEST(ExpandArguments, WildcardInDirectoryComponentMatchesNothing)
{
    static const char* const patterns[] = {"C:/*\\*.*", "C:/*/*.*", "C:/*:*.*"};
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        const std::vector<std::string> typed = {"", pattern};
        EXPECT_EQ(texts_of(expand_arguments(typed)), typed);
    }
}

} // namespace

// The expansion walks a pattern's matches by their bits, a word of 64 at a
// time: each marked entry once, in order, none at or past the end.
TEST(MatchBits, NextMatchFindsEachMarkedEntryInOrder)
{
    MatchBits bits;
    bits.words.assign(4, 0);
    for (const size_t index : {0, 63, 64, 127, 130, 200})
        bits.words[index / 64] |= uint64_t{1} << (index % 64);
    std::vector<size_t> found;
    for (size_t index = next_match(bits, 0, 150); index < 150; index = next_match(bits, index + 1, 150))
        found.push_back(index);
    EXPECT_EQ(found, (std::vector<size_t>{0, 63, 64, 127, 130}));
    EXPECT_EQ(next_match(bits, 131, 256), 200u);
    EXPECT_EQ(next_match(bits, 201, 256), 256u);
    EXPECT_EQ(next_match(MatchBits{}, 0, 10), 10u);
}
