/*
 * Runs the program under test in a child process and gives back its output, error text, exit
 * status and signal, after building the directories and files it works on. A RunRequest goes to
 * run_program, which forks, wires the standard streams to pipes or files, and reads until the run
 * ends or its time limit passes; expect_run then compares the RunResult. run_acting_at_prompt puts
 * named pipes and a watcher thread around the same call. In the parent, a setup step that fails
 * throws std::runtime_error; in the child it shows as exit status 127.
 */
#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string temporary_directory()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; taken as it is, it would put the scratch directories in the
    // root directory.
    return base != nullptr && *base != '\0' ? base : "/tmp";
}

} // namespace

ScratchDirectory::ScratchDirectory() : ScratchDirectory(temporary_directory()) {}

ScratchDirectory::ScratchDirectory(const std::string& parent)
{
    std::string pattern = parent + "/xfertime-test-XXXXXX";
    // mkdtemp writes the chosen name over the six X's, so the pattern must be a writable string,
    // and it becomes the path only once the call has succeeded.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed in " + parent);
    path = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    // The error_code overloads report failure without throwing; an exception leaving a destructor
    // would end the whole test program.
    std::error_code ignored;
    // Tests may leave unreadable directories behind; give them back first.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}

time_t utc_time(int year, int month, int day, int hour, int minute)
{
    struct tm broken {};
    // struct tm counts years from 1900 and months from 0, so March 1986 goes in as 86 and 2.
    // timegm then reads the fields as UTC, whatever time zone the test machine is set to.
    broken.tm_year = year - 1900;
    broken.tm_mon = month - 1;
    broken.tm_mday = day;
    broken.tm_hour = hour;
    broken.tm_min = minute;
    return timegm(&broken);
}

void make_file(const std::string& path, int64_t size, time_t changed)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0)
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    // The outcome is kept until the descriptor is closed, so the throw below leaks nothing.
    // ftruncate gives the file its length without writing any data, which keeps large sizes cheap.
    const bool sized = ftruncate(descriptor, size) == 0;
    close(descriptor);
    if (!sized)
        throw std::runtime_error("cannot size " + path);
    // The times are set last because creating and sizing the file stamp it with the current time.
    // The first entry is the access time, the second the modification time.
    const struct timespec times[2] = {{changed, 0}, {changed, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + path);
}

void make_directory(const std::string& path)
{
    // A name that is already there is accepted. Only the last component is made, so a parent has
    // to exist first.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot make " + path);
}

namespace {

// The re-run's command line holds the program's own path and may not pass 121
// characters, so the tests run a copy at a short path rather than the program
// in the build tree, however deep the checkout lies. The copy sits under /tmp,
// not $TMPDIR, whose path may be as long; anyone may run it, for the tests that
// drop to an unprivileged user. It is removed when the test program ends.
struct ShortCopy {
    std::string directory;
    std::string path;

    ShortCopy()
    {
        std::string pattern = "/tmp/xfertime-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        directory = pattern;
        path = directory + "/xfertime";
        std::filesystem::copy_file(XFERTIME_BINARY, path);
        // mkdtemp makes a directory only its owner may enter, so the directory needs opening as
        // well as the program in it.
        if (chmod(path.c_str(), 0755) != 0 || chmod(directory.c_str(), 0755) != 0)
            throw std::runtime_error("cannot open " + path + " to everyone");
    }
    ~ShortCopy()
    {
        // The file goes first, as rmdir removes only an empty directory.
        unlink(path.c_str());
        rmdir(directory.c_str());
    }
    // A second object with the same paths would delete the program while the first was still
    // handing out its path.
    ShortCopy(const ShortCopy&) = delete;
    ShortCopy& operator=(const ShortCopy&) = delete;
};

} // namespace

std::string xfertime_path()
{
    // The copy is made on the first call and shared by later ones; its destructor runs when the
    // test program exits normally.
    static const ShortCopy copy;
    return copy.path;
}

bool running_under_wrapper()
{
    const char* wrapper = std::getenv("XFERTIME_WRAPPER");
    return wrapper != nullptr && *wrapper != '\0';
}

bool running_under_memory_tools()
{
#ifdef XFERTIME_SANITIZED
    return true;
#else
    return running_under_wrapper();
#endif
}

namespace {

// Does a single read, so the caller should poll first or it may block. End of file or a real error
// clears the open flag; an interrupted read leaves it set for another try.
void drain(int descriptor, std::string& into, bool& open)
{
    char buffer[65536];
    const ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got > 0)
        into.append(buffer, static_cast<size_t>(got));
    else if (got == 0 || errno != EINTR)
        open = false;
}

