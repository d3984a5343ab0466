// The closing block: carrying seconds into minutes, the switch to hours, the
// protocol's name and sums at the 64-bit limit.
#include "report/report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Checks the closing block that print_totals writes from the sums of a run, and the merging of two
// sets of sums by add_totals. The tables pair given totals with the exact text expected in
// `out.pending`, so no estimate is worked out here: the transfer supplies only the protocol's
// name, the baud rate and, with the line model, the framing and round trip. Totals are merged
// without carrying seconds into minutes; the carry and the change to hours happen when the block
// is printed. Both steps hold a sum at the 64-bit maximum instead of letting it wrap.
RunTotals totals_of(int64_t count, int64_t bytes, int64_t minutes, int64_t seconds)
{
    RunTotals totals;
    totals.count = count;
    totals.bytes = bytes;
    totals.minutes = minutes;
    totals.seconds = seconds;
    return totals;
}

// `totals` goes in as a run would leave it, seconds not yet carried, and `block` is all the text
// that comes out, both newlines included.
struct TotalsRow {
    const char* name;
    RunTotals totals;
    const char* block;
};

TEST(PrintTotals, WholeBlock)
{
    // Seconds are carried first, and hours appear only when the minutes then exceed 60. So 59
    // minutes and 75 seconds print as 60 minutes, 15 seconds, while 60 minutes and 60 seconds
    // become 61 minutes and print as 1 hours, 1 minutes, 0 seconds. The unit words stay plural
    // even after a 1.
    static const TotalsRow rows[] = {
        {"minutes and seconds under an hour", totals_of(2, 65000, 4, 46),
         "--- Total of 2 files, 65000 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 4 minutes, 46 seconds.\n"},
        {"carried seconds reach exactly 60 minutes", totals_of(3, 900, 59, 75),
         "--- Total of 3 files, 900 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 60 minutes, 15 seconds.\n"},
        {"carried seconds pass 60 minutes", totals_of(3, 900, 60, 60),
         "--- Total of 3 files, 900 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 1 hours, 1 minutes, 0 seconds.\n"},
        {"an hour of seconds alone", totals_of(1, 900, 0, 3600),
         "--- Total of 1 files, 900 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 60 minutes, 0 seconds.\n"},
        {"many hours", totals_of(40, 123456789, 1500, 59),
         "--- Total of 40 files, 123456789 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 25 hours, 0 minutes, 59 seconds.\n"},
        // The carry of INT64_MAX / 60 = 153722867280912930 minutes stops at
        // INT64_MAX; INT64_MAX mod 60 is 7.
        {"sums at the 64-bit limit", totals_of(INT64_MAX, INT64_MAX, INT64_MAX - 1, INT64_MAX),
         "--- Total of 9223372036854775807 files, 9223372036854775807 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 153722867280912930 hours, 7 minutes, 7 seconds.\n"},
    };
    for (const TotalsRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows are const, so each call gets its own copy of the totals to work on.
        RunTotals totals = row.totals;
        Output out;
        print_totals(totals, fixed_model_transfer(Protocol::xmodem, 1200), out);
        EXPECT_EQ(out.pending, row.block);
    }
}

// `second_line` is the part that varies with the protocol and the baud rate; the line before it is
// the same for all rows.
struct ProtocolNameRow {
    Protocol protocol;
    int baud;
    const char* second_line;
};

TEST(PrintTotals, ProtocolNameAndBaud)
{
    // The time stays at 1 second from 300 to 19200 baud because it is taken from the totals, not
    // worked out again from the transfer.
    static const ProtocolNameRow rows[] = {
        {Protocol::xmodem, 300, "--- Xmodem transmit time (300 baud) is: 0 minutes, 1 seconds.\n"},
        {Protocol::rxmodem, 1200, "--- Rxmodem transmit time (1200 baud) is: 0 minutes, 1 seconds.\n"},
        {Protocol::telink, 4800, "--- Telink transmit time (4800 baud) is: 0 minutes, 1 seconds.\n"},
        {Protocol::ymodem, 2400, "--- Ymodem transmit time (2400 baud) is: 0 minutes, 1 seconds.\n"},
        {Protocol::kermit, 19200, "--- Kermit transmit time (19200 baud) is: 0 minutes, 1 seconds.\n"},
    };
    for (const ProtocolNameRow& row : rows) {
        // The expected line serves as the label of a failure, as these rows have no name of their
        // own.
        SCOPED_TRACE(row.second_line);
        RunTotals totals = totals_of(1, 0, 0, 1);
        Output out;
        print_totals(totals, fixed_model_transfer(row.protocol, row.baud), out);
        EXPECT_EQ(out.pending, std::string("--- Total of 1 files, 0 bytes.\n") + row.second_line);
    }
}

// The line model's transfer: `framing` at 115200 baud with the round trip.
Transfer line_model_transfer(Protocol protocol, const LineFraming& framing, int64_t round_trip_microseconds)
{
    // The fixed model's transfer supplies the protocol and the baud rate; the assignments after it
    // switch the model and fill in what the line model's bracket prints.
    Transfer transfer = fixed_model_transfer(protocol, 115200);
    transfer.line.model = EstimateModel::line;
    transfer.line.framing = framing;
    transfer.line.round_trip_microseconds = round_trip_microseconds;
    return transfer;
}

