// How near two words are, for telling a user which word a typo meant.
#pragma once

#include <cstddef>
#include <string_view>

// The fewest single-byte edits that turn `from` into `to`: a byte put in,
// taken out or replaced, or two neighbouring bytes swapped (each byte edited
// at most once). Bytes are compared as they are; fold the case first where it
// does not count.
size_t edit_distance(std::string_view from, std::string_view to);
