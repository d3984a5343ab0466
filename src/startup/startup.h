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
};

// One argument on its way from the expansion to the listing.
struct Argument {
    // As typed (a quoted one without its quotes) or as a pattern's match. The run
    // turns the leading '/' of an option to '-' here, and the re-run passes the
    // text on so; names go on in the case they were typed.
    std::string text;
    std::unique_ptr<ArgumentExtra> extra; // null for most
    // Where a pattern's match had its status asked while the directory was
    // read (AskedAhead), 0 and 0 when it was not.
    uint16_t asked_read = 0;
    uint32_t read_position = 0;
};

inline AskedAhead asked_ahead_of(const Argument& argument)
{
    return {argument.read_position, argument.asked_read};
}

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

// The argument list the run receives: quoted arguments lose their quotes and are
// never expanded; a pattern is replaced by its matches, sorted by their bytes,
// or stays as typed when nothing matches. A pattern's directory part runs to the
// last '\', ':' or '/' before its first wildcard, a leading '/' being the root.
// Element 0 passes unchanged. Running out of memory throws std::bad_alloc.
std::vector<Argument> expand_arguments(const std::vector<std::string>& arguments);
