// The program on a real pseudo-terminal: the key wait reads whole keys without
// echo and leaves the terminal as it found it, whether a key, a signal or a
// stop and continue under a job-control shell ends or interrupts it.
#include "run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int time_limit_ms = 5000;
const char prompt[] = "Strike a key when ready . . .";

// A run of the program with a pseudo-terminal as its standard streams. The test
// keeps the terminal's slave side open too, to look at its settings.
struct TerminalRun {
    int master = -1;
    int slave = -1;
    pid_t child = -1;
    bool ended = false;
    int wait_status = 0;
    std::string seen; // everything the terminal has shown so far

    TerminalRun() = default;
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;
    ~TerminalRun()
    {
        if (child > 0 && !ended) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }
};

bool open_terminal(TerminalRun& run)
{
    return openpty(&run.master, &run.slave, nullptr, nullptr, nullptr) == 0;
}

// The program's words and environment, made before a fork so that the child
// only has to start them.
struct ProgramImage {
    std::vector<std::string> words;
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LC_ALL=C", "TZ=UTC"};
    std::vector<char*> argv;
    std::vector<char*> envp;
};

ProgramImage program_image(const std::vector<std::string>& arguments)
{
    ProgramImage image;
    image.words = {xfertime_path()};
    image.words.insert(image.words.end(), arguments.begin(), arguments.end());
    for (std::string& word : image.words)
        image.argv.push_back(word.data());
    image.argv.push_back(nullptr);
    for (std::string& entry : image.environment)
        image.envp.push_back(entry.data());
    image.envp.push_back(nullptr);
    return image;
}

[[noreturn]] void start_image(ProgramImage& image)
{
    execve(image.argv[0], image.argv.data(), image.envp.data());
    _exit(127);
}

// Starts the program as the leader of a session whose controlling terminal is
// the pseudo-terminal, so that Ctrl-C typed there reaches it as SIGINT, with
// `ignored_signals` ignored as a shell's nohup or background job has them.
bool start_on_terminal(TerminalRun& run, const std::string& directory, const std::vector<std::string>& arguments,
                       const std::vector<int>& ignored_signals = {})
{
    ProgramImage image = program_image(arguments);

    run.child = fork();
    if (run.child < 0)
        return false;
    if (run.child == 0) {
        setsid();
        ioctl(run.slave, TIOCSCTTY, 0);
        dup2(run.slave, STDIN_FILENO);
        dup2(run.slave, STDOUT_FILENO);
        dup2(run.slave, STDERR_FILENO);
        close(run.slave);
        close(run.master);
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        for (const int signal_number : ignored_signals)
            signal(signal_number, SIG_IGN);
        start_image(image);
    }
    return true;
}

// Reads what the terminal shows until `length` bytes have been seen in all or
// `milliseconds` have passed.
void read_shown(TerminalRun& run, size_t length, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (run.seen.size() < length) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        pollfd watched{run.master, POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(run.master, buffer, sizeof buffer);
        if (got <= 0)
            return;
        run.seen.append(buffer, static_cast<size_t>(got));
    }
}

// Reads until the terminal has shown `expected` in all (or more, or time is up).
const std::string& shown_after(TerminalRun& run, const std::string& expected)
{
    read_shown(run, expected.size(), time_limit_ms);
    return run.seen;
}

// Anything more the terminal shows within `milliseconds`.
void read_anything_more(TerminalRun& run, int milliseconds)
{
    read_shown(run, std::string::npos, milliseconds);
}

