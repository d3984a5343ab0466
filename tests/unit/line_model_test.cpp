// The line model: worked values for each protocol, counted by hand from the
// framing, its rounding to the second and its saturation.
#include "estimate/line_model.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

LineFraming framing(int data_bits, Parity parity, int stop_bits)
{
    return {data_bits, parity, stop_bits};
}

SerialLine line_at(int baud, const LineFraming& frame, int64_t round_trip_microseconds)
{
    SerialLine line;
    line.baud = baud;
    line.model = EstimateModel::line;
    line.framing = frame;
    line.round_trip_microseconds = round_trip_microseconds;
    return line;
}

const LineFraming eight_n_one = framing(8, Parity::none, 1);

struct LineRow {
    const char* name;
    int64_t size;
    Protocol protocol;
    SerialLine line;
    int64_t microseconds;
};

// T = floor(characters x bits x 10^6 / baud) + waits x round trip + start-up.
// At 115200 baud 8N1 a character is 10 bits: 10^7 / 115200 = 86.8 us.
TEST(LineTransferMicroseconds, WorkedValues)
{
    const SerialLine plain = line_at(115200, eight_n_one, 0);
    const SerialLine usb = line_at(115200, eight_n_one, 16000);
    static const LineRow rows[] = {
        // Xmodem: 'C' + 134 per block (133 + ACK) + EOT and ACK; waits: blocks + 1; start-up 1 s.
        // 0 blocks: 3 characters, 30 bits: 260.4 -> 260 us; + 1 s.
        {"Xmodem, nothing: the EOT alone", 0, Protocol::xmodem, plain, 1000260},
        // 1 block: 137 characters, 1370 bits: 11892.4 -> 11892 us.
        {"Xmodem, one byte", 1, Protocol::xmodem, plain, 1011892},
        {"Xmodem, one block exactly", 128, Protocol::xmodem, plain, 1011892},
        // 2 blocks: 271 characters: 23524.3 -> 23524 us.
        {"Xmodem, one byte more", 129, Protocol::xmodem, plain, 1023524},
        // 7813 blocks: 1046945 characters: 90880642.4 -> 90880642 us.
        {"Xmodem, 1,000,000 bytes", 1000000, Protocol::xmodem, plain, 91880642},
        // + 7814 waits x 16000 us = 125024000.
        {"Xmodem, 1,000,000 bytes, 16 ms round trip", 1000000, Protocol::xmodem, usb, 216904642},
        // 8E2 is 12 bits: 12563340 bits: 109056770.8 -> 109056770 us.
        {"Xmodem over 8E2", 1000000, Protocol::xmodem, line_at(115200, framing(8, Parity::even, 2), 0), 110056770},
        {"Rxmodem as Xmodem", 1000000, Protocol::rxmodem, usb, 216904642},
        {"Rxmodem, nothing", 0, Protocol::rxmodem, plain, 1000260},
        {"Rxmodem, one block exactly", 128, Protocol::rxmodem, plain, 1011892},
        {"Rxmodem, one byte more", 129, Protocol::rxmodem, plain, 1023524},
        // Telink: Xmodem + a header block (134) and its wait; start-up 1 s + 3 s.
        // 137 characters: 11892 us; + 4 s.
        {"Telink, nothing", 0, Protocol::telink, plain, 4011892},
        // 271 characters: 23524.3 -> 23524 us; + 4 s.
        {"Telink, one byte", 1, Protocol::telink, plain, 4023524},
        {"Telink, one block exactly", 128, Protocol::telink, plain, 4023524},
        // + 3 waits (the header, the block, the EOT) x 16000 us.
        {"Telink, one block exactly, 16 ms", 128, Protocol::telink, usb, 4071524},
        // 405 characters: 35156.25 -> 35156 us; + 4 s.
        {"Telink, one byte more", 129, Protocol::telink, plain, 4035156},
        // 1047079 characters: 90892274.3 -> 90892274; + 7815 x 16000 = 125040000; + 4 s.
        {"Telink, 1,000,000 bytes, 16 ms", 1000000, Protocol::telink, usb, 219932274},
        // Ymodem: 'C', header + ACK + 'C' (135), 1030 per 1K block, 134 per
        // 128-byte block, EOT + ACK + 'C' (3), end of batch + ACK (134): 273 +
        // blocks; waits: blocks + 3; start-up 3 s.
        // 273 characters: 23697.9 -> 23697 us.
        {"Ymodem, nothing: header, EOT, end of batch", 0, Protocol::ymodem, plain, 3023697},
        // 407 characters: 35329.9 -> 35329; + 4 waits x 16000.
        {"Ymodem, one byte in a short block, 16 ms", 1, Protocol::ymodem, usb, 3099329},
        // 1303 characters: 113107.6 -> 113107.
        {"Ymodem, one 1K block exactly", 1024, Protocol::ymodem, plain, 3113107},
        // 1437 characters: 124739.6 -> 124739; + 5 x 16000.
        {"Ymodem, one byte more: a short block, 16 ms", 1025, Protocol::ymodem, usb, 3204739},
        // 896 left go as 7 short blocks: 2241 characters: 194531.2 -> 194531.
        {"Ymodem, 896 bytes left", 1920, Protocol::ymodem, plain, 3194531},
        // 897 left go as one 1K block: 2333 characters: 202517.4 -> 202517.
        {"Ymodem, 897 bytes left", 1921, Protocol::ymodem, plain, 3202517},
        // 976 1K blocks + 5 short (576 left): 1006223 characters: 87345746.5 -> 87345746.
        {"Ymodem, 1,000,000 bytes", 1000000, Protocol::ymodem, plain, 90345746},
        // + 984 waits x 16000 = 15744000.
        {"Ymodem, 1,000,000 bytes, 16 ms", 1000000, Protocol::ymodem, usb, 106089746},
        // Kermit: each byte + ceil(size x 70 / 256) prefixes (200 over 7 data
        // bits), 11 per packet of up to 9000, 151 for S, F, A, Z and B with their
        // answers; waits: 5; start-up 1 s.
        // 151 characters: 13107.6 -> 13107.
        {"Kermit, nothing", 0, Protocol::kermit, plain, 1013107},
        // 7E1 is also 10 bits, and no byte needs a prefix; + 5 x 16000.
        {"Kermit, nothing over 7E1, 16 ms", 0, Protocol::kermit, line_at(115200, framing(7, Parity::even, 1), 16000),
         1093107},
        // 1 + 1 prefix + 11 + 151 = 164: 14236.1 -> 14236; + 5 x 16000.
        {"Kermit, one byte, 16 ms", 1, Protocol::kermit, usb, 1094236},
        {"Kermit, one byte over 7E1", 1, Protocol::kermit, line_at(115200, framing(7, Parity::even, 1), 0), 1014236},
        // 7067 + 1933 = 9000, one packet: 9162 characters: 795312.5 -> 795312.
        {"Kermit, one packet exactly", 7067, Protocol::kermit, plain, 1795312},
        // 7068 + 1933 = 9001, two packets: 9174 characters: 796354.2 -> 796354.
        {"Kermit, one byte more: two packets", 7068, Protocol::kermit, plain, 1796354},
        // 1000000 + 273438 = 1273438, 142 packets (1562): 1275151 characters:
        // 110690190.97 -> 110690190.
        {"Kermit, 1,000,000 bytes", 1000000, Protocol::kermit, plain, 111690190},
        {"Kermit, 1,000,000 bytes, 16 ms", 1000000, Protocol::kermit, usb, 111770190},
        // 1000000 + 781250 = 1781250, 198 packets (2178): 1783579 characters at
        // 10 bits (7E1): 154824565.97 -> 154824565.
        {"Kermit, 1,000,000 bytes over 7E1", 1000000, Protocol::kermit,
         line_at(115200, framing(7, Parity::even, 1), 0), 155824565},
        // The largest exact size: 2^37 blocks, 18416819765251 characters x 12
        // bits / 300 = 736672790610040000 us; + (2^37 + 1) x 6 x 10^7 =
        // 8246337208380000000; + 1 s = 8983009998991040000, below 2^63.
        {"Xmodem below 2^44 bytes, slowest line, longest round trip", (int64_t{1} << 44) - 1, Protocol::xmodem,
         line_at(300, framing(8, Parity::odd, 2), 60000000), 8983009998991040000},
        // Xmodem-1K: 'C', the blocks with their ACKs (1030 for 1024 bytes while
        // more than 896 are left, then 134 for 128), EOT and ACK; waits: blocks
        // + 1; start-up 1 s. Nothing: 3 characters: 260.4 -> 260 us.
        {"Xmodem-1K, nothing: the EOT alone", 0, Protocol::xmodem_1k, plain, 1000260},
        // + 1 wait of 16000.
        {"Xmodem-1K, nothing, 16 ms", 0, Protocol::xmodem_1k, usb, 1016260},
        // One 128-byte block: 137 characters: 11892.4 -> 11892 us; 2 waits.
        {"Xmodem-1K, one byte", 1, Protocol::xmodem_1k, plain, 1011892},
        {"Xmodem-1K, one byte, 16 ms", 1, Protocol::xmodem_1k, usb, 1043892},
        // One 1K block: 1033 characters: 89670.1 -> 89670 us; 2 waits.
        {"Xmodem-1K, one block exactly", 1024, Protocol::xmodem_1k, plain, 1089670},
        {"Xmodem-1K, one block exactly, 16 ms", 1024, Protocol::xmodem_1k, usb, 1121670},
        // A 1K block and a 128-byte one: 1167 characters: 101302.1 -> 101302 us;
        // 3 waits.
        {"Xmodem-1K, one byte more", 1025, Protocol::xmodem_1k, plain, 1101302},
        {"Xmodem-1K, one byte more, 16 ms", 1025, Protocol::xmodem_1k, usb, 1149302},
        // 896 left: seven 128-byte blocks; 1030 + 7 x 134 + 3 = 1971 characters:
        // 171093.75 -> 171093 us; 9 waits.
        {"Xmodem-1K, 896 bytes left go in short blocks", 1920, Protocol::xmodem_1k, plain, 1171093},
        // 897 left: a second 1K block; 2063 characters: 179079.9 -> 179079 us.
        {"Xmodem-1K, 897 bytes left go in a 1K block", 1921, Protocol::xmodem_1k, plain, 1179079},
        // 976 1K blocks and 5 of 128: 1005280 + 670 + 3 = 1005953 characters:
        // 87322309.03 -> 87322309 us; 982 waits.
        {"Xmodem-1K, 1,000,000 bytes", 1000000, Protocol::xmodem_1k, plain, 88322309},
        // + 982 x 16000 = 15712000.
        {"Xmodem-1K, 1,000,000 bytes, 16 ms", 1000000, Protocol::xmodem_1k, usb, 104034309},
        // Zmodem: n bytes in s subpackets of 1024 (1 for nothing): n + 6s +
        // ceil((n + 4s) x 1796 / 65536) + 132 + 104 characters; 4 waits; no
        // start-up. Nothing: 0 + 6 + ceil(7184 / 65536) = 1, + 236: 243
        // characters: 21093.75 -> 21093 us.
        {"Zmodem, nothing: one empty subpacket", 0, Protocol::zmodem, plain, 21093},
        // + 4 x 16000.
        {"Zmodem, nothing, 16 ms", 0, Protocol::zmodem, usb, 85093},
        // 1 + 6 + ceil(8980 / 65536) = 1, + 236: 244: 21180.6 -> 21180 us.
        {"Zmodem, one byte", 1, Protocol::zmodem, plain, 21180},
        {"Zmodem, one byte, 16 ms", 1, Protocol::zmodem, usb, 85180},
        // 1024 + 6 + ceil(1028 x 1796 / 65536 = 28.2) = 29, + 236: 1295:
        // 112413.2 -> 112413 us.
        {"Zmodem, one subpacket exactly", 1024, Protocol::zmodem, plain, 112413},
        {"Zmodem, one subpacket exactly, 16 ms", 1024, Protocol::zmodem, usb, 176413},
        // 1025 + 12 + ceil(1033 x 1796 / 65536 = 28.3) = 29, + 236: 1302:
        // 113020.8 -> 113020 us.
        {"Zmodem, one byte more", 1025, Protocol::zmodem, plain, 113020},
        {"Zmodem, one byte more, 16 ms", 1025, Protocol::zmodem, usb, 177020},
        // 977 subpackets: 1000000 + 5862 + ceil(1003908 x 1796 / 65536 =
        // 27511.9) = 27512, + 236: 1033610 characters: 89723090.3 -> 89723090 us.
        {"Zmodem, 1,000,000 bytes", 1000000, Protocol::zmodem, plain, 89723090},
        {"Zmodem, 1,000,000 bytes, 16 ms", 1000000, Protocol::zmodem, usb, 89787090},
        // (2^63 - 1) x 1796 / 65536 escapes on top pass 2^63 - 1.
        {"Zmodem past saturation", INT64_MAX, Protocol::zmodem, plain, INT64_MAX},
        {"Xmodem-1K past saturation", INT64_MAX, Protocol::xmodem_1k, plain, INT64_MAX},
        // Twice the blocks: the waits alone pass 2^63 - 1.
        {"Xmodem past saturation", int64_t{1} << 45, Protocol::xmodem,
         line_at(300, framing(8, Parity::odd, 2), 60000000), INT64_MAX},
        // (2^63 - 1) x 456 / 256 characters pass 2^63 - 1.
        {"Kermit past saturation", INT64_MAX, Protocol::kermit, line_at(300, framing(7, Parity::space, 2), 0),
         INT64_MAX},
    };
    for (const LineRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(line_transfer_microseconds(row.size, Transfer{row.protocol, row.line, {}}), row.microseconds);
    }
}

