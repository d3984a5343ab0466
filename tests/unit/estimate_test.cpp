// The transfer-time model: worked values, the order boundary, the widened sizes
// and the faster speeds, whose cost is truncated once.
#include "estimate/estimate.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct EstimateRow {
    const char* name;
    int64_t size;
    Protocol protocol;
    int baud;
    int64_t seconds;
    int64_t entry_minutes;
    int64_t entry_seconds;
};

template <size_t Count>
void expect_estimates(const EstimateRow (&rows)[Count])
{
    for (const EstimateRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(estimate_transfer_seconds(row.size, row.protocol, row.baud), row.seconds);
        const FileTime time = entry_time(row.size, row.protocol, row.baud);
        EXPECT_EQ(time.minutes, row.entry_minutes);
        EXPECT_EQ(time.seconds, row.entry_seconds);
    }
}

TEST(EstimateTransferSeconds, WorkedValues)
{
    static const EstimateRow rows[] = {
        {"empty file costs nothing", 0, Protocol::xmodem, 1200, 0, 0, 1},
        {"empty file with Telink's fixed extra", 0, Protocol::telink, 1200, 3, 0, 4},
        {"small file, default protocol and speed", 1234, Protocol::xmodem, 1200, 13, 0, 14},
        {"Ymodem factor, entry over a minute", 20000, Protocol::ymodem, 2400, 87, 1, 28},
        {"Ymodem factor, several minutes", 45000, Protocol::ymodem, 2400, 197, 3, 18},
        {"Kermit factor", 100000, Protocol::kermit, 9600, 146, 2, 27},
        {"Telink at the highest speed", 360000, Protocol::telink, 19200, 249, 4, 10},
        {"last size of the small order", 1048575, Protocol::xmodem, 1200, 11468, 191, 9},
        {"first size of the large order", 1048576, Protocol::xmodem, 1200, 11466, 191, 7},
        {"large order at 2400 baud", 2000000, Protocol::xmodem, 2400, 10935, 182, 16},
        // 490853504 / 128 = 3834793; x 560 = 2147484080, past 32 bits;
        // / 1200 = 1789570; x 300 = 536871000; / 100 = 5368710.
        {"block product past 32 bits", 490853504, Protocol::xmodem, 1200, 5368710, 89478, 31},
        // 3000000000 / 128 = 23437500; x 560 = 13125000000; / 1200 = 10937500;
        // x 300 = 3281250000; / 100 = 32812500.
        {"size past 32 bits", 3000000000, Protocol::xmodem, 1200, 32812500, 546875, 1},
        // Either side of 2^40, where the arithmetic changes width. (2^40 - 1) / 128 =
        // 8589934591; x 560 = 4810363370960; / 1200 = 4008636142; x 300 =
        // 1202590842600; / 100 = 12025908426.
        {"last size of the narrow arithmetic", 1099511627775, Protocol::xmodem, 1200, 12025908426, 200431807, 7},
        // 2^40 / 128 = 8589934592; x 600 = 5153960755200; / 300 = 17179869184;
        // x 300 = 5153960755200; / 100 = 51539607552.
        {"first size of the wide arithmetic", 1099511627776, Protocol::kermit, 300, 51539607552, 858993459, 13},
        // (2^40 + 127) / 128 = 8589934592; x 560 / 19200 = 250539758; x 300 =
        // 75161927400; + 300 = 75161927700; / 100 = 751619277.
        {"wide arithmetic with Telink's extra", 1099511627903, Protocol::telink, 19200, 751619277, 12526987, 58},
        // (2^63 - 1) / 128 = 72057594037927935; x 560 = 40352252661239643600, past
        // 64 bits; / 1200 = 33626877217699703; x 300 = 10088063165309910900, past
        // 64 bits; / 100 = 100880631653099109.
        {"largest 64-bit size", INT64_MAX, Protocol::xmodem, 1200, 100880631653099109, 1681343860884985, 10},
    };
    expect_estimates(rows);
}

struct SameBlockCostRow {
    const char* name;
    int64_t size;
    int baud;
    int64_t xmodem_seconds;
};

