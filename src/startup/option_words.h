// The words the program takes as options. The start-up reads them so that it
// never expands an option such as "/?" as a pattern, the driver to apply them:
// one list, so the two cannot disagree on what an option is.
#pragma once

#include "estimate/estimate.h"

#include <string_view>

enum class OptionMeaning : unsigned char { version, help, usage, protocol, baud, pause, summary, rerun, size_mode };

struct OptionWord {
    std::string_view text; // with its '-', in lower case
    OptionMeaning meaning;
    int value; // the protocol's code or the baud rate; 0 for the others
};

// In the order they are tried. Words are whole: a near miss matches none.
inline constexpr OptionWord option_word_list[] = {
    {"-v", OptionMeaning::version, 0},
    {"--version", OptionMeaning::version, 0},
    {"-k", OptionMeaning::protocol, static_cast<int>(Protocol::kermit)},
    {"-r", OptionMeaning::protocol, static_cast<int>(Protocol::rxmodem)},
    {"-t", OptionMeaning::protocol, static_cast<int>(Protocol::telink)},
    {"-x", OptionMeaning::protocol, static_cast<int>(Protocol::xmodem)},
    {"-y", OptionMeaning::protocol, static_cast<int>(Protocol::ymodem)},
    {"-300", OptionMeaning::baud, 300},
    {"-1200", OptionMeaning::baud, 1200},
    {"-2400", OptionMeaning::baud, 2400},
    {"-4800", OptionMeaning::baud, 4800},
    {"-9600", OptionMeaning::baud, 9600},
    {"-19200", OptionMeaning::baud, 19200},
    {"-38400", OptionMeaning::baud, 38400},
    {"-57600", OptionMeaning::baud, 57600},
    {"-115200", OptionMeaning::baud, 115200},
    {"-230400", OptionMeaning::baud, 230400},
    {"-460800", OptionMeaning::baud, 460800},
    {"-921600", OptionMeaning::baud, 921600},
    {"-p", OptionMeaning::pause, 0},
    {"-h", OptionMeaning::usage, 0},
    {"-?", OptionMeaning::usage, 0},
    {"--help", OptionMeaning::help, 0},
    {"-s", OptionMeaning::summary, 0},
    {"-recurse", OptionMeaning::rerun, 0},
    {"-size", OptionMeaning::size_mode, 0},
};

// The word `argument` is, compared as a whole and without regard to the case of
// A to Z; nullptr when it is none. A leading '/' is not read as '-' here.
const OptionWord* find_option_word(std::string_view argument);

// Whether an argument that begins with '/' is an option: with that '/' read as
// '-', it is one of the words. Every other such argument is an absolute path.
bool slash_starts_option(std::string_view argument);