KermitPackets kermit_packets(int packet_length, int window, KermitPrefixing prefixing)
{
    KermitPackets kermit;
    kermit.packet_length = packet_length;
    kermit.window = window;
    kermit.prefixing = prefixing;
    kermit.prefixing_given = true;
    return kermit;
}

struct KermitRow {
    const char* name;
    int64_t size;
    KermitPackets kermit;
    SerialLine line;
    int64_t microseconds;
};

// Kermit with a packet length, window and prefixing, as C-Kermit sends it.
// E = n + ceil(n x p / 256) encoded characters, p = 70 (all), 36 (cautious),
// 16 (minimal) over 8 data bits, 128 + 66, 32 or 12 + 6 over 7. Packets of D
// data characters: 9000 and 11 of framing without a length; N - 3 and 11 above
// 94; min(N - 2, 90) and 8 up to 94. P = ceil(E / D). Characters: E + P x
// framing + 193; 5 waits of the round trip R; start-up 1.5 s. With W slots
// each packet of c characters waits floor(max(0, (c x 10 + 80 - W x c x 10) x
// 10^6 + R x baud) / (W x baud)) us at 10 bits a character (its ACK is 8
// characters); full packets are D + framing, the last one its remainder +
// framing. 115200 baud 8N1: a character is 86.8 us; the ACK 694.4 us; R = 16
// ms is 1843.2 x 10^6 bit-us.
TEST(LineTransferMicroseconds, KermitPacketsWindowsAndPrefixing)
{
    const SerialLine plain = line_at(115200, eight_n_one, 0);
    const SerialLine usb = line_at(115200, eight_n_one, 16000);
    const KermitPrefixing all = KermitPrefixing::all;
    const KermitPrefixing cautious = KermitPrefixing::cautious;
    const KermitPrefixing minimal = KermitPrefixing::minimal;
    static const KermitRow rows[] = {
        // No data packet: 193 characters: 16753.5 -> 16753; + 5 x 16000 + 1.5 s.
        {"nothing, packet 1000, window 5, 16 ms", 0, kermit_packets(1000, 5, cautious), usb, 1596753},
        // E = 1 + ceil(36 / 256) = 2, one packet: 2 + 11 + 193 = 206: 17881.9
        // -> 17881; + 80000; its wait with 1 slot: (130 + 80 - 130) x 10^6 +
        // 1843.2 x 10^6 = 1923.2 x 10^6 / 115200 = 16694.4 -> 16694.
        {"one byte, packet 1000, stop-and-wait, 16 ms", 1, kermit_packets(1000, 1, cautious), usb, 1614575},
        // 874 + ceil(874 x 36 / 256 = 122.9) = 997 = N - 3: one packet: 1201
        // characters: 104253.5 -> 104253; + 80000 + 16694.
        {"one packet exactly, packet 1000, stop-and-wait, 16 ms", 874, kermit_packets(1000, 1, cautious), usb,
         1700947},
        // 875 + ceil(123.05) = 999: 997 and 2: 1214 characters: 105381.9 ->
        // 105381; + 80000 + 2 x 16694 (the wait is the same for any length
        // with one slot).
        {"one byte more: two packets, stop-and-wait, 16 ms", 875, kermit_packets(1000, 1, cautious), usb, 1718769},
        // E = 1000000 + 140625 = 1140625: 1144 packets of 997 and one of 57
        // (1145): 1140625 + 12595 + 193 = 1153413 characters: 100122656.25 ->
        // 100122656; 1145 waits of the ACK, 694.4 -> 694: 794630.
        {"1,000,000 bytes, packet 1000, stop-and-wait, no round trip", 1000000, kermit_packets(1000, 1, cautious),
         plain, 102417286},
        // 1145 waits of 16694: 19114630; + 80000.
        {"1,000,000 bytes, packet 1000, stop-and-wait, 16 ms", 1000000, kermit_packets(1000, 1, cautious), usb,
         120817286},
        // 5 slots: (10080 + 80 - 50400) x 10^6 + 1843.2 x 10^6 < 0, and for the
        // last packet of 68 (680 + 80 - 3400) x 10^6 + 1843.2 x 10^6 < 0: no
        // wait at all; + 80000.
        {"1,000,000 bytes, packet 1000, window 5, 16 ms", 1000000, kermit_packets(1000, 5, cautious), usb,
         101702656},
        {"1,000,000 bytes, packet 1000, window 5, no round trip", 1000000, kermit_packets(1000, 5, cautious), plain,
         101622656},
        // Packets of 20 carry 18 in 26 characters. E = 1000000 + 273438 =
        // 1273438: 70746 of 18 and one of 10 (70747): 1273438 + 565976 + 193 =
        // 1839607 characters: 159688107.6 -> 159688107. 5 slots, 16 ms: (260 +
        // 80 - 1300) x 10^6 + 1843.2 x 10^6 = 883.2 x 10^6 / 576000 = 1533.3 ->
        // 1533 a packet; the last (180 + 80 - 900 + 1843.2) x 10^6 / 576000 =
        // 2088.9 -> 2088: 70746 x 1533 + 2088 = 108455706; + 80000.
        {"1,000,000 bytes, packet 20, window 5, 16 ms, all", 1000000, kermit_packets(20, 5, all), usb, 269723813},
        {"1,000,000 bytes, packet 20, window 5, no round trip", 1000000, kermit_packets(20, 5, all), plain,
         161188107},
        // 921600 baud, 31 slots. E = 1000000 + 62500 = 1062500: 59027 of 18
        // and one of 14 (59028): 1062500 + 472224 + 193 = 1534917 characters:
        // 16654915.3 -> 16654915. 16 ms is 14745.6 x 10^6 bit-us: (260 + 80 -
        // 8060 + 14745.6) x 10^6 / 28569600 = 245.9 -> 245; the last (220 + 80
        // - 6820 + 14745.6) x 10^6 / 28569600 = 287.9 -> 287: 14461902; + 80000.
        {"1,000,000 bytes, packet 20, window 31, 16 ms, minimal, 921600 baud", 1000000,
         kermit_packets(20, 31, minimal), line_at(921600, eight_n_one, 16000), 32696817},
        // 9003 - 3 = 9000, the packets of no option, streamed: 1273438 in 142,
        // 1275193 characters: 110693836.8 -> 110693836.
        {"1,000,000 bytes, packet 9003 carries 9000", 1000000, kermit_packets(9003, 0, all), plain, 112193836},
        // The last of 142 carries 4438: 31 slots of 9011 characters never wait.
        {"1,000,000 bytes, window 31 of 9000, 16 ms", 1000000, kermit_packets(0, 31, all), usb, 112273836},
        // Minimal, streaming: 1062500 in 266 packets of 3997: 1062500 + 2926 +
        // 193 = 1065619 characters: 92501649.3 -> 92501649.
        {"1,000,000 bytes, packet 4000, streaming, minimal", 1000000, kermit_packets(4000, 0, minimal), plain,
         94001649},
        // 7E1, cautious: 1000000 + ceil(1000000 x 166 / 256 = 648437.5) =
        // 1648438 in 184 packets of 9000: 1650655 characters of 10 bits:
        // 143286024.3 -> 143286024.
        {"1,000,000 bytes over 7E1, cautious", 1000000, kermit_packets(0, 0, cautious),
         line_at(115200, framing(7, Parity::even, 1), 0), 144786024},
        // 70 + ceil(70 x 70 / 256 = 19.1) = 90: one short packet of 94 (90 +
        // 8): 291 characters: 25260.4 -> 25260; + the ACK's 694.
        {"a short packet of 94 carries 90", 70, kermit_packets(94, 1, all), plain, 1525954},
        // 71 + ceil(71 x 70 / 256 = 19.4) = 91: one more than a short packet
        // carries, so two (90 and 1): 91 + 16 + 193 = 300 characters: 26041.7 ->
        // 26041; + 2 ACKs of 694.
        {"a short packet of 94 carries no more than 90", 71, kermit_packets(94, 1, all), plain, 1527429},
        // 95 is long: 92 of data, 11 of framing: 294 characters: 25520.8 -> 25520.
        {"a packet of 95 is long", 70, kermit_packets(95, 1, all), plain, 1526214},
        // Packets of 20 over 2^50 bytes each waiting a minute pass 2^63 - 1.
        {"stop-and-wait past saturation", int64_t{1} << 50, kermit_packets(20, 1, minimal),
         line_at(300, framing(8, Parity::odd, 2), 60000000), INT64_MAX},
        {"a window past saturation", INT64_MAX, kermit_packets(9024, 31, all), usb, INT64_MAX},
    };
    for (const KermitRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(line_transfer_microseconds(row.size, Transfer{Protocol::kermit, row.line, row.kermit}),
                  row.microseconds);
    }
}