// Rxmodem costs what Xmodem costs, and Telink three seconds more, in both orders.
TEST(EstimateTransferSeconds, RxmodemMatchesXmodemAndTelinkAddsThree)
{
    static const SameBlockCostRow rows[] = {
        // 777 x 560 = 435120; / 128 = 3399; x 300 = 1019700; / 300 = 3399; / 100 = 33.
        {"small order at 300 baud", 777, 300, 33},
        // 5000000 / 128 = 39062; x 560 = 21874720; / 4800 = 4557; x 300 = 1367100; / 100 = 13671.
        {"large order at 4800 baud", 5000000, 4800, 13671},
    };
    for (const SameBlockCostRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(estimate_transfer_seconds(row.size, Protocol::xmodem, row.baud), row.xmodem_seconds);
        EXPECT_EQ(estimate_transfer_seconds(row.size, Protocol::rxmodem, row.baud), row.xmodem_seconds);
        EXPECT_EQ(estimate_transfer_seconds(row.size, Protocol::telink, row.baud), row.xmodem_seconds + 3);
    }
}

// At the faster speeds the cost is floor((size x factor x 300 + extra x 128 x
// baud) / (128 x baud x 100)): one truncation, no order boundary.
TEST(EstimateTransferSeconds, FasterSpeedsTruncateOnce)
{
    static const EstimateRow rows[] = {
        // 1048575 x 560 x 300 = 176160600000; / (128 x 115200 x 100 = 1474560000)
        // = 119.47: 119, with no drop at the old order boundary.
        {"below the old order boundary", 1048575, Protocol::xmodem, 115200, 119, 2, 0},
        // 1048576 x 560 x 300 = 176160768000; / 1474560000 = 119.47: 119.
        {"at the old order boundary", 1048576, Protocol::xmodem, 115200, 119, 2, 0},
        // 20000 x 450 x 300 = 2700000000; / 1474560000 = 1.83: 1.
        {"a second is a second, not rounded up", 20000, Protocol::ymodem, 115200, 1, 0, 2},
        // 0 + 300 x 128 x 460800 = 17694720000; / 5898240000 = 3 exactly.
        {"empty file with Telink's three seconds", 0, Protocol::telink, 460800, 3, 0, 4},
        // 2^40 x 560 x 300 = 184717953466368000; + 300 x 128 x 921600 =
        // 35389440000; sum / 11796480000 = 15658737.93: 15658737; + 1 =
        // 15658738 = 260978 minutes 58 seconds.
        {"Telink at 2^40 bytes and the fastest speed", 1099511627776, Protocol::telink, 921600, 15658737, 260978,
         58},
        // (2^40 + 1) x 450 x 300 = 148434069749895000; / (128 x 38400 x 100 =
        // 491520000) = 301989888.0003: 301989888.
        {"Ymodem just past 2^40", 1099511627777, Protocol::ymodem, 38400, 301989888, 5033164, 49},
        // (2^63 - 1) x 600 x 300 = 1660206966633859645260000, past 64 bits;
        // / 737280000 = 2251799813685247.99: 2251799813685247.
        {"largest size, Kermit", INT64_MAX, Protocol::kermit, 57600, 2251799813685247, 37529996894754, 8},
        // (2^63 - 1) x 560 x 300 + 300 x 128 x 230400 = 1549526502191602335576000
        // + 8847360000; / 2949120000 = 525419956526560.87: 525419956526560.
        {"largest size, Telink", INT64_MAX, Protocol::telink, 230400, 525419956526560, 8756999275442, 41},
    };
    expect_estimates(rows);
}

// Zmodem's and Xmodem-1K's factors keep the DOS orders at the six DOS speeds.
TEST(EstimateTransferSeconds, NewProtocolsAtTheDosSpeeds)
{
    static const EstimateRow rows[] = {
        // 1000000 x 441 = 441000000; / 128 = 3445312; x 300 = 1033593600; / 1200
        // = 861328; / 100 = 8613.
        {"Zmodem, small order", 1000000, Protocol::zmodem, 1200, 8613, 143, 34},
        // 1000000 x 443 = 443000000; / 128 = 3460937; x 300 = 1038281100; / 1200
        // = 865234; / 100 = 8652.
        {"Xmodem-1K, small order", 1000000, Protocol::xmodem_1k, 1200, 8652, 144, 13},
        // 1048576 / 128 = 8192; x 441 = 3612672; / 1200 = 3010; x 300 = 903000;
        // / 100 = 9030 (truncated once it would be 9031.68: 9031).
        {"Zmodem, large order", 1048576, Protocol::zmodem, 1200, 9030, 150, 31},
        // 8192 x 443 = 3629056; / 19200 = 189; x 300 = 56700; / 100 = 567.
        {"Xmodem-1K, large order at 19200", 1048576, Protocol::xmodem_1k, 19200, 567, 9, 28},
        // 0 x 441: nothing, and no extra.
        {"Zmodem, nothing", 0, Protocol::zmodem, 300, 0, 0, 1},
    };
    expect_estimates(rows);
}

