// The transfer-time model: whole seconds to send a byte count with one protocol at one speed.
#pragma once

#include <cstdint>
#include <string_view>

enum class Protocol : int { xmodem = 0, rxmodem = 1, telink = 2, ymodem = 3, kermit = 4, zmodem = 5, xmodem_1k = 6 };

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
    // Derived as Xmodem's 560 relates to its wire, (1340 bits of characters + 340
    // bits of waiting for the answer) / 300 baud a block: (characters per 128
    // bytes x 10 + exchanges per 128 bytes x 340) / 300 baud, in hundredths,
    // halves up. Zmodem, random data in 1024-byte subpackets that stream:
    // 128 + 128 x 1796 / 65536 escapes + 6 x 128 / 1024 of framing + the CRCs'
    // escapes (0.0137) = 132.27 characters, no exchange: 440.9. Xmodem-1K:
    // 1030 / 8 = 128.75 characters (block and ACK), 1 / 8 exchange: 443.3.
    {Protocol::zmodem, "Zmodem", 441, 0, false},
    {Protocol::xmodem_1k, "Xmodem-1K", 443, 0, false},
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

// Seconds to send `size` bytes (zero or more) at `baud` (50 to 16,000,000). At
// the six DOS speeds (300, 1200, 2400, 4800, 9600 and 19200) each step
// truncates where it stands, in the order of the per-block model; at every
// other speed the same cost is truncated once. Exact for every size up to
// INT64_MAX on every build, 32-bit ones included.
int64_t estimate_transfer_seconds(int64_t size, Protocol protocol, int baud);

// The estimate plus the one second every entry costs, split at 60.
FileTime entry_time(int64_t size, Protocol protocol, int baud);
