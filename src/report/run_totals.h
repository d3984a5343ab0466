// The run's totals: what the reports add each listed entry or size to, and what
// the closing block prints. The driver holds one for the whole run.
#pragma once

#include "estimate/estimate.h"
#include "estimate/saturating.h"

#include <cstdint>

// Sums saturate rather than wrap: a printed total never turns negative.
struct RunTotals {
    int64_t count = 0;
    int64_t bytes = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
};

// Counts one entry of `bytes` that takes `time`.
inline void add_entry(RunTotals& totals, int64_t bytes, const FileTime& time)
{
    totals.count = saturating_add(totals.count, 1);
    totals.bytes = saturating_add(totals.bytes, bytes);
    totals.minutes = saturating_add(totals.minutes, time.minutes);
    totals.seconds = saturating_add(totals.seconds, time.seconds);
}

// Adds the entries counted in `part` to `totals`: the sums saturate, so the
// order in which entries are added does not change them.
inline void add_totals(RunTotals& totals, const RunTotals& part)
{
    totals.count = saturating_add(totals.count, part.count);
    totals.bytes = saturating_add(totals.bytes, part.bytes);
    totals.minutes = saturating_add(totals.minutes, part.minutes);
    totals.seconds = saturating_add(totals.seconds, part.seconds);
}
