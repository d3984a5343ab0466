// The transfer-time model: worked values, the order boundary and the widened sizes.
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
    for (const EstimateRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(estimate_transfer_seconds(row.size, row.protocol, row.baud), row.seconds);
        const FileTime time = entry_time(row.size, row.protocol, row.baud);
        EXPECT_EQ(time.minutes, row.entry_minutes);
        EXPECT_EQ(time.seconds, row.entry_seconds);
    }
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

} // namespace