// Kermit's settings are Kermit's alone: another protocol's count ignores them.
// Without them Kermit is counted as G-Kermit sends it (151 characters around
// the data and 1 s of start-up): prefixing all given, as C-Kermit does (193
// and 1.5 s): 1 + 1 + 11 + 193 = 206 characters: 17881 us, + 1.5 s.
TEST(LineTransferMicroseconds, OnlyKermitReadsItsPackets)
{
    const SerialLine usb = line_at(115200, eight_n_one, 16000);
    EXPECT_EQ(line_transfer_microseconds(1000000, Transfer{Protocol::xmodem, usb, kermit_packets(20, 1, KermitPrefixing::minimal)}),
              216904642);
    KermitPackets told_all;
    told_all.prefixing_given = true;
    const SerialLine plain = line_at(115200, eight_n_one, 0);
    EXPECT_EQ(line_transfer_microseconds(1, Transfer{Protocol::kermit, plain, {}}), 1014236);
    EXPECT_EQ(line_transfer_microseconds(1, Transfer{Protocol::kermit, plain, told_all}), 1517881);
}

TEST(BitsPerCharacter, StartDataParityStop)
{
    EXPECT_EQ(bits_per_character(eight_n_one), 10);
    EXPECT_EQ(bits_per_character(framing(7, Parity::even, 1)), 10);
    EXPECT_EQ(bits_per_character(framing(8, Parity::mark, 2)), 12);
    EXPECT_EQ(bits_per_character(framing(7, Parity::none, 2)), 10);
}