std::vector<std::string> wrapper_words()
{
    std::vector<std::string> words;
    const char* wrapper = std::getenv("XFERTIME_WRAPPER");
    std::string word;
    // The terminating null is handled like a blank, so the last word is stored before the loop
    // ends. Runs of blanks give no empty words: "tool  -q" becomes "tool" and "-q". Quotes have no
    // special meaning.
    for (const char* c = wrapper == nullptr ? "" : wrapper;; ++c) {
        if (*c == ' ' || *c == '\0') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (*c == '\0')
                break;
        } else {
            word += *c;
        }
    }
    return words;
}

} // namespace

RunResult run_program(const RunRequest& request)
{
    std::string program = request.program.empty() ? xfertime_path() : request.program;
    std::vector<std::string> words = {request.argv0.empty() ? program : request.argv0};
    // The built program may run under the wrapper; a request for another program
    // or another element 0 runs as it is.
    if (request.program.empty() && request.argv0.empty() && running_under_wrapper()) {
        // With a wrapper "/usr/bin/tool -q" the words become "/usr/bin/tool", "-q" and the
        // program's path, and "/usr/bin/tool" is what gets executed. execve does not search PATH,
        // so the wrapper's first word must be a path itself.
        words = wrapper_words();
        words.push_back(program);
        program = words.front();
    }
    words.insert(words.end(), request.arguments.begin(), request.arguments.end());
    // These pointers lead into the strings of words, which must not change or go away before
    // execve; the same holds for envp and environment. execve needs the closing null pointer in
    // both.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // A variable the request sets replaces the default of that name.
    std::vector<std::string> environment = request.environment;
    for (const std::string fallback : {"PATH=/usr/bin:/bin", "LC_ALL=C"}) {
        // The name keeps its '=', so that "PATH=" is not taken as set by an entry such as
        // "PATHS=x". The test program's own environment is not passed on; the run sees only the
        // request's entries and these defaults.
        const std::string name = fallback.substr(0, fallback.find('=') + 1);
        if (std::none_of(environment.begin(), environment.end(),
                         [&](const std::string& entry) { return entry.rfind(name, 0) == 0; }))
            environment.push_back(fallback);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec keeps the spare pipe ends out of the program; dup2 clears the flag on the
    // standard descriptors it makes. If the program inherited the write end of its own input pipe,
    // it would never see end of file there.
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // A group of its own, so that a run past its time limit is killed with
        // everything it started.
        setpgid(0, 0);
        // The child leaves by _exit, never exit: exit would run the static destructors, and
        // ShortCopy's would delete the program the other tests still need. From here on, relative
        // paths in the request are taken from the new directory.
        if (!request.directory.empty() && chdir(request.directory.c_str()) != 0)
            _exit(127);
        if (request.close_input) {
            close(STDIN_FILENO);
        } else if (!request.input_file.empty()) {
            const int input = open(request.input_file.c_str(), O_RDONLY);
            if (input < 0)
                _exit(127);
            dup2(input, STDIN_FILENO);
        } else {
            dup2(in_pipe[0], STDIN_FILENO);
        }
        // With the output closed or sent to a file, no writer of the output pipe is left after
        // execve, so the parent reads end of file at once and the result's out stays empty.
        if (request.close_output) {
            close(STDOUT_FILENO);
        } else if (!request.output_file.empty()) {
            const int output = open(request.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (output < 0)
                _exit(127);
            dup2(output, STDOUT_FILENO);
        } else {
            dup2(out_pipe[1], STDOUT_FILENO);
        }
        dup2(err_pipe[1], STDERR_FILENO);
        if (request.address_space_limit != 0) {
            // A limit past what the host's rlim_t holds is no limit.
            const rlim_t bytes = request.address_space_limit < RLIM_INFINITY
                                     ? static_cast<rlim_t>(request.address_space_limit)
                                     : RLIM_INFINITY;
            // Soft and hard limit are set alike, so an unprivileged program cannot raise its own.
            // This comes last before execve, so the steps above run without the limit.
            const rlimit limit{bytes, bytes};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(127);
        }
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only if execve failed.
        _exit(127);
    }
    // The parent must drop its copies of the write ends, or its reads would never report end of
    // file after the program is gone.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);

    // Standard input is written whole before the output is read; the inputs the
    // tests give are far below a pipe's capacity. A program that ends without
    // reading them must not take the test down with SIGPIPE.
    struct sigaction ignore_pipe {}, previous_pipe {};
    // SIGPIPE is ignored only after the fork: an ignored signal stays ignored across execve, and
    // the program would then run with a disposition the tests did not intend.
    ignore_pipe.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore_pipe, &previous_pipe);
    const char* data = request.input.data();
    size_t left = request.input.size();
    while (left > 0) {
        const ssize_t written = write(in_pipe[1], data, left);
        if (written <= 0)
            break;
        data += written;
        left -= static_cast<size_t>(written);
    }
    // The program now reads end of file once it has used up the input.
    close(in_pipe[1]);
    sigaction(SIGPIPE, &previous_pipe, nullptr);

    RunResult result;
    // A wrapper such as valgrind slows the run down many times over.
    const int time_limit = request.time_limit_seconds * (running_under_wrapper() ? 10 : 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit);
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        const auto left_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left_ms <= 0 && !result.timed_out) {
            result.timed_out = true;
            // The group kill misses if the child has not reached setpgid yet, hence the second
            // kill of the child alone.
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
        }
        // poll skips an entry whose descriptor is negative. Without that, a stream already at its
        // end would report a hang-up on every turn and keep the loop spinning.
        pollfd watched[2] = {{out_open ? out_pipe[0] : -1, POLLIN, 0}, {err_open ? err_pipe[0] : -1, POLLIN, 0}};
        const int ready = poll(watched, 2, result.timed_out ? 1000 : static_cast<int>(std::max<int64_t>(left_ms, 1)));
        if (ready < 0 && errno != EINTR)
            break;
        // After the kill, output already in the pipes is still collected, but one silent second
        // ends the wait, as a process that left the group could hold a pipe open.
        if (ready == 0 && result.timed_out)
            break;
        // Any event counts, not just POLLIN: a closed writer may report only a hang-up, and it
        // takes the read of 0 bytes to clear the flag.
        if (watched[0].revents != 0)
            drain(out_pipe[0], result.out, out_open);
        if (watched[1].revents != 0)
            drain(err_pipe[0], result.err, err_open);
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    // Closed output does not mean an ended program, so the wait polls every 5 milliseconds and
    // still applies the deadline. After a kill the loop goes on until the child is reaped.
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR))
            break;
        if (std::chrono::steady_clock::now() >= deadline && !result.timed_out) {
            result.timed_out = true;
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
        }
        usleep(5000);
    }
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