// Every speed that is not one of the six DOS speeds is truncated once, the slow
// ones and those between the DOS speeds included; the DOS speeds keep their
// steps.
TEST(EstimateTransferSeconds, OnlyTheDosSpeedsKeepTheSteps)
{
    static const EstimateRow rows[] = {
        // 1048576 x 560 x 300 / (128 x 110 x 100) = 125114.18: 125114 (by the
        // steps: 8192 x 560 / 110 = 41704; x 300 / 100 = 125112).
        {"below 300", 1048576, Protocol::xmodem, 110, 125114, 2085, 15},
        // 2000000 x 168000 / (128 x 50 x 100) = 525000 exactly.
        {"the slowest speed", 2000000, Protocol::xmodem, 50, 525000, 8750, 1},
        // 1048576 x 168000 / (128 x 19201 x 100) = 716.76: 716.
        {"just above 19200", 1048576, Protocol::xmodem, 19201, 716, 11, 57},
        // By the steps: 8192 x 560 / 19200 = 238; x 300 / 100 = 714.
        {"19200 itself keeps the steps", 1048576, Protocol::xmodem, 19200, 714, 11, 55},
        // 1048576 x 560 x 300 / (128 x 7200 x 100) = 1911.46: 1911 (the steps would
        // give 8192 x 560 / 7200 = 637; x 3 = 1911 too).
        {"between two DOS speeds", 1048576, Protocol::xmodem, 7200, 1911, 31, 52},
        // 1048576 x 441 x 300 / (128 x 7200 x 100) = 1505.28: 1505 (the steps
        // would give 8192 x 441 / 7200 = 501; x 300 / 100 = 1503).
        {"between two DOS speeds, where the steps would lose", 1048576, Protocol::zmodem, 7200, 1505, 25, 6},
        // 1048576 x 168000 / (128 x 14400 x 100) = 955.73: 955 (by the steps
        // 8192 x 560 / 14400 = 318; x 300 / 100 = 954).
        {"14400", 1048576, Protocol::xmodem, 14400, 955, 15, 56},
        // 1000000 x 168000 / (128 x 16000000 x 100) = 0.82: 0.
        {"the fastest speed", 1000000, Protocol::xmodem, 16000000, 0, 0, 1},
        // 2^40 x 443 x 300 = 146125095331430400; / (128 x 16000000 x 100 =
        // 204800000000) = 713501.44: 713501.
        {"Xmodem-1K at the fastest speed", 1099511627776, Protocol::xmodem_1k, 16000000, 713501, 11891, 42},
    };
    expect_estimates(rows);
}