struct EntryRow {
    const char* name;
    int64_t size;
    Protocol protocol;
    SerialLine line;
    int64_t minutes;
    int64_t seconds;
};

// Rounded to the nearest second, halves up, with no second added.
TEST(LineEntryTime, RoundsToTheNearestSecond)
{
    static const EntryRow rows[] = {
        // 91880642 us: 91.88 -> 92 s.
        {"up", 1000000, Protocol::xmodem, line_at(115200, eight_n_one, 0), 1, 32},
        // 90345746 us: 90.35 -> 90 s.
        {"down", 1000000, Protocol::ymodem, line_at(115200, eight_n_one, 0), 1, 30},
        // 1000260 + 499740 = 1500000 us exactly: 2 s.
        {"a half goes up", 0, Protocol::xmodem, line_at(115200, eight_n_one, 499740), 0, 2},
        // 1000260 + 499739 = 1499999 us: 1 s.
        {"just under a half goes down", 0, Protocol::xmodem, line_at(115200, eight_n_one, 499739), 0, 1},
        // 2^63 - 1 us = 9223372036854.78 s -> 9223372036855 s = 153722867280 min 55 s.
        {"saturated", INT64_MAX, Protocol::kermit, line_at(300, framing(7, Parity::space, 2), 0), 153722867280, 55},
    };
    for (const EntryRow& row : rows) {
        SCOPED_TRACE(row.name);
        const FileTime time = line_entry_time(row.size, Transfer{row.protocol, row.line, {}});
        EXPECT_EQ(time.minutes, row.minutes);
        EXPECT_EQ(time.seconds, row.seconds);
        const FileTime chosen = entry_time(row.size, Transfer{row.protocol, row.line, {}});
        EXPECT_EQ(chosen.minutes, row.minutes);
        EXPECT_EQ(chosen.seconds, row.seconds);
    }
}

// Under the fixed model the line's framing and round trip change nothing.
TEST(EntryTime, FixedModelIgnoresTheLine)
{
    SerialLine line = line_at(2400, framing(7, Parity::even, 2), 50000);
    line.model = EstimateModel::fixed;
    // 20000 x 450 / 128 = 70312; x 300 / 2400 = 8789; / 100 = 87; + 1 = 88.
    const FileTime time = entry_time(20000, Transfer{Protocol::ymodem, line, {}});
    EXPECT_EQ(time.minutes, 1);
    EXPECT_EQ(time.seconds, 28);
}

} // namespace
