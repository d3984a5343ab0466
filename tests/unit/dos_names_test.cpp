// What DOS means by a name and a path: case, the components of a path, the
// trailing-dot reading and the spelling chosen among one directory's names.
#include "dos/dos.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(DosCase, AsciiLettersAloneFold)
{
    static const struct {
        const char* a;
        const char* b;
        bool same;
    } rows[] = {
        {"readme.txt", "README.TXT", true},
        {"Makefile", "mAKEFILE", true},
        {"a", "a", true},
        {"", "", true},
        // '@' and '`' sit next to 'A' and 'a', '[' and '{' next to 'Z' and 'z'.
        {"@", "`", false},
        {"[", "{", false},
        // Bytes past ASCII are never folded: 'é' in UTF-8 is not 'É'.
        {"\xc3\xa9", "\xc3\x89", false},
        {"abc", "ab", false},
        {"ab", "abc", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " / " + row.b);
        EXPECT_EQ(same_without_case(row.a, row.b), row.same);
        EXPECT_EQ(compare_without_case(row.a, row.b) == 0, row.same);
    }
    EXPECT_LT(compare_without_case("ab", "abc"), 0);
    EXPECT_GT(compare_without_case("B", "a"), 0);
    EXPECT_GT(compare_without_case("a\xff", "A\x01x"), 0); // bytes compare unsigned
    EXPECT_EQ(upper_cased("readme.txt -s \xc3\xa9z"), "README.TXT -S \xc3\xa9Z");
}

TEST(SplitDosPath, DriveSeparatorsAndComponents)
{
    static const struct {
        const char* name;
        bool from_root;
        std::vector<std::string> components;
        bool names_directory;
    } rows[] = {
        {"README.TXT", false, {"README.TXT"}, false},
        {"C:\\WORK\\A.TXT", true, {"WORK", "A.TXT"}, false},
        {"c:A.TXT", false, {"A.TXT"}, false},
        {"sub/readme.txt", false, {"sub", "readme.txt"}, false},
        {"sub\\x/y", false, {"sub", "x", "y"}, false},
        // Absolute host paths read the same way.
        {"/etc/passwd", true, {"etc", "passwd"}, false},
        {"/var/log/", true, {"var", "log"}, true},
        {"/", true, {}, true},
        {"\\\\", true, {}, true},
        {"a\\\\b//c", false, {"a", "b", "c"}, false},
        {"..\\README", false, {"..", "README"}, false},
        {".\\sub\\", false, {".", "sub"}, true},
        {"C:", false, {}, false},
        {"", false, {}, false},
        // Only a letter makes a drive; any other ':' is part of a name.
        {"1:x", false, {"1:x"}, false},
        {"ab:c", false, {"ab:c"}, false},
        {"C:C:x", false, {"C:x"}, false},
        // Trailing dots stay on every component for the lookup to weigh.
        {"SUB.\\INNER.TXT.", false, {"SUB.", "INNER.TXT."}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const DosPath path = split_dos_path(row.name);
        EXPECT_EQ(path.from_root, row.from_root);
        EXPECT_EQ(path.components, row.components);
        EXPECT_EQ(path.names_directory, row.names_directory);
    }
    EXPECT_TRUE(is_dot_or_dot_dot("."));
    EXPECT_TRUE(is_dot_or_dot_dot(".."));
    EXPECT_FALSE(is_dot_or_dot_dot("..."));
    EXPECT_FALSE(is_dot_or_dot_dot(".profile"));
}

TEST(TrailingDot, OnlyAComponentWhoseOneDotIsItsLastMayLoseIt)
{
    static const struct {
        const char* component;
        const char* without;
        std::vector<std::string_view> unread_tries;
    } rows[] = {
        {"README.", "README", {"README.", "README"}},
        {"SUB.", "SUB", {"SUB.", "SUB"}},
        {"a.", "a", {"a.", "a"}},
        // Another '.' keeps the trailing one: these name only an entry called so.
        {"INNER.TXT.", "", {"INNER.TXT."}},
        {"DOT.D.", "", {"DOT.D."}},
        {"X..", "", {"X.."}},
        {".profile.", "", {".profile."}},
        {".", "", {"."}},
        {"README", "", {"README"}},
        {"READ.ME", "", {"READ.ME"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.component);
        EXPECT_EQ(without_final_dot(row.component), row.without);
        EXPECT_EQ(spellings_to_try_unread(row.component), row.unread_tries);
    }
}

// A directory's names in byte order, as the host might hold them.
const std::vector<std::string_view> directory_names = {
    "DOT.D", "DUP", "Dup", "INNER.TXT", "Makefile", "README", "X.", "makefile", "old.", "readme.", "sub",
};

TEST(ChooseSpelling, ExactThenWithoutCaseThenWithoutTheFinalDot)
{
    static const struct {
        const char* component;
        const char* chosen; // "" for none
    } rows[] = {
        {"Makefile", "Makefile"},
        {"makefile", "makefile"},
        // Of several that equal it without case, the first in byte order.
        {"MAKEFILE", "Makefile"},
        {"dup", "DUP"},
        {"Dup", "Dup"},
        {"inner.txt", "INNER.TXT"},
        // A final '.' that may go: the name with it first, in either case.
        {"old.", "old."},
        {"OLD.", "old."},
        {"README.", "readme."},
        {"SUB.", "sub"},
        {"sub.", "sub"},
        // A '.' elsewhere keeps the final one, which no entry ends in here.
        {"INNER.TXT.", ""},
        {"DOT.D.", ""},
        {"X..", ""},
        {"X.", "X."},
        {"x", ""},
        {"SUB..", ""},
        {"missing", ""},
        {"", ""},
    };
    const NameIndex index = index_names(directory_names);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.component);
        const size_t position = choose_spelling(index, row.component);
        EXPECT_EQ(position == no_spelling ? std::string_view() : index.names[position], row.chosen);
    }
}

TEST(ChooseSpelling, ExactNameWinsOverTheOneWithoutTheDot)
{
    // The host holds both README and README.: the name as typed is the one meant.
    const NameIndex both = index_names({"README", "README."});
    EXPECT_EQ(choose_spelling(both, "README."), 1U);
    EXPECT_EQ(choose_spelling(both, "README"), 0U);
    const NameIndex none = index_names({});
    EXPECT_EQ(choose_spelling(none, "README."), no_spelling);
}

} // namespace
