// The run: its settings, its totals, the option table and the two ways a run
// ends when it has listed something or nothing.
#pragma once

#include "estimate/estimate.h"
#include "estimate/line_model.h"
#include "platform/platform.h"
#include "report/run_totals.h"
#include "startup/option_words.h"
#include "startup/startup.h"

#include <cstdint>
#include <string>
#include <vector>

struct RunSettings {
    // The protocol and the line every estimate of the run is for. The speed
    // words and "--baud=N" set its speed; the line options, "--rtt=MS",
    // "--frame=DPS" and Kermit's "--packet=N", "--window=N" and
    // "--prefixing=SET", switch it to the line model.
    Transfer transfer;
    bool summary = false;
    bool pause = false;
    bool rerun = false;
    bool size_mode = false;
    // "--compare": the run ends with every protocol's total in place of its
    // own, at each of `compared_speeds` ("--compare=SPEEDS") or at its speed.
    bool compare = false;
    std::vector<int32_t> compared_speeds;
};

// The value of "--baud=": a whole number of baud from 50 to 16,000,000, digits
// only. False for anything else, leaving `baud`.
bool read_baud(const std::string& value, int& baud);

// The value of "--rtt=": milliseconds from 0 to 60000, digits with at most
// three decimals after a '.'. False for anything else, leaving `microseconds`.
bool read_round_trip(const std::string& value, int64_t& microseconds);

// The value of "--frame=": data bits 7 or 8, parity N, E, O, M or S, stop bits
// 1 or 2, in any case ("8N1", "7e1"). False for anything else, leaving `framing`.
bool read_framing(const std::string& value, LineFraming& framing);

// A whole number from `lowest` to `highest`, digits only (leading zeros
// allowed). False for anything else, leaving `number`.
bool read_whole_number(const std::string& value, int64_t lowest, int64_t highest, int& number);

// The value of "--prefixing=": all, cautious or minimal, in any case. False for
// anything else, leaving `prefixing`.
bool read_prefixing(const std::string& value, KermitPrefixing& prefixing);

// The value of "--compare=": one to five speeds as "--baud=" reads each,
// separated by commas ("2400,115200"). False for anything else, leaving
// `speeds`.
bool read_compared_speeds(const std::string& value, std::vector<int32_t>& speeds);

// A line option whose value is malformed is refused; the version, usage and
// help options end the run.
enum class OptionOutcome { applied, ignored, refused, show_version, show_usage, show_help };

struct OptionResult {
    OptionOutcome outcome = OptionOutcome::applied;
    const OptionWord* word = nullptr; // the word applied; nullptr for none, and for the run's result
    // For a refused option, the message: the argument (each control byte shown
    // as '?') and what is expected.
    std::string problem = std::string();
};

// Applies one argument that begins with '-' through the option table, whose
// words are those of startup/option_words.h. Matching ignores the case of A to Z
// and is whole-string: a near miss such as "-summary" or "--s" is ignored. A
// word that takes a value ("--rtt=16") reads it here, once: a malformed value
// sets nothing and is refused.
OptionResult apply_option(const std::string& argument, RunSettings& settings);

// Applies every option of the run in one pass. The leading '/' of every
// argument that names an option that way becomes '-' (any other argument
// beginning with '/' is an absolute path and stays as it is); the options are
// applied from the last argument to the first, so that, of the options that
// set the same field, the leftmost wins (of protocols, speeds and each line
// option alike). The result is refused, with the message for the leftmost
// problem, when a line option is malformed, chooses 7 data bits for a protocol
// that runs over 8 only, or is one of Kermit's with another protocol (the
// protocol the pass chose); otherwise it is the version, usage or help option
// nearest the end, or applied. The caller acts on no option of a refused run,
// -h and -v included.
OptionResult apply_options(std::vector<Argument>& arguments, RunSettings& settings);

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
// own path) and returns the exit status. Without '-p' the listing takes the
// statuses that `asked` says were asked while the directories were read.
int run_xfertime(std::vector<Argument>& arguments, Output& out, const std::vector<AskedMatches>& asked = {});

// The command that re-runs the program over the working directory, or "" when it
// would be longer than the host's command tail allows.
std::string build_rerun_command(const std::vector<Argument>& arguments);

// The end of a run that counted nothing; returns the exit status.
int rerun_over_current_directory(const std::vector<Argument>& arguments, const RunSettings& settings,
                                 Output& out);
