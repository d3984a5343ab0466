// The run: its settings, its totals, the option table and the two ways a run
// ends when it has listed something or nothing.
#pragma once

#include "estimate/estimate.h"
#include "platform/platform.h"
#include "report/run_totals.h"
#include "startup/startup.h"

#include <cstdint>
#include <string>
#include <vector>

struct RunSettings {
    Protocol protocol = Protocol::xmodem;
    int16_t baud = 1200;
    bool summary = false;
    bool pause = false;
    bool rerun = false;
    bool size_mode = false;
};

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

// The option words in the order the table tries them, so that the manual page
// can be checked against the table.
std::vector<std::string> option_words();

extern const char usage_text[];
// What --help prints after the usage text.
extern const char help_summary[];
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
