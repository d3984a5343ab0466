// The run: its settings, its totals, the option table and the two ways a run
// ends when it has listed something or nothing.
#pragma once

#include "estimate/estimate.h"
#include "estimate/line_model.h"
#include "platform/platform.h"
#include "report/run_totals.h"
#include "startup/startup.h"

#include <cstdint>
#include <string>
#include <vector>

struct RunSettings {
    Protocol protocol = Protocol::xmodem;
    int32_t baud = 1200;
    bool summary = false;
    bool pause = false;
    bool rerun = false;
    bool size_mode = false;
    // Set by the line options, "--rtt=MS" and "--frame=DPS": either switches
    // every estimate of the run to the line model.
    EstimateModel model = EstimateModel::fixed;
    LineFraming framing;
    int64_t round_trip_microseconds = 0;
};

// The line the run's estimates are for.
SerialLine serial_line_of(const RunSettings& settings);

enum class LineOptionKind { none, round_trip, framing };

// A line option is one of the option words that take a value, "--rtt" and
// "--frame": its text up to its first '=' (all of it when it has none) is the
// word, in any case. They have no '/' form.
LineOptionKind line_option_kind(const std::string& argument);

// A line option's value: the text after its first '=', or "" when it has none
// (which no value reads as).
std::string line_option_value(const std::string& argument);

// The value of "--rtt=": milliseconds from 0 to 60000, digits with at most
// three decimals after a '.'. False for anything else.
bool read_round_trip(const std::string& value, int64_t& microseconds);

// The value of "--frame=": data bits 7 or 8, parity N, E, O, M or S, stop bits
// 1 or 2, in any case ("8N1", "7e1"). False for anything else.
bool read_framing(const std::string& value, LineFraming& framing);

// Checks every line option among arguments[1..] before any option takes
// effect: its value must be well formed, and 7 data bits need Kermit, the
// protocol the options would choose. Returns "" when all are good, otherwise
// the message for the first that is not, naming it and what is expected.
std::string check_line_options(const std::vector<Argument>& arguments);

enum class OptionOutcome { applied, ignored, show_version, show_usage, show_help };

// Applies one argument that begins with '-' through the option table, whose
// words are those of startup/option_words.h. Matching ignores the case of A to Z
// and is whole-string: a near miss such as "-summary" or "--s" is ignored.
OptionOutcome apply_option(const std::string& argument, RunSettings& settings);

// Turns the leading '/' of every argument that names an option that way into
// '-' (any other argument beginning with '/' is an absolute path and stays as
// it is), then applies the options from the last argument to the first, so that
// the one nearer the start wins. Stops at the first version, usage or help
// option reached and returns it; otherwise returns applied.
OptionOutcome apply_options(std::vector<Argument>& arguments, RunSettings& settings);

// Every option word as the manual page writes it, a word that takes a value
// with its value's name ("--rtt=MS"), in the table's order: the page is
// checked against it.
std::vector<std::string> option_words();

extern const char usage_text[];
// What --help prints after the usage text: a line or a list item for each word
// of the table the help shows, with the help the table gives it.
std::string help_summary();
extern const char version_banner[];

// Runs the program over the expanded argument list (element 0 is the program's
// own path) and returns the exit status.
int run_xfertime(std::vector<Argument>& arguments, Output& out);

// The command that re-runs the program over the working directory, or "" when it
// would be longer than the host's command tail allows.
std::string build_rerun_command(const std::vector<Argument>& arguments);

// The end of a run that counted nothing; returns the exit status.
int rerun_over_current_directory(const std::vector<Argument>& arguments, const RunSettings& settings,
                                 Output& out);
