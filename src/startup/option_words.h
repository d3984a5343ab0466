// The words the program takes as options, each with its help. The start-up
// reads them so that it never expands an option such as "/?" as a pattern, the
// driver to apply them and to build --help from them, and the tests to check
// the manual page and the completions: one list, so none of them can disagree
// on what an option is.
#pragma once

#include "estimate/estimate.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class OptionMeaning : unsigned char {
    version,
    help,
    usage,
    protocol,
    baud,
    pause,
    summary,
    rerun,
    size_mode,
    baud_number,
    round_trip,
    framing,
    packet_length,
    window,
    prefixing,
    compare
};

// Where --help shows a word.
enum class HelpPlace : unsigned char {
    own_line,        // a line of its own: the word in the option column, then its help
    beside_previous, // after the word before it, on that word's line and under its help
    in_list,         // an item of the line its list heading starts: the word, then its help as a note
    named_elsewhere, // for users, but with no line of its own (another word's help may name it); its help
                     // describes it where the word is offered alone, as a shell's completion does
    internal,        // not for users: left out of the help and of the completions
};

struct OptionWord {
    std::string_view text; // with its '-', in lower case; for a word that takes a value, the text before its '='
    OptionMeaning meaning;
    HelpPlace place;
    std::string_view list; // in_list: the heading of the list's line
    // What --help says of it; for a protocol word, what follows the protocol's name.
    std::string_view help;
    Protocol protocol = Protocol::xmodem; // the protocol a protocol word chooses
    int32_t baud = 0;                     // the speed a speed word chooses
    // For a word that takes its value after '=': what the help calls the value,
    // and what a malformed value is told is expected. Both "" for other words.
    std::string_view value_name = "";
    std::string_view value_rule = "";
};

inline constexpr std::string_view protocol_list = "Protocol:";
inline constexpr std::string_view speed_list = "Speed in baud:";

constexpr OptionWord plain_word(std::string_view text, OptionMeaning meaning, HelpPlace place,
                                std::string_view help = "")
{
    return {text, meaning, place, "", help};
}

constexpr OptionWord protocol_word(std::string_view text, Protocol protocol, std::string_view note = "")
{
    return {text, OptionMeaning::protocol, HelpPlace::in_list, protocol_list, note, protocol};
}

constexpr OptionWord speed_word(std::string_view text, int32_t baud, std::string_view note = "")
{
    return {text, OptionMeaning::baud, HelpPlace::in_list, speed_list, note, Protocol::xmodem, baud};
}

constexpr OptionWord value_word(std::string_view text, OptionMeaning meaning, std::string_view value_name,
                                std::string_view value_rule, std::string_view help)
{
    return {text, meaning, HelpPlace::own_line, "", help, Protocol::xmodem, 0, value_name, value_rule};
}

// In the order --help shows them. No two words are equal but for case, so a
// lookup finds the same word in any order.
inline constexpr OptionWord option_word_list[] = {
    protocol_word("-x", Protocol::xmodem, "(the default)"),
    protocol_word("-r", Protocol::rxmodem),
    protocol_word("-t", Protocol::telink),
    protocol_word("-y", Protocol::ymodem),
    protocol_word("-k", Protocol::kermit),
    protocol_word("-z", Protocol::zmodem),
    protocol_word("-x1k", Protocol::xmodem_1k),
    speed_word("-300", 300),
    speed_word("-1200", 1200, "(the default)"),
    speed_word("-2400", 2400),
    speed_word("-4800", 4800),
    speed_word("-9600", 9600),
    speed_word("-19200", 19200),
    speed_word("-38400", 38400),
    speed_word("-57600", 57600),
    speed_word("-115200", 115200),
    speed_word("-230400", 230400),
    speed_word("-460800", 460800),
    speed_word("-921600", 921600),
    value_word("--baud", OptionMeaning::baud_number, "N", "a whole number of baud from 50 to 16000000",
               "any speed, 50 to 16000000; of all speeds the leftmost wins"),
    plain_word("-s", OptionMeaning::summary, HelpPlace::own_line,
               "end with the number of files, their total size and transmit time"),
    plain_word("-p", OptionMeaning::pause, HelpPlace::own_line, "pause for a key after every 23 names"),
    plain_word("-size", OptionMeaning::size_mode, HelpPlace::own_line,
               "read the words as byte counts, by their leading digits (16M is 16)"),
    value_word("--rtt", OptionMeaning::round_trip, "MS",
               "a round trip of 0 to 60000 milliseconds with at most three decimals",
               "estimate from the line: its round trip in ms, 0 to 60000"),
    value_word("--frame", OptionMeaning::framing, "DPS",
               "data bits 7 or 8, parity N, E, O, M or S, stop bits 1 or 2 (such as 8N1)",
               "estimate from the line: its framing, 8N1 (default), 7E1..."),
    value_word("--packet", OptionMeaning::packet_length, "N", "a whole number of characters from 20 to 9024",
               "Kermit: the longest packet the receiver takes, 20 to 9024"),
    value_word("--window", OptionMeaning::window, "N", "a whole number of slots from 1 to 31",
               "Kermit: packets sent ahead, 1 to 31 (1 waits for each)"),
    value_word("--prefixing", OptionMeaning::prefixing, "SET", "all, cautious or minimal",
               "Kermit: control prefixing, all (default), cautious, minimal"),
    value_word("--compare", OptionMeaning::compare, "SPEEDS",
               "up to five speeds of 50 to 16000000 baud, separated by commas (such as 2400,115200)",
               "end with every protocol's total, at SPEEDS or the run's"),
    plain_word("-v", OptionMeaning::version, HelpPlace::own_line, "print the version banner (also --version)"),
    plain_word("--version", OptionMeaning::version, HelpPlace::named_elsewhere, "print the version banner"),
    plain_word("-h", OptionMeaning::usage, HelpPlace::own_line, "print only the two usage lines"),
    plain_word("-?", OptionMeaning::usage, HelpPlace::beside_previous),
    plain_word("--help", OptionMeaning::help, HelpPlace::named_elsewhere,
               "print the usage lines and what each option does"),
    plain_word("-recurse", OptionMeaning::rerun, HelpPlace::internal),
};

// What the help says of a word: its help, behind the protocol's name for a
// protocol word ("Xmodem (the default)").
std::string help_of(const OptionWord& word);

// Whether the word takes its value after an '=' ("--rtt=16"). Such a word has
// no '/' form.
inline bool takes_value(const OptionWord& word)
{
    return !word.value_name.empty();
}

// The word `argument` is, without regard to the case of A to Z: compared as a
// whole with a word that takes no value, and by its text up to its first '='
// (all of it when it has none) with one that takes a value. nullptr when it is
// none. A leading '/' is not read as '-' here.
const OptionWord* find_option_word(std::string_view argument);

// Whether an argument that begins with '/' is an option: with that '/' read as
// '-', it is one of the words that take no value. Every other such argument is
// an absolute path.
bool slash_starts_option(std::string_view argument);
