// The line model: the time to send a byte count over a serial line of known
// speed, framing and round trip, counted from each protocol's framing.
#pragma once

#include "estimate/estimate.h"

#include <cstdint>

enum class Parity : unsigned char { none, even, odd, mark, space };

// How each character goes on the wire.
struct LineFraming {
    int data_bits = 8; // 7 or 8
    Parity parity = Parity::none;
    int stop_bits = 1; // 1 or 2
};

enum class EstimateModel : unsigned char { fixed, line };

// The line every estimate of a run is for, and which model costs it.
struct SerialLine {
    int baud = 1200;
    EstimateModel model = EstimateModel::fixed;
    LineFraming framing;
    // What a sender waits, beyond the characters' own time on the wire, between
    // the end of a block and the receiver's answer.
    int64_t round_trip_microseconds = 0;
};

// Which control characters Kermit sends behind a prefix, as C-Kermit's "set
// prefixing" names its sets: every one (66 of the 256 byte values), its
// cautious default (32) or its smallest set (12).
enum class KermitPrefixing : unsigned char { all, cautious, minimal };

// How Kermit's data packets go. Each is what the run was given; left unset,
// the packets carry 9,000 characters of data each, stream without answers and
// prefix every control character.
struct KermitPackets {
    // The longest packet the receiver takes, 20 to 9024 characters, as C-Kermit's
    // "set receive packet-length" means it; 0 when not given.
    int packet_length = 0;
    // Packets sent before the sender waits for the first one's answer, 1 to 31
    // (1 waits for every answer); 0 when not given: the sender streams.
    int window = 0;
    KermitPrefixing prefixing = KermitPrefixing::all;
    bool prefixing_given = false;
};

// What every estimate of a run is for: the protocol, the line it runs over and,
// read by Kermit alone, how Kermit's packets go.
struct Transfer {
    Protocol protocol = Protocol::xmodem;
    SerialLine line;
    KermitPackets kermit;
};

// The transfer of a run without line options: the fixed model at `baud`.
inline Transfer fixed_model_transfer(Protocol protocol, int baud)
{
    Transfer transfer;
    transfer.protocol = protocol;
    transfer.line.baud = baud;
    return transfer;
}

// A start bit, the data bits, a parity bit unless there is none, the stop bits.
int bits_per_character(const LineFraming& framing);

// Microseconds to send `size` bytes (zero or more) as one transfer with its own
// start and end: the characters on the wire in sequence, times their bits over
// the speed, truncated once to a microsecond; plus the round trip for each
// exchange that waits for an answer, or what a Kermit window leaves to wait
// for each packet, truncated to a microsecond; plus the protocol's start-up.
// Integer arithmetic only, the same on every build. Exact for every size below
// 2^44 bytes at any speed, framing and round trip up to 60 s (below 2^36 bytes
// for Kermit with a window); past that a sum may reach INT64_MAX, where it
// stays. A protocol is costed over 7 data bits only when its row carries them;
// the caller keeps the others to 8.
int64_t line_transfer_microseconds(int64_t size, const Transfer& transfer);

// The line model's time as the reports print it: the microseconds rounded to
// the nearest second, halves up, split at 60. The start-up stands in for the
// second the fixed model adds to every entry; none is added here.
FileTime line_entry_time(int64_t size, const Transfer& transfer);

// The entry's time under the line's model: entry_time at its speed for the
// fixed model, line_entry_time for the line model.
FileTime entry_time(int64_t size, const Transfer& transfer);