// Polls `condition` until it holds or the time limit has passed.
bool comes_true_in_time(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(time_limit_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct ProcessStat {
    char state = '?';
    pid_t group = -1;
};

// A process's state letter and process group, from /proc.
ProcessStat process_stat(pid_t process)
{
    ProcessStat stat;
    FILE* stat_file = std::fopen(("/proc/" + std::to_string(process) + "/stat").c_str(), "r");
    if (stat_file == nullptr)
        return stat;
    char line[512] = {};
    const bool read_line = std::fgets(line, sizeof line, stat_file) != nullptr;
    std::fclose(stat_file);
    const char* after_name = read_line ? std::strrchr(line, ')') : nullptr;
    char state = '?';
    int parent = 0;
    int group = -1;
    if (after_name != nullptr && std::sscanf(after_name, ") %c %d %d", &state, &parent, &group) == 3) {
        stat.state = state;
        stat.group = group;
    }
    return stat;
}

bool echo_is_off(int terminal)
{
    termios settings{};
    return tcgetattr(terminal, &settings) == 0 && (settings.c_lflag & ECHO) == 0;
}

// The state letter of a process: 'S' while it sleeps, 'T' while it is stopped.
char process_state(pid_t process)
{
    return process_stat(process).state;
}

// Whether every process of the terminal's foreground group sleeps, as a run
// does once it is in its wait. A key or signal that comes while a run is still
// on its way into the wait is a case of its own: a person's comes long after.
// (ThreadSanitizer's runtime loses a caught signal that arrives just before a
// blocking call now and then, so the tests that type a signal key meet a run
// that sleeps.)
bool foreground_asleep(TerminalRun& run)
{
    const pid_t group = tcgetpgrp(run.master);
    if (group <= 0)
        return false;
    DIR* processes = opendir("/proc");
    if (processes == nullptr)
        return false;
    bool any = false;
    bool all_asleep = true;
    while (const dirent* entry = readdir(processes)) {
        char* end = nullptr;
        const long process = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        const ProcessStat stat = process_stat(static_cast<pid_t>(process));
        if (stat.group != group)
            continue;
        any = true;
        all_asleep = all_asleep && stat.state == 'S';
    }
    closedir(processes);
    return any && all_asleep;
}

// True once the program has switched echo off and sleeps, that is, waits for a key.
bool waiting_for_key(TerminalRun& run)
{
    return comes_true_in_time([&] { return echo_is_off(run.slave) && foreground_asleep(run); });
}

bool still_running(TerminalRun& run)
{
    if (run.ended)
        return false;
    const pid_t got = waitpid(run.child, &run.wait_status, WNOHANG);
    if (got == run.child)
        run.ended = true;
    return !run.ended;
}

// Waits for the program to end, then reads what is left on the terminal.
bool ended_in_time(TerminalRun& run)
{
    if (!comes_true_in_time([&] { return !still_running(run); }))
        return false;
    read_anything_more(run, 100);
    return true;
}

void type_keys(TerminalRun& run, const std::string& keys)
{
    ASSERT_EQ(write(run.master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

// The terminal turns each line end into a carriage return and a line feed.
std::string as_terminal_shows(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        if (c == '\n')
            shown += '\r';
        shown += c;
    }
    return shown;
}

// What a paged run over numbered files shows before its first key.
const std::string first_page = as_terminal_shows(numbered_lines(1, 23)) + prompt;

// The first page and its prompt are on the terminal, and the run waits for its key.
testing::AssertionResult at_first_prompt(TerminalRun& run)
{
    const std::string& shown = shown_after(run, first_page);
    if (shown != first_page)
        return testing::AssertionFailure() << "the terminal shows:\n" << shown;
    if (!waiting_for_key(run))
        return testing::AssertionFailure() << "the run does not wait for a key";
    return testing::AssertionSuccess();
}

void expect_same_settings(const termios& before, const termios& after)
{
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
}

// The run ended by itself with `status`, the terminal having shown exactly
// `shown` and being set as it was `before`.
void expect_finished(TerminalRun& run, const std::string& shown, const termios& before, int status = 0)
{
    ASSERT_TRUE(ended_in_time(run));
    EXPECT_EQ(run.seen, shown);
    ASSERT_TRUE(WIFEXITED(run.wait_status));
    EXPECT_EQ(WEXITSTATUS(run.wait_status), status);
    termios after{};
    ASSERT_EQ(tcgetattr(run.slave, &after), 0);
    expect_same_settings(before, after);
}

struct KeysAtFirstPrompt {
    const char* name;
    std::string keys;
    bool second_prompt_waits; // false when the keys answer both prompts
};

TEST(Terminal, WholeKeysAnswerPromptsAndTheTerminalIsLeftAsFound)
{
    const KeysAtFirstPrompt cases[] = {
        {"ArrowKey", "\x1b[A", true},
        {"FunctionKeyWithParameters", "\x1b[15~", true},
        {"ThreeByteFunctionKey", "\x1bOP", true},
        {"LoneEscape", "\x1b", true},
        {"NulLedKey", std::string("\0H", 2), true},
        {"AltWithALetter", "\x1bx", true},
        {"TwoByteCharacter", "\xc3\xa9", true},
        {"ThreeByteCharacter", "\xe2\x82\xac", true},
        {"FourByteCharacter", "\xf0\x9f\x98\x80", true},
        // Nothing follows: the wait for the rest ends, and this is the key.
        {"LoneLeadByte", "\xc3", true},
        {"CharacterCutShort", "\xe2\x82", true},
        {"ControlSequenceCutShort", "\x1b[1;", true},
        {"PastedLetters", "ab", false},
        {"CharacterThenLetter", "\xe6\x97\xa5x", false},
        {"LeadByteThenLetter", "\xc3x", false},
        {"EscapeThenEscape", "\x1b\x1b", false},
    };
    for (const KeysAtFirstPrompt& row : cases) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        const std::vector<std::string> arguments = paged(make_numbered_files(dir.path, 50));
        TerminalRun run;
        ASSERT_TRUE(open_terminal(run));
        termios before{};
        ASSERT_EQ(tcgetattr(run.slave, &before), 0);
        ASSERT_NE(before.c_lflag & ICANON, 0u);
        ASSERT_NE(before.c_lflag & ECHO, 0u);
        ASSERT_TRUE(start_on_terminal(run, dir.path, arguments));

        ASSERT_TRUE(at_first_prompt(run));
        type_keys(run, row.keys);

        const std::string second_page = first_page + "\r" + as_terminal_shows(numbered_lines(24, 46)) + prompt;
        if (row.second_prompt_waits) {
            ASSERT_EQ(shown_after(run, second_page), second_page);
            ASSERT_TRUE(waiting_for_key(run));
            // Well past the time a lone ESC is given: nothing left of the first
            // key may answer this prompt.
            read_anything_more(run, 300);
            EXPECT_EQ(run.seen, second_page);
            EXPECT_TRUE(still_running(run));
            type_keys(run, "x");
        }
        expect_finished(run, second_page + "\r" + as_terminal_shows(numbered_lines(47, 50)), before);
    }
}

// The write calls a process has made so far, as the kernel counts them in
// /proc/<pid>/io, or -1 where the kernel keeps no such count.
long write_calls(pid_t process)
{
    FILE* io = std::fopen(("/proc/" + std::to_string(process) + "/io").c_str(), "r");
    if (io == nullptr)
        return -1;
    long calls = -1;
    char line[128];
    while (std::fgets(line, sizeof line, io) != nullptr) {
        if (std::sscanf(line, "syscw: %ld", &calls) == 1)
            break;
    }
    std::fclose(io);
    return calls;
}

// A person watching sees each line as soon as it is printed: on a terminal the
// program does not gather its lines into one write, as it does elsewhere.
TEST(Terminal, EachLineIsWrittenAsSoonAsItIsPrinted)
{
    if (write_calls(getpid()) < 0)
        GTEST_SKIP() << "this kernel does not count write calls in /proc/<pid>/io";
    ScratchDirectory dir;
    const std::vector<std::string> arguments = paged(make_numbered_files(dir.path, 25));
    TerminalRun run;
    ASSERT_TRUE(open_terminal(run));
    termios before{};
    ASSERT_EQ(tcgetattr(run.slave, &before), 0);
    ASSERT_TRUE(start_on_terminal(run, dir.path, arguments));

    ASSERT_TRUE(at_first_prompt(run));
    // The 23 lines and the prompt, one write each at least.
    EXPECT_GE(write_calls(run.child), 24);
    type_keys(run, "x");
    expect_finished(run, first_page + "\r" + as_terminal_shows(numbered_lines(24, 25)), before);
}

struct SignalAtPrompt {
    const char* name;
    std::string keys; // typed at the prompt, or
    int sent;         // sent to the program there
    int ending;       // the signal that should end the run
};

enum class Invocation { naming_the_files, bare };

// Starts a paged run over 25 numbered files made in `directory`, on a terminal of
// its own that turns Ctrl-C into SIGINT, and waits for its first prompt: with
// the files named, or bare, when the copy it starts shows the page. `before`
// gets the terminal's settings as the run found them.
testing::AssertionResult paged_run_at_first_prompt(TerminalRun& run, const std::string& directory,
                                                   Invocation invocation, termios& before)
{
    const std::vector<std::string> names = make_numbered_files(directory, 25);
    if (!open_terminal(run) || tcgetattr(run.slave, &before) != 0)
        return testing::AssertionFailure() << "no pseudo-terminal";
    if ((before.c_lflag & ISIG) == 0)
        return testing::AssertionFailure() << "the terminal makes no signals of keys";
    if (!start_on_terminal(run, directory, invocation == Invocation::bare ? std::vector<std::string>{"-p"} : paged(names)))
        return testing::AssertionFailure() << "the run did not start";
    return at_first_prompt(run);
}

// The row's signal reaches the run at its prompt: typed as a key, or sent.
void signal_at_prompt(TerminalRun& run, const SignalAtPrompt& row)
{
    if (row.sent != 0)
        ASSERT_EQ(kill(run.child, row.sent), 0);
    else
        type_keys(run, row.keys);
}

// Expects a run that `signal_number` ended, with the terminal as it was before.
void expect_ended_by(TerminalRun& run, int signal_number, const termios& before)
{
    ASSERT_TRUE(ended_in_time(run));
    ASSERT_TRUE(WIFSIGNALED(run.wait_status));
    EXPECT_EQ(WTERMSIG(run.wait_status), signal_number);
    termios after{};
    ASSERT_EQ(tcgetattr(run.slave, &after), 0);
    expect_same_settings(before, after);
}

TEST(Terminal, SignalAtThePromptEndsTheRunAsThatSignalWithTheTerminalAsFound)
{
    const SignalAtPrompt cases[] = {
        {"CtrlC", "\x03", 0, SIGINT},
        {"Sigterm", "", SIGTERM, SIGTERM},
        {"Sigusr1", "", SIGUSR1, SIGUSR1},
        {"Sigalrm", "", SIGALRM, SIGALRM},
        {"RealTimeSignal", "", SIGRTMIN + 3, SIGRTMIN + 3},
    };
    for (const SignalAtPrompt& row : cases) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        TerminalRun run;
        termios before{};
        ASSERT_TRUE(paged_run_at_first_prompt(run, dir.path, Invocation::naming_the_files, before));
        signal_at_prompt(run, row);
        expect_ended_by(run, row.ending, before);
        EXPECT_EQ(run.seen, first_page);
    }
}

// A bare run waits for the copy it starts, which holds the terminal at its
// prompt. A signal sent to the first run alone must not leave the copy behind
// with the terminal still changed, reading the next key meant for the shell.
TEST(Terminal, SignalToABareRunEndsItsCopyFirstAndTheRunAsThatSignal)
{
    const SignalAtPrompt cases[] = {
        {"CtrlC", "\x03", 0, SIGINT},
        {"Sigterm", "", SIGTERM, SIGTERM},
        {"Sighup", "", SIGHUP, SIGHUP},
        {"Sigusr1", "", SIGUSR1, SIGUSR1},
        {"RealTimeSignal", "", SIGRTMIN + 1, SIGRTMIN + 1},
    };
    for (const SignalAtPrompt& row : cases) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        TerminalRun run;
        termios before{};
        ASSERT_TRUE(paged_run_at_first_prompt(run, dir.path, Invocation::bare, before));
        signal_at_prompt(run, row);
        // The settings are read the moment the first run has ended: the copy is
        // gone by then.
        expect_ended_by(run, row.ending, before);
        // The key is echoed by the terminal, as set before the run; no
        // program is left to read it and go on listing.
        type_keys(run, "x");
        read_anything_more(run, 300);
        EXPECT_EQ(run.seen, first_page + "x");
    }
}

TEST(Terminal, SignalsIgnoredWhenTheRunStartsStayIgnoredAtThePrompt)
{
    ScratchDirectory dir;
    const std::vector<std::string> arguments = paged(make_numbered_files(dir.path, 25));
    TerminalRun run;
    ASSERT_TRUE(open_terminal(run));
    termios before{};
    ASSERT_EQ(tcgetattr(run.slave, &before), 0);
    const std::vector<int> ignored = {SIGHUP, SIGUSR2, SIGRTMIN + 3};
    ASSERT_TRUE(start_on_terminal(run, dir.path, arguments, ignored));

    ASSERT_TRUE(at_first_prompt(run));
    // Each signal is pending before the key arrives, so it is handled first.
    for (const int signal_number : ignored)
        ASSERT_EQ(kill(run.child, signal_number), 0);
    type_keys(run, "x");
    expect_finished(run, first_page + "\r" + as_terminal_shows(numbered_lines(24, 25)), before);
}

// A stand-in for an interactive shell with job control, as bash behaves: it
// runs the program as a job in a process group of its own, in the foreground of
// the terminal; when the job stops it takes the terminal back and sets it as the
// shell had it, and on "fg" it gives the terminal to the job and continues the
// whole group.
struct JobShell {
    pid_t job = -1;   // the job's process group
    int commands = -1; // a byte written here brings the stopped job back
    int stops = -1;    // the shell writes here the settings it found at each stop
    JobShell() = default;
    JobShell(const JobShell&) = delete;
    JobShell& operator=(const JobShell&) = delete;
    ~JobShell()
    {
        if (job > 0)
            kill(-job, SIGKILL);
        if (commands >= 0)
            close(commands);
        if (stops >= 0)
            close(stops);
    }
};

// `shell_settings` are the terminal's settings from before the job started, which
// the shell puts back whenever the job stops, as an interactive shell does.
[[noreturn]] void run_job_shell(int terminal, const termios& shell_settings, pid_t job, int commands, int stops)
{
    signal(SIGTTOU, SIG_IGN);
    for (;;) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) < 0) {
            if (errno == EINTR)
                continue;
            _exit(127);
        }
        if (!WIFSTOPPED(status))
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        termios found{};
        tcgetattr(terminal, &found);
        tcsetpgrp(terminal, getpgrp());
        tcsetattr(terminal, TCSADRAIN, &shell_settings);
        char command = 0;
        if (write(stops, &found, sizeof found) != sizeof found || read(commands, &command, 1) != 1)
            _exit(127);
        tcsetpgrp(terminal, job);
        killpg(job, SIGCONT);
    }
}

