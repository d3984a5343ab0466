// What the run prints: one line per listed file, one per bare size, and the
// closing totals. Nothing here touches the host beyond writing to the Output.
#pragma once

#include "driver/driver.h"
#include "estimate/estimate.h"
#include "platform/platform.h"

#include <string>
#include <vector>

// The 8 + 3 blank-filled fields a name is shown in. The name starts after the
// last '\', ':' or '/'; the extension is up to three bytes after the last '.' of
// that final component, blank when the component has none or begins with it.
struct NameFields {
    std::string name;      // exactly 8 bytes
    std::string extension; // exactly 3 bytes
};

NameFields split_file_name(const std::string& argument);

// Prints the line for `argument` (as the listing shows it) when `status` is a
// found entry that is not a directory, adds its size to the byte total and
// returns true with the entry's time; otherwise prints nothing and returns false.
bool list_file_entry(const std::string& argument, const FileStatus& status, Protocol protocol, int baud,
                     RunTotals& totals, FileTime& time, Output& out);

// A size is an argument that begins with a decimal digit: the value of its
// leading digit run. False for anything else and for values past INT64_MAX.
bool read_size(const std::string& argument, int64_t& size);

// One estimate line per size among arguments[1..]; counts and adds each one.
void run_size_table(const std::vector<std::string>& arguments, Protocol protocol, int baud, RunTotals& totals,
                    Output& out);

// Prints the two-line closing block; carries whole minutes out of the seconds
// in `totals` as it does.
void print_totals(RunTotals& totals, Protocol protocol, int baud, Output& out);
