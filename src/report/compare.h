// The comparison a run can end with in place of its totals: the total time of
// the run's files by every protocol the program knows, at the run's speed or
// at each of a few speeds, on the run's line otherwise.
#pragma once

#include "estimate/line_model.h"
#include "platform/platform.h"
#include "report/run_totals.h"

#include <cstdint>
#include <vector>

// One protocol's totals, one per speed compared, each added to as that
// protocol's own run would add to its totals.
struct ComparedProtocol {
    Protocol protocol = Protocol::xmodem;
    // False when the line's framing is one the protocol cannot run over (7
    // data bits): the row says so and has no times.
    bool carried = true;
    std::vector<RunTotals> totals;
};

struct Comparison {
    Transfer asked;              // the run's own protocol and line
    std::vector<int32_t> speeds; // the run's speed alone when none was given
    bool speeds_given = false;   // columns of h:mm:ss, one per speed
    std::vector<ComparedProtocol> protocols; // in the protocol table's order
};

// A comparison with nothing added yet. `speeds` empty compares at the run's
// own speed, in the totals' words.
Comparison start_comparison(const Transfer& asked, const std::vector<int32_t>& speeds);

// Adds an entry of `size` bytes to every protocol's totals at every speed.
void add_to_comparison(Comparison& comparison, int64_t size);

// Prints, in place of the totals block, the totals' count line and one row a
// protocol, fastest first (at the first speed; ties and the rows that cannot
// run over the framing in the protocol table's order, those last), the run's
// own protocol marked "<- asked". One speed: the time in the totals' words;
// several: a column of h:mm:ss for each, under a line of the speeds.
void print_comparison(const RunTotals& totals, Comparison& comparison, Output& out);