// With `output_file`, the job's standard output goes there instead of to the terminal.
bool start_under_job_shell(TerminalRun& run, JobShell& shell, const std::string& directory,
                           const std::vector<std::string>& arguments, const std::string& output_file = "")
{
    // Close-on-exec, so that the program holds none of them.
    int started[2], commands[2], stops[2];
    if (pipe2(started, O_CLOEXEC) != 0 || pipe2(commands, O_CLOEXEC) != 0 || pipe2(stops, O_CLOEXEC) != 0)
        return false;
    ProgramImage image = program_image(arguments);

    run.child = fork();
    if (run.child < 0)
        return false;
    if (run.child == 0) {
        setsid();
        ioctl(run.slave, TIOCSCTTY, 0);
        // Shell and job share one processor: after a stop, whichever of them
        // the scheduler picks first runs until it waits, so every order of
        // events a stop can bring about comes up within a few stops.
        const int processor = sched_getcpu();
        if (processor >= 0) {
            cpu_set_t one_processor;
            CPU_ZERO(&one_processor);
            CPU_SET(processor, &one_processor);
            sched_setaffinity(0, sizeof one_processor, &one_processor);
        }
        // Read before the job runs: read after, they could be the key wait's own.
        termios shell_settings{};
        tcgetattr(run.slave, &shell_settings);
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(run.slave, getpid());
            signal(SIGTTOU, SIG_DFL);
            dup2(run.slave, STDIN_FILENO);
            dup2(run.slave, STDOUT_FILENO);
            dup2(run.slave, STDERR_FILENO);
            if (!output_file.empty()) {
                const int output = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (output < 0 || dup2(output, STDOUT_FILENO) < 0)
                    _exit(127);
                close(output);
            }
            if (chdir(directory.c_str()) != 0)
                _exit(127);
            start_image(image);
        }
        setpgid(job, job);
        if (write(started[1], &job, sizeof job) != sizeof job)
            _exit(127);
        run_job_shell(run.slave, shell_settings, job, commands[0], stops[1]);
    }
    close(started[1]);
    close(commands[0]);
    close(stops[1]);
    shell.commands = commands[1];
    shell.stops = stops[0];
    if (read(started[0], &shell.job, sizeof shell.job) != sizeof shell.job)
        shell.job = -1;
    close(started[0]);
    return shell.job > 0;
}

