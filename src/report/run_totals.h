// The run's totals: what the reports add each listed entry or size to, and what
// the closing block prints. The driver holds one for the whole run.
#pragma once

#include <cstdint>
#include <limits>

// Sums saturate rather than wrap: a printed total never turns negative.
struct RunTotals {
    int64_t count = 0;
    int64_t bytes = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
};

inline int64_t saturating_add(int64_t total, int64_t amount)
{
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    return amount > most - total ? most : total + amount;
}
