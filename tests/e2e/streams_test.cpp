// What the program does when standard output cannot take its text: a failed write
// is reported once and fails the run, a reader that goes away ends it quietly.
#include "run_program.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

std::vector<std::string> many_sizes(int count)
{
    std::vector<std::string> sizes;
    for (int i = 0; i < count; ++i)
        sizes.push_back("1000000");
    return sizes;
}

struct FailedWriteCase {
    const char* name;
    std::vector<std::string> arguments;
    bool closed; // standard output closed rather than /dev/full
    const char* expected_error;
};

TEST(Streams, FailedWriteIsReportedOnceAndFailsTheRun)
{
    std::vector<std::string> long_table = {"-size"};
    const std::vector<std::string> sizes = many_sizes(5000); // far more text than one output block
    long_table.insert(long_table.end(), sizes.begin(), sizes.end());

    const FailedWriteCase cases[] = {
        {"ListingToFullDevice", {"a.txt", "-s"}, false, "xfertime: write error: No space left on device\n"},
        {"UsageToFullDevice", {"-h"}, false, "xfertime: write error: No space left on device\n"},
        {"VersionToFullDevice", {"-v"}, false, "xfertime: write error: No space left on device\n"},
        {"LongSizeTableToFullDevice", long_table, false, "xfertime: write error: No space left on device\n"},
        {"ListingToClosedOutput", {"a.txt"}, true, "xfertime: write error: Bad file descriptor\n"},
        {"LongSizeTableToClosedOutput", long_table, true, "xfertime: write error: Bad file descriptor\n"},
    };
    for (const FailedWriteCase& row : cases) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        make_file(dir.path + "/a.txt", 1234, utc_time(2024, 6, 1, 8, 0));
        RunRequest request;
        request.directory = dir.path;
        request.arguments = row.arguments;
        if (row.closed)
            request.close_output = true;
        else
            request.output_file = "/dev/full";
        expect_run(run_program(request), "", 1, row.expected_error);
    }
}

TEST(Streams, PromptThatCannotBeShownDoesNotWaitForAKey)
{
    ScratchDirectory dir;
    RunRequest request;
    request.directory = dir.path;
    request.program = "/bin/sh";
    // Standard input is a FIFO open for reading and writing: it never ends and
    // never brings a byte.
    request.arguments = {"-c", "mkfifo silent && exec \"$0\" -p \"$@\" <>silent", xfertime_path()};
    for (int i = 0; i < 25; ++i)
        request.arguments.push_back("a.txt");
    make_file(dir.path + "/a.txt", 0, utc_time(2024, 6, 1, 8, 0));
    request.output_file = "/dev/full";
    request.time_limit_seconds = 5;
    expect_run(run_program(request), "", 1, "xfertime: write error: No space left on device\n");
}

TEST(Streams, ReaderClosingThePipeEndsTheRunQuietly)
{
    ScratchDirectory dir;
    RunRequest request;
    request.directory = dir.path;
    request.program = "/bin/sh";
    // The shell reports the program's own status on standard error, after
    // whatever the program itself wrote there.
    request.arguments = {"-c", "{ \"$0\" -size \"$@\"; echo \"status $?\" >&2; } | head -1", xfertime_path()};
    const std::vector<std::string> sizes = many_sizes(100000);
    request.arguments.insert(request.arguments.end(), sizes.begin(), sizes.end());
    const RunResult run = run_program(request);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.out, "File size  1000000, 182 minutes, 18 seconds.\n");
    const std::string killed_by_pipe = "status " + std::to_string(128 + SIGPIPE) + "\n";
    EXPECT_TRUE(run.err == killed_by_pipe || run.err == "status 0\n") << run.err;
    EXPECT_EQ(run.status, 0);
}

} // namespace
