// Counts what each protocol puts on the wire, as the programs it is measured
// against send it: lrzsz's sx/rx (Xmodem, 128-byte blocks with a CRC), sx -k/rx
// -c (Xmodem-1K), sb -k/rb (Ymodem, 1024-byte blocks) and sz/rz (Zmodem) with
// their defaults, G-Kermit with its defaults (long packets, streaming) and, for
// a packet length, window or prefixing given, C-Kermit sending them. Every
// count saturates at INT64_MAX, so a sum that has reached it stays there.
#include "estimate/line_model.h"
#include "estimate/exact_division.h"
#include "estimate/saturating.h"

namespace {

// floor(value x multiplier / divisor) by the split division, or INT64_MAX when
// it would not fit or the value already stands for "past the range".
int64_t scaled(int64_t value, int64_t multiplier, int64_t divisor)
{
    if (value == saturated)
        return saturated;
    const int64_t whole = value / divisor;
    const int64_t part = (value % divisor) * multiplier / divisor;
    return saturating_add(saturating_product(whole, multiplier), part);
}

int64_t blocks_of(int64_t size, int64_t block)
{
    return size / block + (size % block != 0 ? 1 : 0);
}

// Characters that follow one another in time, answers included, and the
// exchanges whose answer the sender waits for; and what waiting is not a whole
// round trip per exchange.
struct WireCount {
    int64_t characters;
    int64_t waits;
    int64_t start_up_microseconds;
    int64_t waited_microseconds = 0;
};

// A 128-byte block with its CRC: SOH, number, its complement, data, two bytes.
constexpr int64_t short_block = 133;
// A 1024-byte block: STX, number, complement, data, two bytes of CRC.
constexpr int64_t long_block = 1029;

// The receiver's 'C'; each block and its ACK; EOT and its ACK. An empty file
// is the 'C', the EOT and its ACK, with one wait.
WireCount xmodem_count(int64_t size)
{
    const int64_t blocks = blocks_of(size, 128);
    return {saturating_add(saturating_product(blocks, short_block + 1), 1 + 2), saturating_add(blocks, 1),
            1000000};
}

// Xmodem after a header block of its own (133 characters and an ACK), with
// the fixed model's three seconds, as no program here speaks it.
WireCount telink_count(int64_t size)
{
    const WireCount xmodem = xmodem_count(size);
    return {saturating_add(xmodem.characters, short_block + 1), saturating_add(xmodem.waits, 1),
            xmodem.start_up_microseconds + 3000000};
}

// The data of a file sent in 1K blocks: 1024-byte blocks while more than 896
// bytes are left, then the rest in 128-byte blocks, each with its ACK.
struct BlockCount {
    int64_t characters;
    int64_t blocks;
};

BlockCount one_k_blocks(int64_t size)
{
    int64_t long_blocks = size / 1024;
    int64_t short_blocks = blocks_of(size % 1024, 128);
    if (short_blocks == 8) {
        long_blocks += 1;
        short_blocks = 0;
    }
    return {saturating_add(saturating_product(long_blocks, long_block + 1), short_blocks * (short_block + 1)),
            saturating_add(long_blocks, short_blocks)};
}

// The receiver's 'C'; the header block (name and size), its ACK and a new 'C';
// the data in 1K blocks; EOT, its ACK and the 'C' for the next file; the empty
// header that ends the batch and its ACK.
WireCount ymodem_count(int64_t size)
{
    const BlockCount data = one_k_blocks(size);
    return {saturating_add(data.characters, 1 + (short_block + 2) + 3 + (short_block + 1)),
            saturating_add(data.blocks, 3), 3000000};
}

// The receiver's 'C'; the data in 1K blocks; EOT and its ACK. No header block.
WireCount xmodem_1k_count(int64_t size)
{
    const BlockCount data = one_k_blocks(size);
    return {saturating_add(data.characters, 1 + 2), saturating_add(data.blocks, 1), 1000000};
}

// sz escapes ZDLE (Ctrl-X), XON, XOFF, DLE and each of those but ZDLE with the
// eighth bit set: 7 of every 256 random bytes; and a CR, with or without the
// eighth bit, that follows an '@', with or without it: 2 x 2 of every 65,536
// pairs. 7 x 256 + 4 = 1796 escapes in 65,536 bytes.
constexpr int64_t zmodem_escapes_per_65536 = 7 * 256 + 4;

// sz with its defaults, at every speed, and rz: the data in subpackets of 1024
// bytes (one, empty, for an empty file) that stream without answers, each
// ending with ZDLE, its frame end and a CRC-32, which is escaped as the data
// is. Around them, from the sender: "rz\r"; ZRQINIT, a hex header of 21
// characters (four of lead-in, ten hex digits of type and position, four of
// CRC-16, CR, LF, XON); ZFILE, a binary header of 12 (ZPAD, ZDLE, its kind,
// type, position, CRC-32); the file's information in a subpacket taken as 50
// (a 12-character name, the size, time and mode of a file of a million bytes,
// its end, CRC-32 and XON); ZDATA and ZEOF, 12 each; ZFIN, 20; "OO": 132. From
// the receiver: ZRINIT as it starts and again for ZRQINIT, ZRPOS, ZRINIT after
// ZEOF, 21 each, and ZFIN, 20: 104. The sender waits for four of them: the
// ZRINIT, the ZRPOS, the ZRINIT after ZEOF and the ZFIN. No start-up of its own.
WireCount zmodem_count(int64_t size)
{
    const int64_t subpackets = size == 0 ? 1 : blocks_of(size, 1024);
    const int64_t escapable = saturating_add(size, saturating_product(subpackets, 4));
    const ExactQuotient escapes = divide_product(escapable, zmodem_escapes_per_65536, 65536);
    const int64_t data = saturating_add(saturating_add(escapable, saturating_product(subpackets, 2)),
                                        escapes.quotient + (escapes.remainder != 0 ? 1 : 0));
    return {saturating_add(data, 132 + 104), 4, 0};
}

// Kermit sends each byte as a printable character. Taking the data as random
// bytes, of every 256 on an 8-bit line the control characters of the set (66
// of them prefixing all, 32 cautious, 12 minimal, as C-Kermit's "show control"
// lists them) and the 4 prefix characters themselves ('#', '~', with and
// without the eighth bit) are each sent with a '#' or '~' in front; over 7 data
// bits the 128 with the eighth bit set take an '&' in front as well and the
// '&' itself is prefixed.
int64_t kermit_encoded(int64_t size, int data_bits, KermitPrefixing prefixing)
{
    int64_t controls = 66;
    if (prefixing == KermitPrefixing::cautious)
        controls = 32;
    else if (prefixing == KermitPrefixing::minimal)
        controls = 12;
    const int64_t prefixes_per_256 = data_bits == 7 ? 128 + controls + 6 : controls + 4;
    const ExactQuotient prefixes = divide_product(size, prefixes_per_256, 256);
    return saturating_add(size, prefixes.quotient + (prefixes.remainder != 0 ? 1 : 0));
}

// The encoded characters of data a packet carries and the characters around
// them. A long packet: mark, length, sequence, type, two bytes of long length,
// header check, a three-character check, end of line (11). A short one, up to
// 94: the same without the long length and its check (8). A receiver that takes
// N characters gets N - 3 in long packets, N - 2 in short ones (at most 90).
struct KermitPacket {
    int64_t data;
    int64_t framing;
};

KermitPacket kermit_packet(int packet_length)
{
    if (packet_length == 0)
        return {9000, 11};
    if (packet_length <= 94)
        return {packet_length - 2 < 90 ? packet_length - 2 : 90, 8};
    return {packet_length - 3, 11};
}

// The answer to each data packet: mark, length, sequence, 'Y', check, end of line.
constexpr int64_t kermit_ack = 8;

// What the sender waits, beyond the packets' own time, for the answer to a
// packet of `characters` with `window` slots: sending a window of packets takes
// window x its time, and the first one's answer is back after its time, the
// answer's and the round trip; what is left over is spread over the window.
// One slot waits for the answer and the round trip after every packet.
int64_t kermit_packet_wait(int64_t characters, const SerialLine& line, int window)
{
    const int64_t bits = bits_per_character(line.framing);
    const int64_t packet_bits = characters * bits;
    const int64_t over = (packet_bits + kermit_ack * bits - window * packet_bits) * 1000000 +
                         line.round_trip_microseconds * line.baud;
    return over <= 0 ? 0 : over / (int64_t{window} * line.baud);
}

// Data packets of the encoded characters behind their framing; with a window,
// each answered, the answers coming back while the next packets go, and waited
// for as the window allows; without one they stream. The send init, file name
// (taken as 12 characters), attributes, end of file and end of batch packets
// and their answers, with five waits: as G-Kermit sends them, 151 characters
// and a start-up of 1 s; as C-Kermit does, the sender whenever a packet length,
// window or prefixing is given, 193 characters (send init 28 and its answer 28,
// file name 20 and 20, attributes 57 and 8, the two ends 8 each and their
// answers) and 1.5 s (it waits 1 s before its first packet and half a second
// after the last).
WireCount kermit_count(int64_t size, const SerialLine& line, const KermitPackets& kermit)
{
    const int64_t encoded = kermit_encoded(size, line.framing.data_bits, kermit.prefixing);
    const KermitPacket packet = kermit_packet(kermit.packet_length);
    const int64_t packets = blocks_of(encoded, packet.data);
    const int64_t framing = saturating_product(packets, packet.framing);
    const bool c_kermit = kermit.packet_length != 0 || kermit.window != 0 || kermit.prefixing_given;
    WireCount count{saturating_add(saturating_add(encoded, framing), c_kermit ? 193 : 151), 5,
                    c_kermit ? 1500000 : 1000000, 0};
    if (kermit.window == 0)
        return count;
    const int64_t last = encoded % packet.data;
    const int64_t full = last == 0 ? packets : packets - 1;
    count.waited_microseconds =
        saturating_product(full, kermit_packet_wait(packet.data + packet.framing, line, kermit.window));
    if (last != 0)
        count.waited_microseconds = saturating_add(
            count.waited_microseconds, kermit_packet_wait(last + packet.framing, line, kermit.window));
    return count;
}

WireCount wire_count(int64_t size, const Transfer& transfer)
{
    switch (transfer.protocol) {
    case Protocol::telink:
        return telink_count(size);
    case Protocol::ymodem:
        return ymodem_count(size);
    case Protocol::kermit:
        return kermit_count(size, transfer.line, transfer.kermit);
    case Protocol::zmodem:
        return zmodem_count(size);
    case Protocol::xmodem_1k:
        return xmodem_1k_count(size);
    case Protocol::xmodem:
    case Protocol::rxmodem:
        break;
    }
    return xmodem_count(size);
}

} // namespace

