// Sums and products of counts that are never negative, stopping at INT64_MAX
// instead of wrapping: a count that has reached it stays there.
#pragma once

#include <cstdint>
#include <limits>

inline constexpr int64_t saturated = std::numeric_limits<int64_t>::max();

constexpr int64_t saturating_add(int64_t a, int64_t b)
{
    return a > saturated - b ? saturated : a + b;
}

constexpr int64_t saturating_product(int64_t a, int64_t b)
{
    if (a == 0 || b == 0)
        return 0;
    return a > saturated / b ? saturated : a * b;
}
