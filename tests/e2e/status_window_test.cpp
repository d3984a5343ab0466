// Statuses asked many names ahead: a listing large enough to have them asked
// together prints, byte for byte, what a listing that asks one page at a time
// prints, and a name after a paging prompt shows its file as it is after the key.
#include "run_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string prompt = "Strike a key when ready . . .\r";

std::string without_prompts(std::string text)
{
    for (size_t at = text.find(prompt); at != std::string::npos; at = text.find(prompt, at))
        text.erase(at, prompt.size());
    return text;
}

size_t count_lines(const std::string& text)
{
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

// 6,000 files (more than one window of names asked together) with sizes and
// times that differ from name to name, across both changes of offset of 2024
// in the run's zone; and a directory among them.
void make_many_files(const ScratchDirectory& root)
{
    std::vector<PlannedFile> files;
    for (int i = 0; i < 6000; ++i) {
        const time_t changed = utc_time(2024, 1, 1, 0, 0) + static_cast<time_t>(i) * 5227;
        files.push_back({formatted_name("f%04d.txt", i), (static_cast<int64_t>(i) * 7919) % 3000000, changed});
    }
    make_tree(root, {"sub.dir"}, files);
}

struct WindowRow {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string err = std::string();
};

TEST(StatusWindows, ManyNamesAskedTogetherPrintWhatPagesOfNamesPrint)
{
    ScratchDirectory dir;
    make_many_files(dir);
    std::vector<std::string> typed = {"-s"};
    for (int i = 0; i < 3000; ++i)
        typed.push_back(formatted_name(i % 3 == 0 ? "f%04d.txt" : "F%04d.TXT", i)); // exact and other-case names
    typed.insert(typed.end(), {"missing.txt", "SUB.DIR", "f9999.txt", "F0001.TXT"});

    const WindowRow rows[] = {
        {"expanded pattern", {"-s", "*.*"}, 0},
        {"typed names, some in another case, some missing", typed, 0,
         "xfertime: missing.txt: No such file or directory\nxfertime: SUB.DIR: Is a directory\n"
         "xfertime: f9999.txt: No such file or directory\n"},
    };
    for (const WindowRow& row : rows) {
        SCOPED_TRACE(row.name);
        RunRequest together;
        together.directory = dir.path;
        together.arguments = row.arguments;
        together.environment = {"TZ=EST5EDT,M3.2.0,M11.1.0"};
        together.time_limit_seconds = 120;
        const RunResult all_at_once = run_program(together);

        // With '-p' no window of names reaches past a prompt: 23 at a time.
        RunRequest paged = together;
        paged.arguments.insert(paged.arguments.begin(), "-p");
        paged.close_input = true;
        const RunResult by_pages = run_program(paged);

        expect_run(all_at_once, without_prompts(by_pages.out), row.status, row.err);
        EXPECT_EQ(by_pages.status, row.status);
        EXPECT_EQ(by_pages.err, row.err);
        EXPECT_NE(by_pages.out.find(prompt), std::string::npos);
    }
    // Spot checks against hand-made lines: the first file, and one in summer time.
    const RunResult listed = [&] {
        RunRequest request;
        request.directory = dir.path;
        request.arguments = {"-s", "*.*"};
        request.environment = {"TZ=EST5EDT,M3.2.0,M11.1.0"};
        request.time_limit_seconds = 120;
        return run_program(request);
    }();
    EXPECT_EQ(count_lines(listed.out), 6000u + 2u);
    EXPECT_EQ(listed.out.substr(0, 67), "F0000    TXT        0  12-31-23   7:00p     0 minutes,  1 seconds.\n");
    // f2000.txt: 838,000 bytes at 2024-04-30 23:53:20 UTC, 19:53 daylight time.
    EXPECT_NE(listed.out.find("F2000    TXT   838000   4-30-24   7:53p   152 minutes, 46 seconds.\n"), std::string::npos);
}

// A directory large enough that a pattern's names are asked while it is read,
// whose answers are kept in a compact record: a size or a time too wide for it
// comes through whole, and a directory is passed over, as when each name is
// typed and asked by the listing.
TEST(StatusWindows, NamesAskedWhileTheDirectoryIsReadListAsTypedNamesDo)
{
    ScratchDirectory dir;
    std::vector<PlannedFile> files;
    for (int i = 0; i < 3000; ++i)
        files.push_back({formatted_name("f%04d.txt", i), i * 13, utc_time(2024, 7, 1, 0, 0) + i * 4111});
    const std::vector<PlannedFile> odd = {
        {"wide.txt", (int64_t{1} << 34) + 5, utc_time(2024, 3, 1, 12, 0)},
        {"edge.txt", (int64_t{1} << 34) - 1, utc_time(2155, 12, 31, 23, 59)},
        {"late.txt", 100, utc_time(2160, 1, 2, 3, 4)},
        {"early.txt", 7, utc_time(1901, 12, 20, 0, 0)},
    };
    files.insert(files.end(), odd.begin(), odd.end());
    make_tree(dir, {"sub.dir"}, files);

    RunRequest request;
    request.directory = dir.path;
    request.arguments = {"-s", "*.*"};
    request.environment = {"TZ=EST5EDT,M3.2.0,M11.1.0"};
    request.time_limit_seconds = 120;
    const RunResult listed = run_program(request);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(count_lines(listed.out), 3004u + 2u);
    // Hand-made: late.txt, 100 bytes at 2160-01-02 03:04 UTC, 22:04 the day before in New York.
    EXPECT_NE(listed.out.find("LATE     TXT      100   1-01-60  10:04p     0 minutes,  2 seconds.\n"),
              std::string::npos);
    for (const PlannedFile& file : odd) {
        SCOPED_TRACE(file.path);
        RunRequest typed = request;
        typed.arguments = {file.path};
        const RunResult alone = run_program(typed);
        ASSERT_EQ(alone.status, 0) << alone.err;
        const std::string line = alone.out.substr(0, alone.out.find('\n') + 1);
        EXPECT_NE(listed.out.find(line), std::string::npos) << line;
    }
}

// Two patterns over two large directories, a typed name between them, names
// each pattern passes over (hidden, or of another extension) among its
// matches: every line shows the size of its own file.
TEST(StatusWindows, EachMatchShowsItsOwnAnswerAcrossPatterns)
{
    ScratchDirectory dir;
    std::map<std::string, int64_t> sizes; // by the name as listed
    std::vector<PlannedFile> files;
    for (int i = 0; i < 2500; ++i) {
        const int64_t size = int64_t{i} * 7 + 1;
        files.push_back({formatted_name("one/f%04d.dat", i), size, utc_time(2024, 7, 1, 0, 0)});
        sizes[formatted_name("F%04d DAT", i)] = size;
        files.push_back({formatted_name("two/g%04d.dat", i), size + 3, utc_time(2024, 7, 1, 0, 0)});
        sizes[formatted_name("G%04d DAT", i)] = size + 3;
        if (i % 5 == 0) {
            files.push_back({formatted_name("one/.h%04d.dat", i), 99, utc_time(2024, 7, 1, 0, 0)});
            files.push_back({formatted_name("two/g%04d.txt", i), 98, utc_time(2024, 7, 1, 0, 0)});
        }
    }
    files.push_back({"typed.dat", 4242, utc_time(2024, 7, 1, 0, 0)});
    sizes["TYPED DAT"] = 4242;
    make_tree(dir, {"one", "two"}, files);

    const RunResult listed = run_in_directory(dir.path, {"-s", "one/*.*", "typed.dat", "two/*.DAT"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(count_lines(listed.out), 5001u + 2u);
    std::istringstream lines(listed.out);
    size_t checked = 0;
    for (std::string line; std::getline(lines, line) && line.rfind("---", 0) != 0;) {
        std::istringstream fields(line);
        std::string name;
        std::string extension;
        int64_t size = -1;
        fields >> name >> extension >> size;
        const auto planned = sizes.find(name + " " + extension);
        ASSERT_NE(planned, sizes.end()) << line;
        EXPECT_EQ(size, planned->second) << line;
        ++checked;
    }
    EXPECT_EQ(checked, 5001u);
}

// The program under a limit of `kib` KiB of address space, too little for the
// stacks of threads, over `arguments`.
RunResult run_with_address_limit(const std::string& directory, int kib, const std::vector<std::string>& arguments)
{
    RunRequest request;
    request.program = "/bin/sh";
    request.directory = directory;
    request.arguments = {"-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\" \"$@\"", xfertime_path()};
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    request.time_limit_seconds = 120;
    return run_program(request);
}

TEST(StatusWindows, WithoutRoomForThreadsTheRunGoesOnAloneAndSaysNothing)
{
    ScratchDirectory dir;
    make_many_files(dir);
    const RunResult unlimited = run_in_directory(dir.path, {"-s", "*.*"});
    ASSERT_EQ(unlimited.status, 0);
    // Sanitizer runtimes reserve far more address space than this at start.
    if (run_with_address_limit(dir.path, 8192, {"-v"}).status != 0)
        GTEST_SKIP() << "the program cannot start with 8 MiB of address space here";
    // Each thread's stack takes 8 MiB: these leave room for none, or one at most.
    for (const int kib : {8192, 12288}) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        expect_run(run_with_address_limit(dir.path, kib, {"-s", "*.*"}), unlimited.out, 0);
    }
}

// Threads must not take from a run under a limit on its address space the room
// that it has on one thread: from the smallest limit a run on one core fits in,
// each of the next 12 MiB lists the same on every core. (Threads with stacks of
// the usual 8 MiB fit in some of these and leave the run short.)
TEST(StatusWindows, ThreadsTakeNoRoomTheOneThreadRunNeeds)
{
    if (running_under_memory_tools())
        GTEST_SKIP() << "memory tools reserve address space of their own";
    cpu_set_t usable;
    CPU_ZERO(&usable);
    ASSERT_EQ(sched_getaffinity(0, sizeof usable, &usable), 0);
    if (CPU_COUNT(&usable) < 2)
        GTEST_SKIP() << "one usable core: the run makes no thread";
    ScratchDirectory dir;
    make_many_files(dir);
    const RunResult unlimited = run_in_directory(dir.path, {"-s", "*.*"});
    ASSERT_EQ(unlimited.status, 0);
    const auto fits = [&](int kib) {
        const RunResult run = run_with_address_limit(dir.path, kib, {"-s", "*.*"});
        return run.status == 0 && run.out == unlimited.out;
    };

    // The program's children inherit the test's cores: one of them, while the
    // one-thread need is found.
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &usable)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    int low = 4096;
    int high = 131072;
    const bool fits_at_all = fits(high);
    while (fits_at_all && high - low > 256) {
        const int middle = (low + high) / 2;
        (fits(middle) ? high : low) = middle;
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof usable, &usable), 0);
    ASSERT_TRUE(fits_at_all);

    for (int extra_mib = 0; extra_mib <= 12; ++extra_mib) {
        const int kib = high + 256 + extra_mib * 1024;
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        expect_run(run_with_address_limit(dir.path, kib, {"-s", "*.*"}), unlimited.out, 0);
    }
}