int bits_per_character(const LineFraming& framing)
{
    return 1 + framing.data_bits + (framing.parity == Parity::none ? 0 : 1) + framing.stop_bits;
}

int64_t line_transfer_microseconds(int64_t size, const Transfer& transfer)
{
    const SerialLine& line = transfer.line;
    const WireCount count = wire_count(size, transfer);
    const int64_t bits = saturating_product(count.characters, bits_per_character(line.framing));
    const int64_t on_the_wire = scaled(bits, 1000000, line.baud);
    const int64_t waiting =
        saturating_add(saturating_product(count.waits, line.round_trip_microseconds), count.waited_microseconds);
    return saturating_add(saturating_add(on_the_wire, waiting), count.start_up_microseconds);
}

FileTime line_entry_time(int64_t size, const Transfer& transfer)
{
    const int64_t microseconds = line_transfer_microseconds(size, transfer);
    const int64_t seconds = microseconds / 1000000 + (microseconds % 1000000 >= 500000 ? 1 : 0);
    return {seconds / 60, seconds % 60};
}

FileTime entry_time(int64_t size, const Transfer& transfer)
{
    if (transfer.line.model == EstimateModel::line)
        return line_entry_time(size, transfer);
    return entry_time(size, transfer.protocol, transfer.line.baud);
}