std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Waits for the shell to see the job stop; gives the terminal's settings as the
// shell found them then.
bool job_stopped(JobShell& shell, termios& found)
{
    pollfd watched{shell.stops, POLLIN, 0};
    return poll(&watched, 1, time_limit_ms) == 1 && read(shell.stops, &found, sizeof found) == sizeof found;
}

void bring_to_foreground(JobShell& shell)
{
    ASSERT_EQ(write(shell.commands, "f", 1), 1);
}

// What the terminal shows again when a run stopped at its prompt is continued.
const std::string prompt_again = std::string("\r") + prompt;

struct StopAtPrompt {
    const char* name;
    bool typed; // Ctrl-Z typed at the prompt, or SIGSTOP sent from elsewhere
};

// Stopped at the prompt, the run gives the terminal back to the shell (when it
// can: SIGSTOP gives it no chance); brought back with fg it sets the terminal
// for its wait again and shows its prompt again, over the shell's lines.
TEST(Terminal, StoppedAtThePromptAndContinuedTheRunShowsItsPromptAgain)
{
    const StopAtPrompt cases[] = {{"CtrlZ", true}, {"SigstopFromElsewhere", false}};
    for (const StopAtPrompt& row : cases) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        const std::vector<std::string> arguments = paged(make_numbered_files(dir.path, 25));
        TerminalRun run;
        ASSERT_TRUE(open_terminal(run));
        termios before{};
        ASSERT_EQ(tcgetattr(run.slave, &before), 0);
        JobShell shell;
        ASSERT_TRUE(start_under_job_shell(run, shell, dir.path, arguments));

        ASSERT_TRUE(at_first_prompt(run));
        if (row.typed)
            type_keys(run, "\x1a");
        else
            ASSERT_EQ(kill(shell.job, SIGSTOP), 0);

        termios while_stopped{};
        ASSERT_TRUE(job_stopped(shell, while_stopped));
        if (row.typed)
            expect_same_settings(before, while_stopped);
        read_anything_more(run, 100);
        EXPECT_EQ(run.seen, first_page) << "shown while stopped";

        bring_to_foreground(shell);
        EXPECT_EQ(shown_after(run, first_page + prompt_again), first_page + prompt_again);
        ASSERT_TRUE(waiting_for_key(run));
        type_keys(run, "x");
        expect_finished(run, first_page + prompt_again + "\r" + as_terminal_shows(numbered_lines(24, 25)), before);
    }
}

