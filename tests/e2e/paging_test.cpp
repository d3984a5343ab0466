// Paging: a prompt after every 23 file arguments, one key per prompt, and a wait
// that always ends when standard input is not a terminal.
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {

const char prompt[] = "Strike a key when ready . . .";

// Names F01, F02, ... in the order given on the command line.
std::string numbered_name(int number)
{
    char name[8];
    std::snprintf(name, sizeof name, "F%02d", number);
    return name;
}

// A directory with F01 to F<count> as empty files changed at 1 June 2024, 08:00
// UTC, except the numbers in `missing` (no such entry) and `directories`.
void make_numbered_files(const std::string& root, int count, const std::set<int>& missing,
                         const std::set<int>& directories)
{
    for (int number = 1; number <= count; ++number) {
        const std::string path = root + "/" + numbered_name(number);
        if (directories.count(number) != 0)
            make_directory(path);
        else if (missing.count(number) == 0)
            make_file(path, 0, utc_time(2024, 6, 1, 8, 0));
    }
}

std::vector<std::string> numbered_arguments(int count)
{
    std::vector<std::string> arguments = {"-p"};
    for (int number = 1; number <= count; ++number)
        arguments.push_back(numbered_name(number));
    return arguments;
}

// The listing lines of the files among `first` to `last`.
std::string lines_for(int first, int last, const std::set<int>& absent)
{
    std::string lines;
    for (int number = first; number <= last; ++number) {
        if (absent.count(number) == 0)
            lines += numbered_name(number) + "                 0   6-01-24   8:00a     0 minutes,  1 seconds.\n";
    }
    return lines;
}

struct KeySource {
    const char* name;
    std::string input;
    std::string input_file;
    bool closed;
};

TEST(Paging, PromptFollowsThe23rdArgumentWhateverTheInput)
{
    // The 23rd argument is itself a missing name, and a directory stands
    // among the first 23: every argument counts towards the page.
    const std::set<int> missing = {5, 23};
    const std::set<int> directories = {10};
    const std::set<int> absent = {5, 10, 23};
    const std::string expected = lines_for(1, 22, absent) + prompt + "\r" + lines_for(24, 25, absent);

    const KeySource sources[] = {
        {"OneKeyFromPipe", "x", "", false},
        {"TwoByteKeyFromPipe", std::string("\0H", 2), "", false},
        {"InputAtEnd", "", "", false},
        {"InputClosed", "", "", true},
        {"EndlessNulBytes", "", "/dev/zero", false},
        {"InputIsNullDevice", "", "/dev/null", false},
    };
    for (const KeySource& source : sources) {
        SCOPED_TRACE(source.name);
        ScratchDirectory dir;
        make_numbered_files(dir.path, 25, missing, directories);
        RunRequest request;
        request.directory = dir.path;
        request.arguments = numbered_arguments(25);
        request.input = source.input;
        request.input_file = source.input_file;
        request.close_input = source.closed;
        request.time_limit_seconds = 10;
        const RunResult run = run_program(request);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

// The program runs under a shell that hands what is left of standard input to
// cat afterwards, so the output shows exactly how many bytes the prompts took.
RunResult run_then_show_unread_input(const std::string& directory, const std::vector<std::string>& arguments,
                                     const std::string& input)
{
    RunRequest request;
    request.directory = directory;
    request.program = "/bin/sh";
    request.arguments = {"-c", "\"$0\" \"$@\"; echo \"status $?\"; cat", xfertime_path()};
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    request.input = input;
    request.time_limit_seconds = 10;
    return run_program(request);
}

struct KeysCase {
    const char* name;
    std::string input;
    std::string unread;
};

TEST(Paging, EachPromptTakesExactlyOneKey)
{
    const std::set<int> absent = {30, 46};
    const std::string listing =
        lines_for(1, 23, absent) + prompt + "\r" + lines_for(24, 46, absent) + prompt + "\r" + "status 0\n";
    const KeysCase cases[] = {
        {"OneByteKeys", "abREST", "REST"},
        {"NulLedKeyIsTwoBytes", std::string("\0Hb", 3) + "REST", "REST"},
        {"NulAfterNulStillEndsTheKey", std::string("\0\0b", 3) + "REST", "REST"},
    };
    for (const KeysCase& row : cases) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        make_numbered_files(dir.path, 46, absent, {});
        const RunResult run = run_then_show_unread_input(dir.path, numbered_arguments(46), row.input);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.out, listing + row.unread);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

TEST(Paging, SizeModeNeverPauses)
{
    ScratchDirectory dir;
    std::vector<std::string> arguments = {"-p", "-size"};
    std::string table;
    for (int i = 0; i < 25; ++i) {
        arguments.push_back("0");
        table += "File size        0,   0 minutes,  1 seconds.\n";
    }
    const RunResult run = run_then_show_unread_input(dir.path, arguments, "REST");
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.out, table +
                           "--- Total of 25 files, 0 bytes.\n"
                           "--- Xmodem transmit time (1200 baud) is: 0 minutes, 25 seconds.\n"
                           "status 0\n"
                           "REST");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

} // namespace