// The program with both standard streams on pipes the test holds, to answer a
// prompt when it has seen it.
struct PipedRun {
    pid_t child = -1;
    int to_program = -1;
    int from_program = -1;
    std::string seen;
    ~PipedRun()
    {
        if (to_program >= 0)
            close(to_program);
        if (from_program >= 0)
            close(from_program);
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
};

bool start_piped(PipedRun& run, const std::string& directory, const std::vector<std::string>& arguments)
{
    int input[2];
    int output[2];
    if (pipe(input) != 0)
        return false;
    if (pipe(output) != 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }
    std::vector<std::string> words = {xfertime_path()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string zone = "TZ=UTC";
    std::string path = "PATH=/usr/bin:/bin";
    char* envp[] = {zone.data(), path.data(), nullptr};
    run.child = fork();
    if (run.child == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        close(input[0]);
        close(input[1]);
        close(output[0]);
        close(output[1]);
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        execve(argv[0], argv.data(), envp);
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    run.to_program = input[1];
    run.from_program = output[0];
    return run.child > 0;
}

// Reads the program's output until `text` has been seen or it ends; false
// when it was not seen within a generous time.
bool read_until(PipedRun& run, const std::string& text)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (run.seen.find(text) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched{run.from_program, POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            return false;
        char buffer[4096];
        const ssize_t got = read(run.from_program, buffer, sizeof buffer);
        if (got == 0)
            return run.seen.find(text) != std::string::npos;
        if (got > 0)
            run.seen.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

// A directory of `count` names, each 100 bytes: some hundreds asked together
// by the listing, or thousands, which a run without '-p' asks while the
// directory is read.
struct PromptRow {
    int count;
    const char* totals;
};

TEST(StatusWindows, FileChangedWhileWaitingAtAPromptShowsAsItIsAfterTheKey)
{
    const PromptRow rows[] = {
        {1200, "--- Total of 1200 files, 130848 bytes.\n"},
        {3000, "--- Total of 3000 files, 310848 bytes.\n"},
    };
    for (const PromptRow& row : rows) {
        SCOPED_TRACE(row.count);
        ScratchDirectory dir;
        std::vector<PlannedFile> files;
        for (int i = 1; i <= row.count; ++i)
            files.push_back({formatted_name("n%04d.dat", i), 100, utc_time(2024, 6, 1, 8, 0)});
        make_tree(dir, {}, files);

        PipedRun run;
        ASSERT_TRUE(start_piped(run, dir.path, {"-p", "-s", "*.*"}));
        ASSERT_TRUE(read_until(run, "Strike a key when ready . . .")) << run.seen;
        // Waiting at the first prompt: one name on the next page, one far ahead.
        make_file(dir.path + "/n0024.dat", 2048, utc_time(2025, 2, 3, 16, 45));
        make_file(dir.path + "/n0300.dat", 9000, utc_time(2025, 2, 3, 17, 5));
        ASSERT_EQ(write(run.to_program, "k", 1), 1);
        close(run.to_program); // the prompts after this one end at once
        run.to_program = -1;
        read_until(run, row.totals);
        int status = 0;
        ASSERT_EQ(waitpid(run.child, &status, 0), run.child);
        run.child = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        EXPECT_NE(run.seen.find("N0023    DAT      100   6-01-24   8:00a     0 minutes,  2 seconds.\n"),
                  std::string::npos);
        EXPECT_NE(run.seen.find("\rN0024    DAT     2048   2-03-25   4:45p     0 minutes, 23 seconds.\n"),
                  std::string::npos)
            << run.seen.substr(0, 2000);
        EXPECT_NE(run.seen.find("N0300    DAT     9000   2-03-25   5:05p     1 minutes, 39 seconds.\n"),
                  std::string::npos);
        EXPECT_NE(run.seen.find(row.totals), std::string::npos);
    }
}

} // namespace

namespace {

// The threads a run of the program over `arguments` in `directory` makes, as
// the preloaded counter saw them; -1 when it wrote no count.
int threads_made(const std::string& directory, const std::vector<std::string>& arguments)
{
    ScratchDirectory counts;
    const std::string count_file = counts.path + "/threads";
    RunRequest request;
    request.directory = directory;
    request.arguments = arguments;
    request.environment.push_back(std::string("LD_PRELOAD=") + XFERTIME_THREAD_COUNTER);
    request.environment.push_back("XFERTIME_TEST_THREAD_COUNT=" + count_file);
    const RunResult run = run_program(request);
    EXPECT_EQ(run.status, 0) << run.err;
    std::ifstream count(count_file);
    int made = -1;
    count >> made;
    return made;
}

struct ThreadRow {
    const char* name;
    std::vector<std::string> arguments;
    bool threads; // whether the run may make threads
};

// A run over a few names asks for them on its own thread: making threads would
// cost it more than the calls they spread. A run over thousands makes some, so
// that the count is seen to count.
TEST(StatusWindows, ThreadsAreMadeOnlyForManyNames)
{
    // Under them a status call takes long enough for the host to be taken
    // for a slow one, whose batches go to the threads by design.
    if (running_under_memory_tools())
        GTEST_SKIP() << "the sanitizers and valgrind slow the status calls down";
    ScratchDirectory dir;
    std::vector<PlannedFile> files;
    for (int i = 0; i < 3000; ++i)
        files.push_back({formatted_name("m%04d.txt", i), i, utc_time(2024, 6, 1, 8, 0)});
    make_tree(dir, {"few"}, files);
    make_tree(dir, {}, {{"few/a.txt", 1, utc_time(2024, 6, 1, 8, 0)}, {"few/B.TXT", 2, utc_time(2024, 6, 1, 8, 0)}});
    const ThreadRow rows[] = {
        {"three typed names, one in another case, one missing", {"-s", "m0001.txt", "M0002.TXT", "gone.txt"}, false},
        {"a pattern over a directory of two names", {"-s", "few\\*.*"}, false},
        {"a pattern over 3,000 names", {"-s", "*.txt"}, true},
    };
    for (const ThreadRow& row : rows) {
        SCOPED_TRACE(row.name);
        const int made = threads_made(dir.path, row.arguments);
        if (row.threads)
            EXPECT_GT(made, 0);
        else
            EXPECT_EQ(made, 0);
    }
}

} // namespace
