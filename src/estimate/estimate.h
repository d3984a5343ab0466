// The transfer-time model: whole seconds to send a byte count with one protocol at one speed.
#pragma once

#include <cstdint>

enum class Protocol : int { xmodem = 0, rxmodem = 1, telink = 2, ymodem = 3, kermit = 4 };

// One entry's time as the reports print and add it up.
struct FileTime {
    int64_t minutes = 0;
    int64_t seconds = 0;
};

// Seconds to send `size` bytes (zero or more) at `baud` (one of 300 to 19200).
// Each step truncates where it stands, in the order of the per-block model; the
// arithmetic is wide enough that no size up to INT64_MAX overflows.
int64_t estimate_transfer_seconds(int64_t size, Protocol protocol, int baud);

// The estimate plus the one second every entry costs, split at 60.
FileTime entry_time(int64_t size, Protocol protocol, int baud);