// Whether the terminal comes to show `text` past the first `from` bytes it
// had shown, within the time limit.
bool shows_in_time(TerminalRun& run, const std::string& text, size_t from)
{
    return comes_true_in_time([&] {
        read_anything_more(run, 10);
        return run.seen.find(text, from) != std::string::npos;
    });
}

// The same under bash itself, interactive on the terminal with job control:
// after fg, below the shell's lines, the prompt is shown again.
TEST(Terminal, UnderAnInteractiveShellFgShowsThePromptAgain)
{
    if (access("/bin/bash", X_OK) != 0)
        GTEST_SKIP() << "no /bin/bash";
    ScratchDirectory dir;
    make_numbered_files(dir.path, 25);
    TerminalRun run;
    ASSERT_TRUE(open_terminal(run));
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LC_ALL=C", "TZ=UTC", "TERM=dumb", "PS1=$ ",
                                            "HOME=" + dir.path, "INPUTRC=/dev/null"};
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    run.child = fork();
    ASSERT_GE(run.child, 0);
    if (run.child == 0) {
        setsid();
        ioctl(run.slave, TIOCSCTTY, 0);
        dup2(run.slave, STDIN_FILENO);
        dup2(run.slave, STDOUT_FILENO);
        dup2(run.slave, STDERR_FILENO);
        close(run.slave);
        close(run.master);
        if (chdir(dir.path.c_str()) != 0)
            _exit(127);
        char bash[] = "bash", no_rc[] = "--norc", no_profile[] = "--noprofile", interactive[] = "-i";
        char* argv[] = {bash, no_rc, no_profile, interactive, nullptr};
        execve("/bin/bash", argv, envp.data());
        _exit(127);
    }
    ASSERT_TRUE(shows_in_time(run, "$ ", 0));
    type_keys(run, xfertime_path() + " -p 'F*'\n");
    ASSERT_TRUE(shows_in_time(run, as_terminal_shows(numbered_lines(1, 23)) + prompt, 0));
    ASSERT_TRUE(waiting_for_key(run));

    size_t from = run.seen.size();
    type_keys(run, "\x1a");
    ASSERT_TRUE(shows_in_time(run, "Stopped", from));
    ASSERT_TRUE(shows_in_time(run, "$ ", run.seen.find("Stopped", from)));
    from = run.seen.size();
    type_keys(run, "fg\n");
    ASSERT_TRUE(shows_in_time(run, prompt_again, from)) << "the terminal shows:\n" << run.seen.substr(from);
    ASSERT_TRUE(waiting_for_key(run));

    from = run.seen.size();
    type_keys(run, "x");
    ASSERT_TRUE(shows_in_time(run, "\r" + as_terminal_shows(numbered_lines(24, 25)) + "$ ", from))
        << "the terminal shows:\n" << run.seen.substr(from);
    type_keys(run, "exit\n");
    ASSERT_TRUE(ended_in_time(run));
}

