// What the run prints: one line per listed file, one per bare size, and the
// closing totals. Nothing here touches the host beyond writing to the Output.
#pragma once

#include "estimate/estimate.h"
#include "estimate/line_model.h"
#include "platform/platform.h"
#include "report/run_totals.h"

#include <string>
#include <string_view>
#include <vector>

// The 8 + 3 blank-filled fields a name is shown in, measured in terminal
// columns. The name starts after the last '\', ':' or '/' and runs to the first
// '.'; the extension follows the last '.' of that final component, blank when
// the component has none or begins with it. Each field takes the leading
// characters that fit its width: a well-formed UTF-8 character is as wide as
// character_width says (an unprintable one counts 1), any other byte is one
// character one column wide; blanks fill the rest. A name in ASCII is cut at 8
// and 3 bytes.
struct NameFields {
    std::string name;      // exactly 8 columns
    std::string extension; // exactly 3 columns
};

NameFields split_file_name(const std::string& argument);

// Prints the line for `argument` (as the listing shows it) when `status` is a
// found entry that is not a directory, adds the entry to the totals and returns
// true; otherwise prints nothing and returns false. On a terminal each control
// byte, stray byte and unprintable character of the name fields is shown as one
// '?'; elsewhere the bytes go out as they are.
bool list_file_entry(const std::string& argument, const FileStatus& status, const Transfer& transfer,
                     RunTotals& totals, Output& out);

// The room compose_ascii_entry_line needs for a line.
constexpr size_t longest_ascii_entry_line = 128;

enum class NameCase : unsigned char { as_given, in_capitals };

// The line list_file_entry prints for `status`, a found entry that is no
// directory, when the last component of `argument` is all ASCII: written at
// `line` (room for longest_ascii_entry_line bytes), `time` set to the entry's
// time; returns the line's end. For any other name it returns nullptr and
// writes nothing. With NameCase::in_capitals the name fields show the letters
// of `argument` in capitals, as the listing shows a name it was given as typed.
// It allocates nothing, throws nothing and touches nothing but `line` and
// `time`, so that many lines may be composed on several threads at once.
char* compose_ascii_entry_line(char* line, std::string_view argument, NameCase name_case, const FileStatus& status,
                               const Transfer& transfer, bool to_terminal, FileTime& time);

// Prints a line composed for an entry of `size` bytes that takes `time` and
// adds the entry to the totals, as list_file_entry does once it has composed it.
void print_composed_entry(std::string_view line, int64_t size, const FileTime& time, RunTotals& totals, Output& out);

// A size is an argument that begins with a decimal digit: the value of its
// leading digit run. False for anything else and for values past INT64_MAX.
bool read_size(const std::string& argument, int64_t& size);

// Prints the estimate line for `argument` when it is a size, adds it to the
// totals and returns true; returns false for any other argument.
bool list_size_entry(const std::string& argument, const Transfer& transfer, RunTotals& totals, Output& out);

// Carries whole minutes out of the seconds of `totals`.
void carry_minutes(RunTotals& totals);

// "--- Total of N files, B bytes." and its line end.
void append_count_line(std::string& text, const RunTotals& totals);

enum class LabelSpeed { shown, left_out };

// What the totals' brackets say of the line: "2400 baud"; under the line
// model "115200 baud, 8N1, 16 ms round trip", or "8N1, 16 ms round trip" with
// the speed left out, followed by each of Kermit's settings given ("packet
// 1000, window 5, prefixing cautious").
void append_line_label(std::string& text, const Transfer& transfer, LabelSpeed speed);

// A total time in the totals' words, minutes carried: "4 minutes, 46
// seconds." and, past 60 minutes, "1 hours, 1 minutes, 0 seconds.".
void append_total_time(std::string& text, const RunTotals& totals);

// Prints the two-line closing block; carries whole minutes out of the seconds
// in `totals` as it does. Under the line model the brackets name the speed,
// the framing and the round trip: "(115200 baud, 8N1, 16 ms round trip)".
void print_totals(RunTotals& totals, const Transfer& transfer, Output& out);