// The factors of Zmodem and Xmodem-1K derived as Xmodem's relates to its wire:
// (characters per 128 bytes x 10 bits + exchanges per 128 bytes x 340 bits) /
// 300 baud, in hundredths of a second, halves up. Xmodem's own 560 is the row
// that shows the rule.
TEST(ProtocolTable, FixedFactorsFollowFromTheWire)
{
    const struct {
        Protocol protocol;
        double characters_per_128_bytes;
        double exchanges_per_128_bytes;
    } rows[] = {
        // 133 characters of block and an ACK, one exchange: (1340 + 340) / 3 = 560.
        {Protocol::xmodem, 133 + 1, 1},
        // 1029 characters of block and an ACK for 1024 bytes: 1030 / 8 = 128.75,
        // an exchange every 8: (1287.5 + 42.5) / 3 = 443.3.
        {Protocol::xmodem_1k, 1030.0 / 8, 1.0 / 8},
        // 128 bytes, 1796 escapes in 65536 of them, 6 characters of framing per
        // 1024-byte subpacket and the 4 CRC characters of one escaped as the data
        // is, streamed without an exchange: 132.27 x 10 / 3 = 440.9.
        {Protocol::zmodem, 128 + 128 * 1796.0 / 65536 + 6.0 / 8 + 4.0 / 8 * 1796 / 65536, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(protocol_row(row.protocol).name);
        const double hundredths = (row.characters_per_128_bytes * 10 + row.exchanges_per_128_bytes * 340) / 300 * 100;
        EXPECT_EQ(protocol_row(row.protocol).factor, static_cast<int64_t>(hundredths + 0.5));
    }
}

struct EdgeRow {
    int64_t size;
    int baud;
    int64_t seconds[5]; // by protocol code: Xmodem, Rxmodem, Telink, Ymodem, Kermit
};

// Where a 32-bit build's arithmetic would overflow or truncate differently:
// either side of the order boundary, past 32 bits, the old change of width at
// 2^40, and up to the largest size, at every speed and with every protocol.
// The expected figures were computed apart from this program, with Python's
// unbounded integers: the two orders step by step at 300 to 19200 baud, the one
// truncation from 38400 baud up.
TEST(EstimateTransferSeconds, ExactAtEveryEdgeOnEveryBuild)
{
    static const EdgeRow rows[] = {
        {(int64_t{1} << 20) - 1, 300, {45875, 45875, 45878, 36863, 49151}},
        {int64_t{1} << 20, 300, {45873, 45873, 45876, 36864, 49152}},
        {int64_t{1} << 32, 300, {187904817, 187904817, 187904820, 150994944, 201326592}},
        {int64_t{1} << 40, 300, {48103633713, 48103633713, 48103633716, 38654705664, 51539607552}},
        {int64_t{1} << 62, 300, {201761263306198218, 201761263306198218, 201761263306198221, 162129586585337856, 216172782113783808}},
        {INT64_MAX, 300, {403522526612396436, 403522526612396436, 403522526612396439, 324259173170675706, 432345564227567610}},
        {(int64_t{1} << 20) - 1, 1200, {11468, 11468, 11471, 9215, 12287}},
        {int64_t{1} << 20, 1200, {11466, 11466, 11469, 9216, 12288}},
        {int64_t{1} << 32, 1200, {46976202, 46976202, 46976205, 37748736, 50331648}},
        {int64_t{1} << 40, 1200, {12025908426, 12025908426, 12025908429, 9663676416, 12884901888}},
        {int64_t{1} << 62, 1200, {50440315826549553, 50440315826549553, 50440315826549556, 40532396646334464, 54043195528445952}},
        {INT64_MAX, 1200, {100880631653099109, 100880631653099109, 100880631653099112, 81064793292668925, 108086391056891901}},
        {(int64_t{1} << 20) - 1, 2400, {5734, 5734, 5737, 4607, 6143}},
        {int64_t{1} << 20, 2400, {5733, 5733, 5736, 4608, 6144}},
        {int64_t{1} << 32, 2400, {23488101, 23488101, 23488104, 18874368, 25165824}},
        {int64_t{1} << 40, 2400, {6012954213, 6012954213, 6012954216, 4831838208, 6442450944}},
        {int64_t{1} << 62, 2400, {25220157913274775, 25220157913274775, 25220157913274778, 20266198323167232, 27021597764222976}},
        {INT64_MAX, 2400, {50440315826549553, 50440315826549553, 50440315826549556, 40532396646334461, 54043195528445949}},
        {(int64_t{1} << 20) - 1, 4800, {2867, 2867, 2870, 2303, 3071}},
        {int64_t{1} << 20, 4800, {2865, 2865, 2868, 2304, 3072}},
        {int64_t{1} << 32, 4800, {11744049, 11744049, 11744052, 9437184, 12582912}},
        {int64_t{1} << 40, 4800, {3006477105, 3006477105, 3006477108, 2415919104, 3221225472}},
        {int64_t{1} << 62, 4800, {12610078956637386, 12610078956637386, 12610078956637389, 10133099161583616, 13510798882111488}},
        {INT64_MAX, 4800, {25220157913274775, 25220157913274775, 25220157913274778, 20266198323167229, 27021597764222973}},
        {(int64_t{1} << 20) - 1, 9600, {1433, 1433, 1436, 1151, 1535}},
        {int64_t{1} << 20, 9600, {1431, 1431, 1434, 1152, 1536}},
        {int64_t{1} << 32, 9600, {5872023, 5872023, 5872026, 4718592, 6291456}},
        {int64_t{1} << 40, 9600, {1503238551, 1503238551, 1503238554, 1207959552, 1610612736}},
        {int64_t{1} << 62, 9600, {6305039478318693, 6305039478318693, 6305039478318696, 5066549580791808, 6755399441055744}},
        {INT64_MAX, 9600, {12610078956637386, 12610078956637386, 12610078956637389, 10133099161583613, 13510798882111485}},
        {(int64_t{1} << 20) - 1, 19200, {716, 716, 719, 575, 767}},
        {int64_t{1} << 20, 19200, {714, 714, 717, 576, 768}},
        {int64_t{1} << 32, 19200, {2936010, 2936010, 2936013, 2359296, 3145728}},
        {int64_t{1} << 40, 19200, {751619274, 751619274, 751619277, 603979776, 805306368}},
        {int64_t{1} << 62, 19200, {3152519739159345, 3152519739159345, 3152519739159348, 2533274790395904, 3377699720527872}},
        {INT64_MAX, 19200, {6305039478318693, 6305039478318693, 6305039478318696, 5066549580791805, 6755399441055741}},
        {(int64_t{1} << 20) - 1, 38400, {358, 358, 361, 287, 383}},
        {int64_t{1} << 20, 38400, {358, 358, 361, 288, 384}},
        {int64_t{1} << 32, 38400, {1468006, 1468006, 1468009, 1179648, 1572864}},
        {int64_t{1} << 40, 38400, {375809638, 375809638, 375809641, 301989888, 402653184}},
        {int64_t{1} << 62, 38400, {1576259869579673, 1576259869579673, 1576259869579676, 1266637395197952, 1688849860263936}},
        {INT64_MAX, 38400, {3152519739159347, 3152519739159347, 3152519739159350, 2533274790395903, 3377699720527871}},
        {(int64_t{1} << 20) - 1, 57600, {238, 238, 241, 191, 255}},
        {int64_t{1} << 20, 57600, {238, 238, 241, 192, 256}},
        {int64_t{1} << 32, 57600, {978670, 978670, 978673, 786432, 1048576}},
        {int64_t{1} << 40, 57600, {250539758, 250539758, 250539761, 201326592, 268435456}},
        {int64_t{1} << 62, 57600, {1050839913053115, 1050839913053115, 1050839913053118, 844424930131968, 1125899906842624}},
        {INT64_MAX, 57600, {2101679826106231, 2101679826106231, 2101679826106234, 1688849860263935, 2251799813685247}},
        {(int64_t{1} << 20) - 1, 115200, {119, 119, 122, 95, 127}},
        {int64_t{1} << 20, 115200, {119, 119, 122, 96, 128}},
        {int64_t{1} << 32, 115200, {489335, 489335, 489338, 393216, 524288}},
        {int64_t{1} << 40, 115200, {125269879, 125269879, 125269882, 100663296, 134217728}},
        {int64_t{1} << 62, 115200, {525419956526557, 525419956526557, 525419956526560, 422212465065984, 562949953421312}},
        {INT64_MAX, 115200, {1050839913053115, 1050839913053115, 1050839913053118, 844424930131967, 1125899906842623}},
        {(int64_t{1} << 20) - 1, 230400, {59, 59, 62, 47, 63}},
        {int64_t{1} << 20, 230400, {59, 59, 62, 48, 64}},
        {int64_t{1} << 32, 230400, {244667, 244667, 244670, 196608, 262144}},
        {int64_t{1} << 40, 230400, {62634939, 62634939, 62634942, 50331648, 67108864}},
        {int64_t{1} << 62, 230400, {262709978263278, 262709978263278, 262709978263281, 211106232532992, 281474976710656}},
        {INT64_MAX, 230400, {525419956526557, 525419956526557, 525419956526560, 422212465065983, 562949953421311}},
        {(int64_t{1} << 20) - 1, 460800, {29, 29, 32, 23, 31}},
        {int64_t{1} << 20, 460800, {29, 29, 32, 24, 32}},
        {int64_t{1} << 32, 460800, {122333, 122333, 122336, 98304, 131072}},
        {int64_t{1} << 40, 460800, {31317469, 31317469, 31317472, 25165824, 33554432}},
        {int64_t{1} << 62, 460800, {131354989131639, 131354989131639, 131354989131642, 105553116266496, 140737488355328}},
        {INT64_MAX, 460800, {262709978263278, 262709978263278, 262709978263281, 211106232532991, 281474976710655}},
        {(int64_t{1} << 20) - 1, 921600, {14, 14, 17, 11, 15}},
        {int64_t{1} << 20, 921600, {14, 14, 17, 12, 16}},
        {int64_t{1} << 32, 921600, {61166, 61166, 61169, 49152, 65536}},
        {int64_t{1} << 40, 921600, {15658734, 15658734, 15658737, 12582912, 16777216}},
        {int64_t{1} << 62, 921600, {65677494565819, 65677494565819, 65677494565822, 52776558133248, 70368744177664}},
        {INT64_MAX, 921600, {131354989131639, 131354989131639, 131354989131642, 105553116266495, 140737488355327}},
    };
    for (const EdgeRow& row : rows) {
        for (int code = 0; code < 5; ++code) {
            SCOPED_TRACE(testing::Message() << "size " << row.size << ", " << row.baud << " baud, protocol " << code);
            EXPECT_EQ(estimate_transfer_seconds(row.size, static_cast<Protocol>(code), row.baud), row.seconds[code]);
        }
    }
}

} // namespace
