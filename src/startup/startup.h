// Before the run: a command line split into arguments, and wildcard patterns
// replaced by the names of the entries they match (matched by the DOS rules of
// dos/dos.h).
#pragma once

#include <string>
#include <vector>

// Splits at runs of blanks and tabs. An argument that begins with '"' runs to the
// next '"', blanks included, and keeps both quotes; inside it \" stands for '"'.
// An unclosed quote runs to the end of the line. A closing quote always ends its
// argument.
std::vector<std::string> split_command_line(const std::string& line);

// Whether the expansion takes an unquoted argument as a pattern: it holds '*' or
// '?' and is not an option written with '/' ("/?" is the usage option; "-?" is
// a pattern like any other).
bool is_wildcard_pattern(const std::string& argument);

// The argument list the run receives: quoted arguments lose their quotes and are
// never expanded; a pattern is replaced by its matches, sorted by their bytes,
// or stays as typed when nothing matches. A pattern's directory part runs to the
// last '\', ':' or '/' before its first wildcard, a leading '/' being the root.
// Element 0 passes unchanged. If memory runs out, the arguments come back
// unexpanded.
//
// A match keeps the directory part as typed, so it may not name its entry when
// asked for as a host path: when `host_paths` is given and a pattern's directory
// part was found by its DOS reading, it is filled with one element for each
// argument returned, the host path of the entry a match stands for, or "" for
// an argument that names itself; when no pattern needed that, it is left empty.
std::vector<std::string> expand_arguments(const std::vector<std::string>& arguments,
                                          std::vector<std::string>* host_paths = nullptr);
