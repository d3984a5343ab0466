// What DOS means by a name, a path and a pattern, as plain rules over plain
// values. Nothing here asks the host: the platform layer reads directories and
// calls these rules to choose what to ask for, and the start-up matches patterns
// with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// DOS case: ASCII letters fold to capitals, every other byte is itself. Inline,
// since every comparison of names without case calls it for each byte.
constexpr char fold_case(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper_cased(std::string text);
// The same into a string the caller keeps, whose room is reused from one name
// to the next.
void upper_case_into(std::string& folded, std::string_view text);
// Below, equal or above zero as `a` sorts before, with or after `b` byte by byte
// once both are folded.
int compare_without_case(std::string_view a, std::string_view b);
bool same_without_case(std::string_view a, std::string_view b);

// Where the directory part of a name ends and its last component begins: after
// the last '\', ':' (a drive's) or '/'.
constexpr bool ends_directory_part(char c)
{
    return c == '\\' || c == ':' || c == '/';
}

// A name read as a DOS path: a leading drive ("C:") is dropped, '\' and '/' both
// separate, and runs of separators count as one.
struct DosPath {
    bool from_root = false;              // began with a separator (after the drive)
    std::vector<std::string> components; // never empty strings; "." and ".." kept
    bool names_directory = false;        // ended with a separator
};

DosPath split_dos_path(std::string_view name);

// "." and "..": the same in every directory, passed on as they are.
bool is_dot_or_dot_dot(std::string_view component);

// A component whose only '.' is its last character ("README.", "SUB.") may also
// stand for the entry without that '.'; the name without it, or "" when the
// component is not such a one ("INNER.TXT.", "X..", ".").
std::string_view without_final_dot(std::string_view component);

// One directory's names as a lookup needs them: `names` in byte order, and their
// positions ordered by their folded names, ties in byte order.
struct NameIndex {
    std::vector<std::string_view> names;
    std::vector<uint32_t> without_case;
};

NameIndex index_names(std::vector<std::string_view> names_in_byte_order);

constexpr size_t no_spelling = static_cast<size_t>(-1);

// The position in `index.names` of the entry `component` stands for, or
// no_spelling. Tried in order: the component exactly; the first name in byte
// order that equals it without case; then, for a component with a final '.'
// that may go, the same two without that '.'.
size_t choose_spelling(const NameIndex& index, std::string_view component);

// What to ask the host for, in order, in a directory that can be searched but
// not read: the component exactly, then without a final '.' that may go.
std::vector<std::string_view> spellings_to_try_unread(std::string_view component);

// Whether `text` holds a wildcard, '*' or '?': one pass over its bytes, where
// find_first_of would search the set once for every byte.
bool holds_wildcard(std::string_view text);

// DOS matching of one name against the file part of a pattern, ASCII letters
// without case. Base and extension (split at the last '.') are matched apart:
// '*' matches the rest of its field, '?' one character or the field's end.
// Fields are not cut to 8 and 3, so a longer pattern names a longer name.
bool matches_dos_pattern(std::string_view pattern, std::string_view name);
