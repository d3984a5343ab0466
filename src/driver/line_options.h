// What the option pass needs of the words that take a value beyond their
// readers (driver.h): the value, and the messages that refuse one.
#pragma once

#include "startup/option_words.h"

#include <string>

// The text after the argument's first '=', or "" when it has none (which no
// value reads as).
std::string line_option_value(const std::string& argument);

// "ARGUMENT: expected --rtt=MS, " and the word's rule for its value.
std::string malformed_value_message(const OptionWord& word, const std::string& argument);

// For one of Kermit's options with another protocol: "ARGUMENT: only Kermit
// (-k) takes a window", a packet length or prefixing as the word is.
std::string kermit_only_message(const OptionWord& word, const std::string& argument);

// For a framing of 7 data bits with a protocol that runs over 8 only: the
// protocols that carry 7 (with the word that chooses each) and those that do not.
std::string seven_data_bits_message(const std::string& argument);
