// Helpers for end-to-end tests: a scratch directory of files with chosen sizes
// and times, and a run of the built program with its output and status caught.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

// A fresh directory under $TMPDIR (or /tmp), or under `parent`, removed with
// everything in it when the value goes out of scope.
struct ScratchDirectory {
    std::string path;
    ScratchDirectory();
    explicit ScratchDirectory(const std::string& parent);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
};

// Seconds since the epoch of a UTC date and time.
time_t utc_time(int year, int month, int day, int hour, int minute);

// Creates (or replaces) a file of `size` bytes, sparse where large, changed at `changed`.
void make_file(const std::string& path, int64_t size, time_t changed);
void make_directory(const std::string& path);

// A file for make_tree: its path relative to the tree's root, size and last change.
struct PlannedFile {
    std::string path;
    int64_t size;
    time_t changed;
};

// A symbolic link for make_tree: its path relative to the tree's root and what
// it points to, as the link holds it.
struct PlannedLink {
    std::string path;
    std::string target;
};

// Makes the directories (in order, so parents first), then the files, then the
// links, under `root`.
void make_tree(const ScratchDirectory& root, const std::vector<std::string>& directories,
               const std::vector<PlannedFile>& files, const std::vector<PlannedLink>& links = {});

// A name made by one printf conversion of `number` ("f%04d.txt").
std::string formatted_name(const char* format, int number);

// Numbered files for paging: F01, F02, ... in the order of their numbers.
std::string numbered_name(int number);

// Makes F01 to F<count> under `root`: empty files changed at 1 June 2024, 08:00
// UTC, except the numbers in `missing` (no entry at all) and in `directories`
// (a directory instead). Returns the names F01 to F<count>, for a command line.
std::vector<std::string> make_numbered_files(const std::string& root, int count, const std::set<int>& missing = {},
                                             const std::set<int>& directories = {});

// "-p" followed by `names`: the arguments of a paged listing of them.
std::vector<std::string> paged(const std::vector<std::string>& names);

// The listing lines of the numbered files `first` to `last`, in UTC, leaving out
// the numbers in `absent`.
std::string numbered_lines(int first, int last, const std::set<int>& absent = {});

struct RunRequest {
    std::vector<std::string> arguments; // after the program's name
    std::string directory;              // working directory; "" keeps the test's
    std::string input;                  // bytes on standard input (a pipe)
    std::string input_file;             // or a file to read standard input from
    bool close_input = false;           // or standard input closed
    std::string output_file;            // standard output to this file instead of a pipe
    bool close_output = false;          // or standard output closed
    std::vector<std::string> environment = {"TZ=UTC"}; // over a minimal PATH and LC_ALL
    std::string program;                // "" for the built xfertime
    std::string argv0;                  // "" for the program's path
    int time_limit_seconds = 20;        // the run is killed when it takes longer
    uint64_t address_space_limit = 0;   // bytes of address space (RLIMIT_AS) the run may have; 0 for no limit
};

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;      // exit status, or -1 when a signal ended the run
    int signal = 0;       // the signal that ended the run, or 0
    bool timed_out = false; // the run passed its time limit and was killed
};

RunResult run_program(const RunRequest& request);

// Adds to `request` the library `preloaded` ahead of the C library, then the
// variables in `settings`. A sanitized program's runtime still comes first.
void preload_library(RunRequest& request, const std::string& preloaded,
                     const std::vector<std::string>& settings = {});

// A paged run whose key comes only after the test has acted at the prompt.
struct PromptedRun {
    RunResult run;      // its `out` is empty: standard output went to `screen`
    std::string screen; // all of standard output
    bool prompted = false; // the prompt came, `at_prompt` ran and the key went
};

// Runs `request` with standard input and output on pipes of its own; once the
// output shows the paging prompt, calls `at_prompt` and then sends one key.
// Without a prompt within the run's time limit, the key is sent all the same.
PromptedRun run_acting_at_prompt(RunRequest request, const std::function<void()>& at_prompt);

// Shorthand: the built program with these arguments in `directory`, TZ=UTC.
RunResult run_in_directory(const std::string& directory, const std::vector<std::string>& arguments);

// The built program, as a copy at a short path of its own (under 30
// characters, made on first use): what the re-run starts does not depend on
// where the checkout lies.
std::string xfertime_path();

// True when XFERTIME_WRAPPER names a program (its words separated by blanks,
// the first an absolute path, such as a valgrind command) that run_program puts
// in front of the built program. Tests that depend on exact timing may skip then.
bool running_under_wrapper();

// True under the wrapper or in a sanitized build, where the tools' own memory
// would run into any limit set for the program.
bool running_under_memory_tools();

// A request that runs the built program in `directory` as whoever runs the
// tests, or, when that is root (who may read any directory), as the user nobody
// through setpriv. That user must be able to reach `directory`.
RunRequest unprivileged_request(const std::string& directory, const std::vector<std::string>& arguments);

// False only when the tests run as root and setpriv is missing.
bool can_run_unprivileged();

// Expects a run that ended by itself in time with exactly this standard output,
// status and standard error.
void expect_run(const RunResult& run, const std::string& out, int status, const std::string& err = "");

// The lines of an output, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// The program's two fixed texts, as every test that expects them spells them.
inline const std::string usage_lines =
    "Usage:     xfertime fspec [fspec...] [-baud] [-protocol] [-s] [-p] [-v]\n"
    "Alternate: xfertime -size filesize1 [filesize2...filesizeX] [-baud] [-protocol]\n";
inline const std::string version_text = "XFERTIME v" XFERTIME_VERSION
                                        " - file transfer time estimates, by the xfertime project\n"
                                        "Contact: see man xfertime and README.md (in /usr/share/doc/xfertime)\n";