// Runs the program with its input and output on named pipes while a second thread watches the
// screen. At the first prompt that thread calls at_prompt, then sends the key, so the action is
// finished before the program goes on. The screen text lands in the result's screen, not in
// run.out, and any input or output file the request named is replaced.
PromptedRun run_acting_at_prompt(RunRequest request, const std::function<void()>& at_prompt)
{
    ScratchDirectory pipes; // apart from the names the run may list
    const std::string key_pipe = pipes.path + "/key.pipe";
    const std::string screen_pipe = pipes.path + "/screen.pipe";
    if (mkfifo(key_pipe.c_str(), 0600) != 0 || mkfifo(screen_pipe.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed");
    // Opened read-write, the key pipe never blocks the program's open of it;
    // opened without blocking, the screen pipe is read before a writer comes.
    const int key_end = open(key_pipe.c_str(), O_RDWR | O_CLOEXEC);
    const int screen_end = open(screen_pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (key_end < 0 || screen_end < 0)
        throw std::runtime_error("cannot open the run's pipes");

    PromptedRun result;
    const int time_limit = request.time_limit_seconds * (running_under_wrapper() ? 10 : 1);
    std::thread watcher([&] {
        const std::string prompt = "Strike a key when ready . . .";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit);
        while (std::chrono::steady_clock::now() < deadline) {
            // The search covers all text read so far, so a prompt split between two reads is still
            // found. The flag keeps later prompts from being answered.
            if (!result.prompted && result.screen.find(prompt) != std::string::npos) {
                at_prompt();
                result.prompted = true;
                if (write(key_end, "x", 1) != 1)
                    break;
            }
            pollfd watched{screen_end, POLLIN, 0};
            // The read must wait for poll to report something: on a pipe no writer has opened yet
            // it would return 0, which below means the program has ended.
            if (poll(&watched, 1, 100) <= 0 || watched.revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(screen_end, buffer, sizeof buffer);
            if (got == 0)
                break; // the program has ended
            if (got > 0)
                result.screen.append(buffer, static_cast<size_t>(got));
        }
        // Without a prompt a key is sent all the same, so that a program waiting for one unseen
        // does not sit there until its time limit.
        if (!result.prompted && write(key_end, "x", 1) != 1)
            return;
    });
    request.input_file = key_pipe;
    request.output_file = screen_pipe;
    result.run = run_program(request);
    // The watcher uses both descriptors and fills in screen and prompted, so it has to finish
    // before they are closed and the result is returned.
    watcher.join();
    close(key_end);
    close(screen_end);
    return result;
}

RunResult run_in_directory(const std::string& directory, const std::vector<std::string>& arguments)
{
    RunRequest request;
    request.directory = directory;
    request.arguments = arguments;
    return run_program(request);
}

void preload_library(RunRequest& request, const std::string& preloaded, const std::vector<std::string>& settings)
{
    request.environment.push_back("LD_PRELOAD=" + preloaded);
    // The sanitizers' own runtime comes first in the program all the same; its
    // calls into the C library reach the preloaded library after it.
    request.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    request.environment.insert(request.environment.end(), settings.begin(), settings.end());
}

void make_tree(const ScratchDirectory& root, const std::vector<std::string>& directories,
               const std::vector<PlannedFile>& files, const std::vector<PlannedLink>& links)
{
    // Directories come first, in the order given, so a parent must be listed before its children:
    // "sub" has to exist before "sub/INNER.TXT". A link's target need not exist.
    for (const std::string& directory : directories)
        make_directory(root.path + "/" + directory);
    for (const PlannedFile& file : files)
        make_file(root.path + "/" + file.path, file.size, file.changed);
    for (const PlannedLink& link : links) {
        const std::string path = root.path + "/" + link.path;
        if (symlink(link.target.c_str(), path.c_str()) != 0)
            throw std::runtime_error("cannot link " + path);
    }
}

std::string formatted_name(const char* format, int number)
{
    char name[64];
    // The format must take exactly one int; a result longer than 63 characters is cut.
    std::snprintf(name, sizeof name, format, number);
    return name;
}

std::string numbered_name(int number)
{
    // At least two digits: 7 gives "F07", 100 gives "F100".
    return formatted_name("F%02d", number);
}

std::vector<std::string> make_numbered_files(const std::string& root, int count, const std::set<int>& missing,
                                             const std::set<int>& directories)
{
    std::vector<std::string> names;
    for (int number = 1; number <= count; ++number) {
        // Missing files are named in the result too, though not created: a count of 3 with 2
        // missing returns F01, F02 and F03 but makes only F01 and F03. A number in both sets
        // becomes a directory.
        names.push_back(numbered_name(number));
        const std::string path = root + "/" + names.back();
        if (directories.count(number) != 0)
            make_directory(path);
        else if (missing.count(number) == 0)
            make_file(path, 0, utc_time(2024, 6, 1, 8, 0));
    }
    return names;
}

std::vector<std::string> paged(const std::vector<std::string>& names)
{
    std::vector<std::string> arguments = {"-p"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    return arguments;
}

std::string numbered_lines(int first, int last, const std::set<int>& absent)
{
    std::string lines;
    for (int number = first; number <= last; ++number) {
        // Size, date and time must match what make_numbered_files gives its files: 0 bytes, 8:00
        // on June 1, 2024. The blanks are counted for a three-character name, so the columns hold
        // for numbers up to 99.
        if (absent.count(number) == 0)
            lines += numbered_name(number) + "                 0   6-01-24   8:00a     0 minutes,  1 seconds.\n";
    }
    return lines;
}

namespace {

const char setpriv_path[] = "/usr/bin/setpriv";

} // namespace

RunRequest unprivileged_request(const std::string& directory, const std::vector<std::string>& arguments)
{
    RunRequest request;
    request.directory = directory;
    // Root would pass permission checks the tests want to see fail, so setpriv first drops to user
    // and group 65534 and then starts the program. Its options must precede the program's path,
    // and the run's own arguments follow. Naming a program also means run_program leaves the
    // wrapper out.
    if (geteuid() == 0) {
        request.program = setpriv_path;
        request.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", xfertime_path()};
    }
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    return request;
}

bool can_run_unprivileged()
{
    // Only root needs setpriv; another user is unprivileged already.
    return geteuid() != 0 || access(setpriv_path, X_OK) == 0;
}

void expect_run(const RunResult& run, const std::string& out, int status, const std::string& err)
{
    // These are EXPECT checks, so a failing run shows all its differences at once, and a run that
    // was killed is told apart from one with a wrong status.
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.err, err);
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line: "a\nb" and "a\nb\n" both give two lines. Blank lines in
    // between are kept as empty strings.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
