// What the run tells on standard error about the words it reads otherwise
// than the user may have meant: an unknown word of the program's own "--"
// options, refused; any other '-' word the option table does not know, and a
// size read from its leading digits only, each told once and otherwise left
// as the run reads it.
#pragma once

#include "platform/platform.h"
#include "startup/startup.h"

#include <string>
#include <unordered_set>
#include <vector>

// Whether `argument` is a word of the "--" options, which only this program
// has: "--" and more after it. An unknown one is an error, not ignored.
bool is_long_option_word(const std::string& argument);

// The user's option word nearest the argument, spelt as the manual writes it
// ("--rtt=" for one that takes a value), or "" when none is near. Compared by
// the part before the first '=', in any case, by edit distance, a word that
// takes a value also by its start ("--frame8N1"); a word of fewer than three
// characters is near none.
std::string nearest_option_word(const std::string& argument);

// "ARGUMENT: unknown option", with "; did you mean WORD?" when one is near.
std::string unknown_option_message(const std::string& argument);

// For each word of arguments[1..] that begins with '-' and is no option, in
// order, once however often it stands: "ARGUMENT: not an option, ignored",
// with "; did you mean WORD?" when one is near.
std::vector<std::string> ignored_word_notices(const std::vector<Argument>& arguments);

// The names a listing has told of as listing nothing, each told once.
struct MissedNames {
    std::unordered_set<std::string> told;
};

// For a name the listing printed no line for, whose status the host did not
// refuse: "NAME: No such file or directory" when there is no such entry (a
// pattern that matched nothing among them), "NAME: Is a directory" for a
// directory typed as a name, each by the pattern instead for the first match
// of a pattern none of whose matches can list ("OLD*: Is a directory"); ""
// for an argument silent when missed (see ArgumentExtra) and for a name told
// of before.
std::string missed_name_notice(const Argument& argument, const FileStatus& status, MissedNames& missed);

// For each size word of arguments[1..] (one that begins with a digit) that
// holds more than its digits, in order: "WORD: read as N bytes", N being what
// the size table takes it for. A word past the largest size is not read at
// all and gets nothing here.
std::vector<std::string> partial_size_notices(const std::vector<Argument>& arguments);