// Output that goes elsewhere than to the terminal gets no second prompt: only
// the screen is written over by the shell.
TEST(Terminal, RedirectedOutputGainsNothingFromAStopAtThePrompt)
{
    ScratchDirectory dir;
    const std::vector<std::string> arguments = paged(make_numbered_files(dir.path, 25));
    const std::string output_file = dir.path + "/listing.out";
    TerminalRun run;
    ASSERT_TRUE(open_terminal(run));
    termios before{};
    ASSERT_EQ(tcgetattr(run.slave, &before), 0);
    JobShell shell;
    ASSERT_TRUE(start_under_job_shell(run, shell, dir.path, arguments, output_file));

    ASSERT_TRUE(waiting_for_key(run));
    type_keys(run, "\x1a");
    termios while_stopped{};
    ASSERT_TRUE(job_stopped(shell, while_stopped));
    expect_same_settings(before, while_stopped);
    bring_to_foreground(shell);
    ASSERT_TRUE(waiting_for_key(run));
    type_keys(run, "x");
    expect_finished(run, "", before);
    EXPECT_EQ(read_file(output_file), numbered_lines(1, 23) + prompt + "\r" + numbered_lines(24, 25));
}

// A bare run pages through the copy it starts. Both are one job, of which the
// shell watches only the first run: it takes the terminal back as soon as that
// one stops, whatever the copy is doing then. Only the copy, at its prompt,
// shows the prompt again.
TEST(Terminal, CopyOfABareRunSurvivesManyStopsAtItsPrompt)
{
    ScratchDirectory dir;
    make_numbered_files(dir.path, 25);
    TerminalRun run;
    ASSERT_TRUE(open_terminal(run));
    termios before{};
    ASSERT_EQ(tcgetattr(run.slave, &before), 0);
    JobShell shell;
    ASSERT_TRUE(start_under_job_shell(run, shell, dir.path, {"-p"}));

    std::string shown = first_page;
    ASSERT_EQ(shown_after(run, shown), shown);
    for (int stop = 1; stop <= 40; ++stop) {
        SCOPED_TRACE("stop " + std::to_string(stop));
        // Both processes asleep again: a person's next Ctrl-Z comes long after fg.
        ASSERT_TRUE(waiting_for_key(run));
        type_keys(run, "\x1a");
        termios while_stopped{};
        ASSERT_TRUE(job_stopped(shell, while_stopped));
        expect_same_settings(before, while_stopped);
        bring_to_foreground(shell);
        shown += prompt_again;
        ASSERT_EQ(shown_after(run, shown), shown);
    }
    ASSERT_TRUE(waiting_for_key(run));
    type_keys(run, "x");
    expect_finished(run, shown + "\r" + as_terminal_shows(numbered_lines(24, 25)), before, 1);
}