// The whole transfer is kept in the row, since framing and round trip vary here as well as the
// protocol.
struct LineBracketRow {
    Transfer transfer;
    const char* second_line;
};

// The round trip in milliseconds with the decimals it has, no trailing zero
// and no zero dropped before a digit; the framing as data bits, parity letter
// and stop bits.
TEST(PrintTotals, LineModelBracketNamesTheLine)
{
    const LineFraming eight_n_one = {8, Parity::none, 1};
    // The round trip is given in microseconds and printed in milliseconds: 16025 is 16 and a
    // remainder of 25, which must be padded to .025, while the remainder 250 of 16250 loses its
    // last zero and gives 16.25. A whole number of milliseconds has no point at all, as 60000000
    // gives 60000.
    const LineBracketRow rows[] = {
        {line_model_transfer(Protocol::xmodem, eight_n_one, 0),
         "--- Xmodem transmit time (115200 baud, 8N1, 0 ms round trip) is: 0 minutes, 1 seconds.\n"},
        {line_model_transfer(Protocol::xmodem, eight_n_one, 50),
         "--- Xmodem transmit time (115200 baud, 8N1, 0.05 ms round trip) is: 0 minutes, 1 seconds.\n"},
        {line_model_transfer(Protocol::xmodem, eight_n_one, 16025),
         "--- Xmodem transmit time (115200 baud, 8N1, 16.025 ms round trip) is: 0 minutes, 1 seconds.\n"},
        {line_model_transfer(Protocol::xmodem, eight_n_one, 16250),
         "--- Xmodem transmit time (115200 baud, 8N1, 16.25 ms round trip) is: 0 minutes, 1 seconds.\n"},
        {line_model_transfer(Protocol::xmodem, eight_n_one, 1),
         "--- Xmodem transmit time (115200 baud, 8N1, 0.001 ms round trip) is: 0 minutes, 1 seconds.\n"},
        {line_model_transfer(Protocol::xmodem, eight_n_one, 60000000),
         "--- Xmodem transmit time (115200 baud, 8N1, 60000 ms round trip) is: 0 minutes, 1 seconds.\n"},
        {line_model_transfer(Protocol::kermit, {7, Parity::even, 2}, 100),
         "--- Kermit transmit time (115200 baud, 7E2, 0.1 ms round trip) is: 0 minutes, 1 seconds.\n"},
        {line_model_transfer(Protocol::ymodem, {8, Parity::odd, 1}, 0),
         "--- Ymodem transmit time (115200 baud, 8O1, 0 ms round trip) is: 0 minutes, 1 seconds.\n"},
        {line_model_transfer(Protocol::telink, {8, Parity::mark, 1}, 0),
         "--- Telink transmit time (115200 baud, 8M1, 0 ms round trip) is: 0 minutes, 1 seconds.\n"},
        {line_model_transfer(Protocol::rxmodem, {8, Parity::space, 2}, 0),
         "--- Rxmodem transmit time (115200 baud, 8S2, 0 ms round trip) is: 0 minutes, 1 seconds.\n"},
    };
    for (const LineBracketRow& row : rows) {
        SCOPED_TRACE(row.second_line);
        RunTotals totals = totals_of(1, 0, 0, 1);
        Output out;
        print_totals(totals, row.transfer, out);
        EXPECT_EQ(out.pending, std::string("--- Total of 1 files, 0 bytes.\n") + row.second_line);
    }
}

} // namespace

// The totals of a share of the entries, added to those of the others, are the
// totals of all of them, whichever share saturates.
TEST(AddTotals, SharesAddUpToTheWhole)
{
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    // The braces fill RunTotals in the order count, bytes, minutes, seconds, so changing the order
    // of its fields would silently change these rows. Seconds are added as they are: 50 + 15 stays
    // 65 and 59 + 59 stays 118, with no minute carried.
    const struct {
        const char* name;
        RunTotals first;
        RunTotals second;
        RunTotals whole;
    } rows[] = {
        {"plain sums", {3, 1000, 7, 50}, {2, 24, 1, 15}, {5, 1024, 8, 65}},
        {"nothing counted in one share", {0, 0, 0, 0}, {4, 9, 2, 3}, {4, 9, 2, 3}},
        {"bytes saturated in the first share", {1, most, 0, 1}, {1, 5, 0, 1}, {2, most, 0, 2}},
        {"bytes that pass the most only together", {1, most - 3, 0, 0}, {1, 4, 0, 0}, {2, most, 0, 0}},
        {"minutes saturated", {1, 0, most - 1, 59}, {1, 0, 2, 59}, {2, 0, most, 118}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RunTotals totals = row.first;
        // The sum is built up in `totals`, a copy of the first share; `row.second` is only added
        // to it.
        add_totals(totals, row.second);
        EXPECT_EQ(totals.count, row.whole.count);
        EXPECT_EQ(totals.bytes, row.whole.bytes);
        EXPECT_EQ(totals.minutes, row.whole.minutes);
        EXPECT_EQ(totals.seconds, row.whole.seconds);
    }
}
