// The transfer-time model: whole seconds to send a byte count with one protocol at one speed.
#pragma once

#include <cstdint>
#include <string_view>

enum class Protocol : int { xmodem = 0, rxmodem = 1, telink = 2, ymodem = 3, kermit = 4 };

// What describes a protocol apart from what it puts on the wire, which the line
// model counts. A new protocol is a row here, in the order of its code.
struct ProtocolRow {
    Protocol protocol;
    std::string_view name; // as the totals print it
    // The fixed model: hundredths of a second one 128-byte block takes at 300
    // baud, and hundredths added to every entry.
    int64_t factor;
    int64_t fixed_extra;
    // Every protocol runs over 8 data bits; these also over 7.
    bool carries_seven_data_bits;
};

inline constexpr ProtocolRow protocol_table[] = {
    {Protocol::xmodem, "Xmodem", 560, 0, false},
    {Protocol::rxmodem, "Rxmodem", 560, 0, false},
    {Protocol::telink, "Telink", 560, 300, false},
    {Protocol::ymodem, "Ymodem", 450, 0, false},
    {Protocol::kermit, "Kermit", 600, 0, true},
};

constexpr bool rows_in_code_order()
{
    int code = 0;
    for (const ProtocolRow& row : protocol_table) {
        if (static_cast<int>(row.protocol) != code++)
            return false;
    }
    return true;
}
static_assert(rows_in_code_order(), "the protocol table holds one row for each code, in order");

constexpr const ProtocolRow& protocol_row(Protocol protocol)
{
    return protocol_table[static_cast<int>(protocol)];
}

// One entry's time as the reports print and add it up.
struct FileTime {
    int64_t minutes = 0;
    int64_t seconds = 0;
};

// Seconds to send `size` bytes (zero or more) at `baud`. At the old speeds (300
// to 19200) each step truncates where it stands, in the order of the per-block
// model; at the faster ones (38400 to 921600) the same cost is truncated once.
// Exact for every size up to INT64_MAX on every build, 32-bit ones included.
int64_t estimate_transfer_seconds(int64_t size, Protocol protocol, int baud);

// The estimate plus the one second every entry costs, split at 60.
FileTime entry_time(int64_t size, Protocol protocol, int baud);
