// What the program does when standard output cannot take its text: a failed write
// is reported once and fails the run, a reader that goes away ends it quietly.
#include "run_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// Gives SIGPIPE this action in the test for as long as the value lives, so that
// the program inherits it.
struct PipeSignalAction {
    struct sigaction previous {};
    explicit PipeSignalAction(void (*handler)(int))
    {
        struct sigaction action {};
        action.sa_handler = handler;
        sigaction(SIGPIPE, &action, &previous);
    }
    ~PipeSignalAction() { sigaction(SIGPIPE, &previous, nullptr); }
    PipeSignalAction(const PipeSignalAction&) = delete;
    PipeSignalAction& operator=(const PipeSignalAction&) = delete;
};

// The program's standard output is a FIFO whose reader takes the first line and
// goes away; the rest of a long size table has nowhere to go. The program ends
// by SIGPIPE, as a filter does, with nothing on standard error, whether its
// parent left SIGPIPE at its default or ignored it.
TEST(Streams, ReaderClosingThePipeEndsTheRunQuietly)
{
    const struct {
        const char* name;
        void (*parent_action)(int);
    } rows[] = {
        {"ParentLeavesSigpipeAtItsDefault", SIG_DFL},
        {"ParentIgnoresSigpipe", SIG_IGN},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        const std::string fifo = dir.path + "/reader.pipe";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::string first_line;
        std::thread reader([&] {
            const int descriptor = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
            char byte = 0;
            while (descriptor >= 0 && first_line.find('\n') == std::string::npos && read(descriptor, &byte, 1) == 1)
                first_line += byte;
            if (descriptor >= 0)
                close(descriptor);
        });
        RunRequest request;
        request.directory = dir.path;
        request.arguments = {"-size"};
        const std::vector<std::string> sizes = many_sizes(100000);
        request.arguments.insert(request.arguments.end(), sizes.begin(), sizes.end());
        request.output_file = fifo;
        RunResult run;
        {
            const PipeSignalAction action(row.parent_action);
            run = run_program(request);
        }
        // A reader still waiting for a writer is let go.
        const int release = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (release >= 0)
            close(release);
        reader.join();
        EXPECT_EQ(first_line, "File size  1000000, 182 minutes, 18 seconds.\n");
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.signal, SIGPIPE);
        EXPECT_EQ(run.err, "");
    }
}

// What a process's descriptor is open on, as /proc shows it, or "" when closed.
std::string descriptor_target(pid_t process, int descriptor)
{
    const std::string link = "/proc/" + std::to_string(process) + "/fd/" + std::to_string(descriptor);
    char target[4096];
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

// Started with standard input and standard error closed, the program runs with
// both open on /dev/null, so that no file it opens can take their place. It is
// looked at while it waits to write the rest of a long size table.
TEST(Streams, ClosedStandardDescriptorsAreOpenOnTheNullDevice)
{
    ScratchDirectory dir;
    const std::string fifo = dir.path + "/screen.pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int count = 5000; // far more text than the FIFO holds
    std::string table;
    for (int i = 0; i < count; ++i)
        table += "File size  1000000, 182 minutes, 18 seconds.\n";
    table += "--- Total of 5000 files, 5000000000 bytes.\n"
             "--- Xmodem transmit time (1200 baud) is: 15191 hours, 40 minutes, 0 seconds.\n";

    RunRequest request;
    request.directory = dir.path;
    request.program = "/bin/sh";
    // The shell notes its process id, then becomes the program with the two closed.
    request.arguments = {"-c", "echo $$ >pid && exec \"$0\" -size \"$@\" <&- 2>&-", xfertime_path()};
    const std::vector<std::string> sizes = many_sizes(count);
    request.arguments.insert(request.arguments.end(), sizes.begin(), sizes.end());
    request.output_file = fifo;

    std::string shown, standard_input, standard_error;
    std::thread watcher([&] {
        const int screen = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        if (screen < 0)
            return;
        char buffer[65536];
        // The first byte shows that the program is past its start-up; the rest
        // of the table holds it in a write until it is read.
        ssize_t got = read(screen, buffer, 1);
        if (got == 1) {
            shown.assign(buffer, 1);
            std::ifstream pid_file(dir.path + "/pid");
            pid_t program = 0;
            if (pid_file >> program) {
                standard_input = descriptor_target(program, STDIN_FILENO);
                standard_error = descriptor_target(program, STDERR_FILENO);
            }
        }
        while ((got = read(screen, buffer, sizeof buffer)) > 0)
            shown.append(buffer, static_cast<size_t>(got));
        close(screen);
    });
    const RunResult run = run_program(request);
    // A watcher still waiting for a writer is let go.
    const int release = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (release >= 0)
        close(release);
    watcher.join();
    EXPECT_EQ(standard_input, "/dev/null");
    EXPECT_EQ(standard_error, "/dev/null");
    EXPECT_EQ(shown, table);
    expect_run(run, "", 0);
}

} // namespace