// Past its last prompt the run has the signal handlers it started with: stopped
// by Ctrl-Z there and continued, it ends with the terminal as it found it. The
// run is held there by stopping the terminal's output (Ctrl-S) before the key.
TEST(Terminal, CtrlZAfterTheLastPromptLeavesTheTerminalAsFound)
{
    ScratchDirectory dir;
    const std::vector<std::string> arguments = paged(make_numbered_files(dir.path, 25));
    TerminalRun run;
    ASSERT_TRUE(open_terminal(run));
    termios before{};
    ASSERT_EQ(tcgetattr(run.slave, &before), 0);
    ASSERT_NE(before.c_iflag & IXON, 0u);
    JobShell shell;
    ASSERT_TRUE(start_under_job_shell(run, shell, dir.path, arguments));

    ASSERT_TRUE(at_first_prompt(run));
    type_keys(run, "\x13x");
    // Echo back on and the run asleep: it has left its wait and is held writing.
    ASSERT_TRUE(comes_true_in_time([&] { return !echo_is_off(run.slave) && process_state(shell.job) == 'S'; }));
    type_keys(run, "\x1a");
    termios while_stopped{};
    ASSERT_TRUE(job_stopped(shell, while_stopped));
    expect_same_settings(before, while_stopped);
    bring_to_foreground(shell);
    type_keys(run, "\x11");
    // The terminal echoes the Ctrl-Z it took while the run was writing.
    expect_finished(run, first_page + "^Z\r" + as_terminal_shows(numbered_lines(24, 25)), before);
}

// The one child of `process`, or -1.
pid_t only_child(pid_t process)
{
    const std::string self = std::to_string(process);
    std::ifstream children("/proc/" + self + "/task/" + self + "/children");
    pid_t child = -1;
    return children >> child ? child : -1;
}

// Whether `signal_number` waits to be delivered to `process`.
bool signal_pending(pid_t process, int signal_number)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("ShdPnd:", 0) != 0 && line.rfind("SigPnd:", 0) != 0)
            continue;
        const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
        if ((pending >> (signal_number - 1) & 1) != 0)
            return true;
    }
    return false;
}

// The copy of a bare run, at its prompt, is stopped on its own (SIGSTOP sent
// to it alone); the first run stops as its copy did and is then continued on
// its own, back in its wait for the copy, which now can take no signal.
testing::AssertionResult copy_stopped_while_the_run_waits(TerminalRun& run, pid_t& copy)
{
    copy = only_child(run.child);
    if (copy <= 0)
        return testing::AssertionFailure() << "the bare run has no copy";
    if (kill(copy, SIGSTOP) != 0 || !comes_true_in_time([&] { return process_state(run.child) == 'T'; }))
        return testing::AssertionFailure() << "the first run did not stop as its copy did";
    if (kill(run.child, SIGCONT) != 0 || !comes_true_in_time([&] { return process_state(run.child) == 'S'; }))
        return testing::AssertionFailure() << "the first run did not go back to waiting";
    return testing::AssertionSuccess();
}

// A bare run at its first prompt with its copy stopped, and a first SIGTERM
// passed on to the copy, where it waits.
testing::AssertionResult sigterm_waits_in_the_stopped_copy(TerminalRun& run, const std::string& directory,
                                                          termios& before, pid_t& copy)
{
    const testing::AssertionResult at_prompt = paged_run_at_first_prompt(run, directory, Invocation::bare, before);
    if (!at_prompt)
        return at_prompt;
    const testing::AssertionResult stopped = copy_stopped_while_the_run_waits(run, copy);
    if (!stopped)
        return stopped;
    if (kill(run.child, SIGTERM) != 0 || !comes_true_in_time([&] { return signal_pending(copy, SIGTERM); }))
        return testing::AssertionFailure() << "the first SIGTERM did not reach the stopped copy";
    return testing::AssertionSuccess();
}

