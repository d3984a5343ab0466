// The bytes a line of text must not pass to a terminal as they are: the C0
// controls and DEL, which would move its cursor or start a sequence of its own.
#pragma once

#include <string>
#include <string_view>

constexpr bool is_control_byte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// What a line shows for a byte: '?' for a control byte, any other byte as it is.
constexpr char shown_byte(char c)
{
    return is_control_byte(c) ? '?' : c;
}

// The text as a message on one line names it: each control byte shown as '?',
// so that the message stays one line and passes no sequence to a terminal.
inline std::string shown_text(std::string_view text)
{
    std::string shown(text);
    for (char& c : shown)
        c = shown_byte(c);
    return shown;
}
