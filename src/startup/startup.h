// Before the run: a command line split into arguments, and wildcard patterns
// replaced by the names of the entries they match (matched by the DOS rules of
// dos/dos.h).
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Splits at runs of blanks and tabs. An argument that begins with '"' runs to the
// next '"', blanks included, and keeps both quotes; inside it \" stands for '"'.
// An unclosed quote runs to the end of the line. A closing quote always ends its
// argument.
std::vector<std::string> split_command_line(const std::string& command_line);

// Whether the expansion takes an unquoted argument as a pattern: it holds '*' or
// '?' and is not an option written with '/' ("/?" is the usage option; "-?" is
// a pattern like any other).
bool is_wildcard_pattern(const std::string& argument);

// What a few arguments carry besides their text, apart so that a list of a
// million names holds no more than their texts and a null each.
struct ArgumentExtra {
    // The host path the status is asked by when the text may not name the
    // entry: a match whose directory part was found by its DOS reading. ""
    // when the text itself is asked.
    std::string host_path;
    // Passed over without a word when it lists nothing: a directory a pattern
    // matched and a match holding '*' or '?' (no names typed), and a pattern
    // left as typed because the host refused to read its directory, which is
    // reported.
    bool silent_when_missed = false;
    // On the first match of a pattern none of whose matches can list: the
    // pattern as typed, which is told in the match's place.
    std::string unlisted_pattern;
    // A match whose name begins with "--": a name, not a word typed, so it is
    // never refused as an unknown option (it is ignored as the other '-' words).
    bool named_like_long_option = false;
};

// One argument on its way from the expansion to the listing.
struct Argument {
    // As typed (a quoted one without its quotes) or as a pattern's match. The run
    // turns the leading '/' of an option to '-' here, and the re-run passes the
    // text on so; names go on in the case they were typed.
    std::string text;
    std::unique_ptr<ArgumentExtra> extra; // null for most
};

// What the listing asks the host for.
inline const std::string& name_to_ask(const Argument& argument)
{
    return argument.extra != nullptr && !argument.extra->host_path.empty() ? argument.extra->host_path
                                                                            : argument.text;
}

inline bool silent_when_missed(const Argument& argument)
{
    return argument.extra != nullptr && argument.extra->silent_when_missed;
}

inline bool named_like_long_option(const Argument& argument)
{
    return argument.extra != nullptr && argument.extra->named_like_long_option;
}

// The argument list the run receives: quoted arguments lose their quotes and are
// never expanded; a pattern is replaced by its matches, sorted by their bytes,
// or stays as typed when nothing matches. A pattern's directory part runs to the
// last '\', ':' or '/' before its first wildcard, a leading '/' being the root.
// Element 0 passes unchanged. Running out of memory throws std::bad_alloc.
std::vector<Argument> expand_arguments(const std::vector<std::string>& arguments);

// Which of a directory's entries a pattern matched, a bit each: entry i is
// bit i % 64 of words[i / 64].
struct MatchBits {
    std::vector<uint64_t> words;
};
// The first entry at `from` or after it that `bits` marks; `end` when none
// is before it.
size_t next_match(const MatchBits& bits, size_t from, size_t end);

// Where the statuses of one pattern's matches were asked while their directory
// was read (read_directory): the `count` arguments from `first_argument` on,
// one for each entry `matched` marks, in the entries' order.
struct AskedMatches {
    size_t first_argument = 0;
    size_t count = 0;
    uint16_t read = 0;
    const std::vector<DirectoryEntry>* entries = nullptr;
    MatchBits matched;
};

// expand_arguments, asking for the matches' statuses while their directories
// are read unless a word typed makes the run list no status (the size table,
// help, the version) or pause for keys; `asked` says where they were asked.
// Good until the run's first key wait, after which a directory may be read
// anew.
std::vector<Argument> expand_arguments(const std::vector<std::string>& arguments, std::vector<AskedMatches>& asked);

// Where the argument at `argument` had its status asked while its directory
// was read; {} when it was not. `cursor` keeps the place between calls, which
// go through the arguments in order.
struct AskedCursor {
    size_t matches = 0; // the AskedMatches looked at
    size_t argument = 0;
    size_t entry = 0; // the entry of the argument at `argument`
    bool placed = false;
};
AskedAhead asked_ahead_at(const std::vector<AskedMatches>& asked, AskedCursor& cursor, size_t argument);