// The first ending signal is passed to the stopped copy, where it waits; the
// second of the same kind ends the first run at once, by that signal, rather
// than leave it waiting for a copy that may never end.
TEST(Terminal, SecondEndingSignalWhileTheCopyIsStoppedEndsABareRunAtOnce)
{
    ScratchDirectory dir;
    TerminalRun run;
    termios before{};
    pid_t copy = -1;
    ASSERT_TRUE(sigterm_waits_in_the_stopped_copy(run, dir.path, before, copy));
    ASSERT_EQ(kill(run.child, SIGTERM), 0);
    const bool ended = ended_in_time(run);
    kill(copy, SIGKILL);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFSIGNALED(run.wait_status));
    EXPECT_EQ(WTERMSIG(run.wait_status), SIGTERM);
}

// Two different ending signals reach a bare run while its copy is stopped; the
// copy, continued, ends by whichever it takes first (SIGUSR1, the lower
// number), and the first run ends by the first that came to it.
TEST(Terminal, FirstOfTwoEndingSignalsDecidesHowABareRunEnds)
{
    ScratchDirectory dir;
    TerminalRun run;
    termios before{};
    pid_t copy = -1;
    ASSERT_TRUE(sigterm_waits_in_the_stopped_copy(run, dir.path, before, copy));
    ASSERT_EQ(kill(run.child, SIGUSR1), 0);
    ASSERT_TRUE(comes_true_in_time([&] { return signal_pending(copy, SIGUSR1); }));
    ASSERT_EQ(kill(copy, SIGCONT), 0);
    expect_ended_by(run, SIGTERM, before);
}

TEST(Terminal, ControlBytesInNamesShowAsQuestionMarks)
{
    ScratchDirectory dir;
    const std::vector<std::string> names = {"A\x01" "B.TXT", "C\x7f" "D"};
    for (const std::string& name : names)
        make_file(dir.path + "/" + name, 0, utc_time(2024, 6, 1, 8, 0));

    TerminalRun run;
    ASSERT_TRUE(open_terminal(run));
    ASSERT_TRUE(start_on_terminal(run, dir.path, names));
    ASSERT_TRUE(ended_in_time(run));
    EXPECT_EQ(run.seen, as_terminal_shows("A?B      TXT        0   6-01-24   8:00a     0 minutes,  1 seconds.\n"
                                          "C?D                 0   6-01-24   8:00a     0 minutes,  1 seconds.\n"));
    ASSERT_TRUE(WIFEXITED(run.wait_status));
    EXPECT_EQ(WEXITSTATUS(run.wait_status), 0);

    // Written elsewhere than to a terminal, the names keep their bytes.
    expect_run(run_in_directory(dir.path, names),
               "A\x01" "B      TXT        0   6-01-24   8:00a     0 minutes,  1 seconds.\n"
               "C\x7f" "D                 0   6-01-24   8:00a     0 minutes,  1 seconds.\n",
               0);
}

// A well-formed character reaches the terminal as it is; a stray byte and an
// unprintable character (U+0085) show as one '?' each, and the columns hold.
TEST(Terminal, Utf8NamesKeepTheirCharactersWhileStrayBytesShowAsQuestionMarks)
{
    ScratchDirectory dir;
    const std::vector<std::string> names = {"\u65e5\u672c\u8a9e.txt", "caf\xe9.txt", "a\u0085b.c", "e\xcc\x81.txt",
                                            "x\xed\xa0\x80.c"};
    for (const std::string& name : names)
        make_file(dir.path + "/" + name, 0, utc_time(2024, 6, 1, 8, 0));

    TerminalRun run;
    ASSERT_TRUE(open_terminal(run));
    ASSERT_TRUE(start_on_terminal(run, dir.path, names));
    ASSERT_TRUE(ended_in_time(run));
    const std::string rest = "        0   6-01-24   8:00a     0 minutes,  1 seconds.\n";
    EXPECT_EQ(run.seen, as_terminal_shows("\u65e5\u672c\u8a9e   TXT" + rest + "CAF?     TXT" + rest +
                                          "A?B      C  " + rest + "E\xcc\x81        TXT" + rest + "X???     C  " +
                                          rest));
    ASSERT_TRUE(WIFEXITED(run.wait_status));
    EXPECT_EQ(WEXITSTATUS(run.wait_status), 0);
}

} // namespace
