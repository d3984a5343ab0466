// The division of a wide product: the split form every build has, against
// figures worked apart and, where the compiler has 128-bit integers, against
// those on random operands.
#include "estimate/exact_division.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

struct DivisionRow {
    const char* name;
    int64_t value;
    int64_t multiplier;
    int64_t divisor;
    int64_t quotient;
    int64_t remainder;
};

TEST(DivideProduct, SplitAndDefaultGiveTheWorkedFigures)
{
    static const DivisionRow rows[] = {
        {"nothing", 0, 1800, 14745600, 0, 0},
        {"product within 64 bits", 1000000, 1680, 14745600, 113, 13747200},
        // (2^63 - 1) x 1800 = 16602069666338596452600, past 64 bits;
        // / 117964800 = 140737488355327 remainder 117963000.
        {"largest value, fastest speed", INT64_MAX, 1800, 117964800, 140737488355327, 117963000},
        // (2^62) x 600 / 300 = 2^63: one short of it fits.
        {"quotient just below 2^63", (int64_t{1} << 62) - 1, 600, 300, INT64_MAX - 1, 0},
        // 72057594037927935 x 560 = 40352252661239643600; / 19200 =
        // 2101679826106231 remainder 8400.
        {"block count of the largest size at 19200 baud", 72057594037927935, 560, 19200, 2101679826106231, 8400},
        {"multiplier zero", INT64_MAX, 0, 7, 0, 0},
    };
    for (const DivisionRow& row : rows) {
        SCOPED_TRACE(row.name);
        const ExactQuotient split = divide_product_split(row.value, row.multiplier, row.divisor);
        EXPECT_EQ(split.quotient, row.quotient);
        EXPECT_EQ(split.remainder, row.remainder);
        const ExactQuotient chosen = divide_product(row.value, row.multiplier, row.divisor);
        EXPECT_EQ(chosen.quotient, row.quotient);
        EXPECT_EQ(chosen.remainder, row.remainder);
    }
}

#if defined(__SIZEOF_INT128__)
// The operands the estimators divide: values of any width, multipliers and
// divisors up to those of the fastest speed and the longest round trip.
TEST(DivideProduct, SplitMatchesWideOnRandomOperands)
{
    std::mt19937_64 generator(20260101);
    for (int i = 0; i < 200000; ++i) {
        const int64_t divisor = 1 + static_cast<int64_t>(generator() % (int64_t{1} << (1 + generator() % 34)));
        const int64_t multiplier = static_cast<int64_t>(generator() % (int64_t{1} << (generator() % 24)));
        // A value whose quotient fits: at most INT64_MAX x divisor / multiplier.
        int64_t value = static_cast<int64_t>(generator() >> (1 + generator() % 63));
        if (multiplier > divisor)
            value /= multiplier / divisor + 1;
        const ExactQuotient split = divide_product_split(value, multiplier, divisor);
        const ExactQuotient wide = divide_product_wide(value, multiplier, divisor);
        SCOPED_TRACE(testing::Message() << value << " x " << multiplier << " / " << divisor);
        ASSERT_EQ(split.quotient, wide.quotient);
        ASSERT_EQ(split.remainder, wide.remainder);
    }
}
#endif

} // namespace
