// The words the program takes as options, each with its help. The start-up
// reads them so that it never expands an option such as "/?" as a pattern, the
// driver to apply them and to build --help from them, and the tests to check
// the manual page and the completions: one list, so none of them can disagree
// on what an option is.
#pragma once

#include "estimate/estimate.h"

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
    round_trip,
    framing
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
    int value;                   // the protocol's code or the baud rate; 0 for the others
    std::string_view value_name; // for a word that takes its value after '=', what the help calls it; else ""
    HelpPlace place;
    std::string_view list; // in_list: the heading of the list's line
    std::string_view help;
};

inline constexpr std::string_view protocol_list = "Protocol:";
inline constexpr std::string_view speed_list = "Speed in baud:";

// In the order --help shows them. No two words are equal but for case, so a
// lookup finds the same word in any order.
inline constexpr OptionWord option_word_list[] = {
    {"-x", OptionMeaning::protocol, static_cast<int>(Protocol::xmodem), "", HelpPlace::in_list, protocol_list,
     "Xmodem (the default)"},
    {"-r", OptionMeaning::protocol, static_cast<int>(Protocol::rxmodem), "", HelpPlace::in_list, protocol_list,
     "Rxmodem"},
    {"-t", OptionMeaning::protocol, static_cast<int>(Protocol::telink), "", HelpPlace::in_list, protocol_list,
     "Telink"},
    {"-y", OptionMeaning::protocol, static_cast<int>(Protocol::ymodem), "", HelpPlace::in_list, protocol_list,
     "Ymodem"},
    {"-k", OptionMeaning::protocol, static_cast<int>(Protocol::kermit), "", HelpPlace::in_list, protocol_list,
     "Kermit"},
    {"-300", OptionMeaning::baud, 300, "", HelpPlace::in_list, speed_list, ""},
    {"-1200", OptionMeaning::baud, 1200, "", HelpPlace::in_list, speed_list, "(the default)"},
    {"-2400", OptionMeaning::baud, 2400, "", HelpPlace::in_list, speed_list, ""},
    {"-4800", OptionMeaning::baud, 4800, "", HelpPlace::in_list, speed_list, ""},
    {"-9600", OptionMeaning::baud, 9600, "", HelpPlace::in_list, speed_list, ""},
    {"-19200", OptionMeaning::baud, 19200, "", HelpPlace::in_list, speed_list, ""},
    {"-38400", OptionMeaning::baud, 38400, "", HelpPlace::in_list, speed_list, ""},
    {"-57600", OptionMeaning::baud, 57600, "", HelpPlace::in_list, speed_list, ""},
    {"-115200", OptionMeaning::baud, 115200, "", HelpPlace::in_list, speed_list, ""},
    {"-230400", OptionMeaning::baud, 230400, "", HelpPlace::in_list, speed_list, ""},
    {"-460800", OptionMeaning::baud, 460800, "", HelpPlace::in_list, speed_list, ""},
    {"-921600", OptionMeaning::baud, 921600, "", HelpPlace::in_list, speed_list, ""},
    {"-s", OptionMeaning::summary, 0, "", HelpPlace::own_line, "",
     "end with the number of files, their total size and transmit time"},
    {"-p", OptionMeaning::pause, 0, "", HelpPlace::own_line, "", "pause for a key after every 23 names"},
    {"-size", OptionMeaning::size_mode, 0, "", HelpPlace::own_line, "",
     "read the words as byte counts, by their leading digits (16M is 16)"},
    {"--rtt", OptionMeaning::round_trip, 0, "MS", HelpPlace::own_line, "",
     "estimate from the line: its round trip in ms, 0 to 60000"},
    {"--frame", OptionMeaning::framing, 0, "DPS", HelpPlace::own_line, "",
     "estimate from the line: its framing, 8N1 (the default), 7E1..."},
    {"-v", OptionMeaning::version, 0, "", HelpPlace::own_line, "", "print the version banner (also --version)"},
    {"--version", OptionMeaning::version, 0, "", HelpPlace::named_elsewhere, "", "print the version banner"},
    {"-h", OptionMeaning::usage, 0, "", HelpPlace::own_line, "", "print only the two usage lines"},
    {"-?", OptionMeaning::usage, 0, "", HelpPlace::beside_previous, "", ""},
    {"--help", OptionMeaning::help, 0, "", HelpPlace::named_elsewhere, "", "print the usage lines and what each option does"},
    {"-recurse", OptionMeaning::rerun, 0, "", HelpPlace::internal, "", ""},
};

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
