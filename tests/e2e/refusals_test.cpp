// A read the host refuses (EIO, EACCES, a directory that cannot be opened or
// whose read fails part-way) is never taken for a missing name: it is said on
// standard error with the host's reason, the names that could be read are
// listed and counted, and the run ends with status 1, never with the copy over
// the working directory or "File(s) not found.". Names that are not there
// (missing, broken links, loops) are skipped as they always were.
#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const time_t june_2024 = utc_time(2024, 6, 1, 8, 0);
const std::string tail = "   6-01-24   8:00a     0 minutes,  2 seconds.\n";
const std::string a_line = "A        TXT      128" + tail;
const std::string b_line = "B        TXT      128" + tail;
const std::string c_line = "C        TXT      128" + tail;
const std::string z_line = "Z        DAT      128" + tail;

// A.TXT, B.TXT, C.TXT and Z.DAT of 128 bytes, a broken link and a loop.
void make_small_tree(const ScratchDirectory& dir)
{
    make_tree(dir, {},
              {{"A.TXT", 128, june_2024}, {"B.TXT", 128, june_2024}, {"C.TXT", 128, june_2024},
               {"Z.DAT", 128, june_2024}},
              {{"dangling", "nowhere"}, {"loop", "loop"}});
}

std::string totals(int files, int bytes, int seconds)
{
    return "--- Total of " + std::to_string(files) + " files, " + std::to_string(bytes) +
           " bytes.\n--- Xmodem transmit time (1200 baud) is: 0 minutes, " + std::to_string(seconds) +
           " seconds.\n";
}

// The failures the preloaded host makes, as XFERTIME_FAIL_* settings.
struct HostRow {
    const char* name;
    std::vector<std::string> failures;
    std::vector<std::string> arguments;
    std::string out;
    int status;
    std::string err;
};

RunResult run_over_failing_host(const std::string& directory, const std::vector<std::string>& failures,
                                const std::vector<std::string>& arguments)
{
    RunRequest request;
    request.directory = directory;
    request.arguments = arguments;
    preload_library(request, XFERTIME_FAILING_HOST, failures);
    return run_program(request);
}

void expect_rows_over_failing_host(const ScratchDirectory& dir, const std::vector<HostRow>& rows)
{
    for (const HostRow& row : rows) {
        SCOPED_TRACE(row.name);
        expect_run(run_over_failing_host(dir.path, row.failures, row.arguments), row.out, row.status, row.err);
    }
}

const std::string eio = "XFERTIME_FAIL_ERRNO=" + std::to_string(EIO);
const std::string eacces = "XFERTIME_FAIL_ERRNO=" + std::to_string(EACCES);
const std::string emfile = "XFERTIME_FAIL_ERRNO=" + std::to_string(EMFILE);
const std::string enfile = "XFERTIME_FAIL_ERRNO=" + std::to_string(ENFILE);

TEST(Refusals, EachReadTheHostRefusesIsReportedAndFailsTheRun)
{
    if (running_under_wrapper())
        GTEST_SKIP() << "valgrind must come first in the program";
    ScratchDirectory dir;
    make_small_tree(dir);
    const std::vector<HostRow> rows = {
        {"a status call fails for one name of a pattern's",
         {eio, "XFERTIME_FAIL_STATUS=B.TXT"},
         {"-s", "*.TXT"},
         a_line + c_line + totals(2, 256, 4),
         1,
         "xfertime: B.TXT: Input/output error\n"},
        {"for typed names, each named as typed, in order",
         {eacces, "XFERTIME_FAIL_STATUS=[bc].txt"},
         {"c.txt", "A.TXT", "b.txt"},
         a_line,
         1,
         "xfertime: c.txt: Permission denied\nxfertime: b.txt: Permission denied\n"},
        // Absent or refused, with one refused: the run says so and starts no copy.
        {"for the one name typed, beside a missing one",
         {eio, "XFERTIME_FAIL_STATUS=A.TXT"},
         {"A.TXT", "missing.txt"},
         "",
         1,
         "xfertime: A.TXT: Input/output error\nxfertime: missing.txt: No such file or directory\n"},
        {"for every name a pattern matched",
         {eio, "XFERTIME_FAIL_STATUS=*"},
         {"-s", "*.*"},
         "",
         1,
         "xfertime: A.TXT: Input/output error\nxfertime: B.TXT: Input/output error\n"
         "xfertime: C.TXT: Input/output error\nxfertime: Z.DAT: Input/output error\n"},
        {"the working directory cannot be opened",
         {eacces, "XFERTIME_FAIL_OPENDIR=."},
         {"-s", "*.TXT", "Z.DAT", "*.DAT"},
         z_line + totals(1, 128, 2),
         1,
         "xfertime: .: Permission denied\n"},
        {"it cannot be opened, and nothing else is named",
         {eio, "XFERTIME_FAIL_OPENDIR=."},
         {"*.*"},
         "",
         1,
         "xfertime: .: Input/output error\n"},
        {"no descriptor is left to open it",
         {emfile, "XFERTIME_FAIL_OPENDIR=."},
         {"-s", "Z.DAT", "*.*"},
         "",
         1,
         "xfertime: Too many open files\n"},
        {"no descriptor is left in the system",
         {enfile, "XFERTIME_FAIL_OPENDIR=."},
         {"*.*"},
         "",
         1,
         "xfertime: Too many open files in system\n"},
        {"no descriptor is left to read the directory a name is read as a DOS path in",
         {emfile, "XFERTIME_FAIL_OPENDIR=."},
         {"-s", "Z.DAT", "a.txt"},
         "",
         1,
         "xfertime: Too many open files\n"},
        {"its read fails at once",
         {eio, "XFERTIME_FAIL_READDIR_AFTER=0"},
         {"-s", "*.TXT", "Z.DAT"},
         z_line + totals(1, 128, 2),
         1,
         "xfertime: .: Input/output error\n"},
        {"its read fails where it would have ended",
         {eio, "XFERTIME_FAIL_READDIR_AFTER=end"},
         {"-s", "*.TXT"},
         a_line + b_line + c_line + totals(3, 384, 6),
         1,
         "xfertime: .: Input/output error\n"},
    };
    expect_rows_over_failing_host(dir, rows);
}

// A name found only by its DOS reading ('a.txt' for A.TXT, 'SUB\' for sub)
// through a directory the host will not read: the directory is said once in
// the run, and the name is not told as missing. A component there is still
// asked for by name, and a directory that may be searched but not read
// (EACCES on opening it) leaves a name it has not as absent.
TEST(Refusals, DosReadingThroughADirectoryThatCannotBeReadIsReported)
{
    if (running_under_wrapper())
        GTEST_SKIP() << "valgrind must come first in the program";
    ScratchDirectory dir;
    make_small_tree(dir);
    make_tree(dir, {"sub"}, {{"sub/D.TXT", 128, june_2024}});
    const std::string d_line = "D        TXT      128" + tail;
    const std::vector<HostRow> rows = {
        {"the working directory cannot be opened",
         {eio, "XFERTIME_FAIL_OPENDIR=."},
         {"-s", "Z.DAT", "a.txt"},
         z_line + totals(1, 128, 2),
         1,
         "xfertime: .: Input/output error\n"},
        {"nothing else is named: no copy",
         {eio, "XFERTIME_FAIL_OPENDIR=."},
         {"a.txt"},
         "",
         1,
         "xfertime: .: Input/output error\n"},
        {"said once for many names and a pattern",
         {eio, "XFERTIME_FAIL_OPENDIR=."},
         {"-s", "a.txt", "*.TXT", "Z.DAT", "b.txt"},
         z_line + totals(1, 128, 2),
         1,
         "xfertime: .: Input/output error\n"},
        {"its read fails at once",
         {eio, "XFERTIME_FAIL_READDIR_AFTER=0"},
         {"-s", "c.txt", "Z.DAT", "a.txt"},
         z_line + totals(1, 128, 2),
         1,
         "xfertime: .: Input/output error\n"},
        {"a pattern's directory found by its DOS reading there",
         {eio, "XFERTIME_FAIL_OPENDIR=."},
         {"-s", "SUB\\*.TXT", "Z.DAT"},
         z_line + totals(1, 128, 2),
         1,
         "xfertime: .: Input/output error\n"},
        {"a component there found by name",
         {eio, "XFERTIME_FAIL_OPENDIR=."},
         {"-s", "sub\\d.txt"},
         d_line + totals(1, 128, 2),
         0,
         ""},
        {"a directory that may be searched but not read",
         {eacces, "XFERTIME_FAIL_OPENDIR=."},
         {"-s", "Z.DAT", "a.txt", "SUB\\*.TXT"},
         z_line + totals(1, 128, 2),
         0,
         "xfertime: a.txt: No such file or directory\nxfertime: SUB\\*.TXT: No such file or directory\n"},
    };
    expect_rows_over_failing_host(dir, rows);
}

// With both streams in one file, each message stands after the lines listed
// before it: standard output is written out first.
TEST(Refusals, MessageFollowsTheLinesBeforeItInOneFile)
{
    if (running_under_wrapper())
        GTEST_SKIP() << "valgrind must come first in the program";
    ScratchDirectory dir;
    make_small_tree(dir);
    RunRequest request;
    request.program = "/bin/sh";
    request.directory = dir.path;
    // The host is preloaded into the program alone, which may be built for
    // another word size than the shell.
    request.arguments = {"-c", "preload=$1; shift; exec /usr/bin/env \"$preload\" \"$0\" \"$@\" 2>&1",
                         xfertime_path(), std::string("LD_PRELOAD=") + XFERTIME_FAILING_HOST, "-s", "*.TXT", "Z.DAT"};
    request.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    request.environment.insert(request.environment.end(), {eio, "XFERTIME_FAIL_STATUS=[BZ].*"});
    expect_run(run_program(request),
               a_line + "xfertime: B.TXT: Input/output error\n" + c_line + "xfertime: Z.DAT: Input/output error\n" +
                   totals(2, 256, 4),
               1);
    // The directory a typed name is read as a DOS path in, when the listing reaches the name.
    request.arguments.resize(request.arguments.size() - 2);
    request.arguments.insert(request.arguments.end(), {"A.TXT", "z.dat", "B.TXT"});
    request.environment.back() = "XFERTIME_FAIL_OPENDIR=.";
    expect_run(run_program(request), a_line + "xfertime: .: Input/output error\n" + b_line + totals(2, 256, 4), 1);
}

// Missing names, broken links and loops are skipped as ever, for standard
// output and the status, each told as missing, and a run of nothing else
// lists the working directory through its copy.
TEST(Refusals, NamesThatAreNotThereAreSkippedAsBefore)
{
    ScratchDirectory dir;
    make_small_tree(dir);
    const std::string everything = a_line + b_line + c_line + z_line;
    const std::string absent = ": No such file or directory\n";
    expect_run(run_in_directory(dir.path, {"missing.txt", "dangling", "A.TXT", "loop", "NO\\SUCH.TXT", "*.X"}),
               a_line, 0,
               "xfertime: missing.txt" + absent + "xfertime: dangling" + absent + "xfertime: loop" + absent +
                   "xfertime: NO\\SUCH.TXT" + absent + "xfertime: *.X" + absent);
    expect_run(run_in_directory(dir.path, {"missing.txt", "dangling", "loop", "A.TXT\\X"}), everything, 1,
               "xfertime: missing.txt" + absent + "xfertime: dangling" + absent + "xfertime: loop" + absent +
                   "xfertime: A.TXT\\X" + absent);
    // A pattern over a directory that is not there, or is a file.
    expect_run(run_in_directory(dir.path, {"-s", "gone\\*.*", "A.TXT\\*.*", "Z.DAT"}), z_line + totals(1, 128, 2),
               0, "xfertime: gone\\*.*" + absent + "xfertime: A.TXT\\*.*" + absent);
}

TEST(Refusals, CopyThatCannotStartIsReported)
{
    if (running_under_wrapper())
        GTEST_SKIP() << "valgrind must come first in the program";
    ScratchDirectory dir;
    make_small_tree(dir);
    expect_run(run_over_failing_host(dir.path, {eacces, "XFERTIME_FAIL_SPAWN=1"}, {"missing.txt"}), "", 1,
               "xfertime: missing.txt: No such file or directory\n"
               "xfertime: cannot start " + xfertime_path() + ": Permission denied\n");
}

// 3,000 names, enough for the threads: the refused ones are reported in the
// order of the names, each once, whichever thread asked for it; and one asked
// ahead of a listing that stops (standard output is full) is never reported.
TEST(Refusals, OnTheThreadsPathInTheOrderOfTheNames)
{
    if (running_under_wrapper())
        GTEST_SKIP() << "valgrind must come first in the program";
    ScratchDirectory dir;
    std::vector<PlannedFile> files;
    for (int i = 0; i < 6000; ++i)
        files.push_back({formatted_name("f%04d.txt", i), 0, june_2024});
    make_tree(dir, {}, files);
    std::string out;
    std::string err;
    for (int i = 0; i < 6000; ++i) {
        if (i % 1000 == 999)
            err += "xfertime: " + formatted_name("f%04d.txt", i) + ": Input/output error\n";
        else
            out += formatted_name("F%04d", i) + "    TXT        0   6-01-24   8:00a     0 minutes,  1 seconds.\n";
    }
    expect_run(run_over_failing_host(dir.path, {eio, "XFERTIME_FAIL_STATUS=f*999.txt"}, {"*.*"}), out, 1, err);

    RunRequest full;
    full.directory = dir.path;
    full.arguments = {"*.*"};
    full.output_file = "/dev/full";
    preload_library(full, XFERTIME_FAILING_HOST, {eio, "XFERTIME_FAIL_STATUS=f5999.txt"});
    const RunResult run = run_program(full);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "xfertime: write error: No space left on device\n");
}

// Two windows of names asked together and a third, on the threads' path: every
// kind of name at a window's edge (a refusal last in a window, a name not in
// ASCII first in one, a control byte, a stray byte, a matched directory, a name
// with no extension and one cut at 8 and 3, names typed after the pattern, one
// missing first in a window) lists in the order of the names, each message
// right after the lines before it, and the totals count every line printed.
TEST(Refusals, EveryKindOfNameKeepsItsPlaceAcrossWindows)
{
    if (running_under_wrapper())
        GTEST_SKIP() << "valgrind must come first in the program";
    // Each file's size and last change, and the line's end they give.
    struct Kind {
        int64_t size;
        time_t changed;
        const char* tail;
        int minutes;
        int seconds;
    };
    const Kind kinds[] = {
        {0, june_2024, "       0   6-01-24   8:00a     0 minutes,  1 seconds.\n", 0, 1},
        {1234, utc_time(1986, 3, 5, 14, 7), "    1234   3-05-86   2:07p     0 minutes, 14 seconds.\n", 0, 14},
        {5000, utc_time(1986, 3, 5, 14, 7), "    5000   3-05-86   2:07p     0 minutes, 55 seconds.\n", 0, 55},
        {2000000, utc_time(2026, 12, 1, 0, 30), " 2000000  12-01-26  12:30a   364 minutes, 34 seconds.\n", 364, 34},
    };
    // The names that are not "f%04d.txt", by number, and the fields they show.
    struct Odd {
        int number;
        std::string name;
        std::string fields; // "" for a name that lists no line
    };
    const std::vector<Odd> odd = {
        {1, "f0001", "F0001       "},
        {4094, "f4094.dir", ""},
        {4095, "f4095bad.txt", ""},
        {4096, "f4096\xc3\xa9.txt", "F4096\xc3\xa9   TXT"},
        {4097, "f4097\x01.txt", "F4097\x01   TXT"},
        {5000, "f5000-longer.text", "F5000-LO TEX"},
        {8190, "f8190\xff.txt", "F8190\xff   TXT"},
        {8191, "f8191bad.txt", ""},
    };
    constexpr int names = 8192;
    ScratchDirectory dir;
    std::vector<PlannedFile> files;
    std::string out;
    int64_t count = 0;
    int64_t bytes = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
    auto list = [&](const std::string& fields, const Kind& kind) {
        out += fields + " " + kind.tail;
        ++count;
        bytes += kind.size;
        minutes += kind.minutes;
        seconds += kind.seconds;
    };
    for (int i = 0; i < names; ++i) {
        const Kind& kind = kinds[i % 4];
        const auto found = std::find_if(odd.begin(), odd.end(), [&](const Odd& o) { return o.number == i; });
        if (found == odd.end()) {
            files.push_back({formatted_name("f%04d.txt", i), kind.size, kind.changed});
            list(formatted_name("F%04d", i) + "    TXT", kind);
        } else if (found->name.ends_with(".dir")) {
            make_directory(dir.path + "/" + found->name);
        } else {
            files.push_back({found->name, kind.size, kind.changed});
            if (found->fields.empty())
                out += "xfertime: " + found->name + ": Input/output error\n";
            else
                list(found->fields, kind);
        }
    }
    make_tree(dir, {}, files);
    out += "xfertime: none.txt: No such file or directory\n";
    list("F0002    TXT", kinds[2]);
    out += "xfertime: f4094.dir: Is a directory\n";
    minutes += seconds / 60;
    seconds %= 60;
    out += "--- Total of " + std::to_string(count) + " files, " + std::to_string(bytes) +
           " bytes.\n--- Xmodem transmit time (1200 baud) is: " + std::to_string(minutes / 60) + " hours, " +
           std::to_string(minutes % 60) + " minutes, " + std::to_string(seconds) + " seconds.\n";

    // Standard error within standard output, where the order of the two shows.
    // The library is preloaded into the program alone: the shell may be built
    // for another word size than the program.
    RunRequest request;
    request.directory = dir.path;
    preload_library(request, XFERTIME_FAILING_HOST, {eio, "XFERTIME_FAIL_STATUS=*bad.txt"});
    std::erase_if(request.environment, [](const std::string& setting) { return setting.starts_with("LD_PRELOAD="); });
    request.program = "/bin/sh";
    request.arguments = {"-c", "LD_PRELOAD=\"$0\" \"$@\" 2>&1", XFERTIME_FAILING_HOST, xfertime_path()};
    for (const char* argument : {"*.*", "none.txt", "f0002.txt", "f4094.dir", "-s"})
        request.arguments.push_back(argument);
    expect_run(run_program(request), out, 1);
}

// A real refusal: the directory may be read but not searched by the user the
// program runs as, so every status call in it is refused.
TEST(Refusals, DirectoryThatCanBeReadButNotSearched)
{
    if (!can_run_unprivileged())
        GTEST_SKIP() << "setpriv is missing, so the program cannot be run as an unprivileged user";
    ScratchDirectory dir;
    make_tree(dir, {"locked"}, {{"Z.DAT", 128, june_2024}, {"locked/a.txt", 7, june_2024}, {"locked/b.txt", 7, june_2024}});
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir.path + "/locked").c_str(), 0744), 0);
    const RunResult listed = run_program(unprivileged_request(dir.path, {"-s", "locked\\*.*", "Z.DAT"}));
    const RunResult alone = run_program(unprivileged_request(dir.path, {"locked/a.txt"}));
    chmod((dir.path + "/locked").c_str(), 0755);
    expect_run(listed, z_line + totals(1, 128, 2), 1,
               "xfertime: locked\\a.txt: Permission denied\nxfertime: locked\\b.txt: Permission denied\n");
    expect_run(alone, "", 1, "xfertime: locked/a.txt: Permission denied\n");
}

// A mount of the tests' failing file system, or none where it cannot be made.
struct FailingMount {
    ScratchDirectory parent;
    std::string path = parent.path + "/mount";
    pid_t server = -1;
    std::string why_not; // empty once mounted

    FailingMount(int count, int read_fails_after, const std::string& eio_names, const std::string& eacces_names)
    {
        const std::string program = XFERTIME_FAILING_FS;
        if (program.empty()) {
            why_not = "libfuse3 was not found when the tests were built";
            return;
        }
        if (access("/dev/fuse", R_OK | W_OK) != 0) {
            why_not = "/dev/fuse cannot be opened here";
            return;
        }
        make_directory(path);
        struct stat before {};
        stat(parent.path.c_str(), &before);
        server = fork();
        if (server == 0) {
            const std::string counted = std::to_string(count);
            const std::string after = std::to_string(read_fails_after);
            execl(program.c_str(), program.c_str(), counted.c_str(), after.c_str(), eio_names.c_str(),
                  eacces_names.c_str(), path.c_str(), "-f", "-s", "-o", "allow_other", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int tries = 0; tries < 200; ++tries) {
            struct stat now {};
            if (stat(path.c_str(), &now) == 0 && now.st_dev != before.st_dev)
                return;
            int status = 0;
            if (waitpid(server, &status, WNOHANG) == server) {
                server = -1;
                why_not = "the FUSE file system could not be mounted here";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        why_not = "the FUSE file system did not come up within 5 seconds";
    }
    ~FailingMount()
    {
        if (server <= 0)
            return;
        kill(server, SIGTERM);
        int status = 0;
        waitpid(server, &status, 0);
    }
    FailingMount(const FailingMount&) = delete;
    FailingMount& operator=(const FailingMount&) = delete;
};

// The file system fails in the kernel, whatever library call the program reads with.
TEST(Refusals, FileSystemWhoseReadFailsPartWay)
{
    const FailingMount mount(40, 12, "-", "-");
    if (!mount.why_not.empty())
        GTEST_SKIP() << mount.why_not;
    expect_run(run_in_directory(mount.path, {"-s", "*.*"}),
               numbered_lines(1, 12) + "--- Total of 12 files, 0 bytes.\n"
                                       "--- Xmodem transmit time (1200 baud) is: 0 minutes, 12 seconds.\n",
               1, "xfertime: .: Input/output error\n");
    // A name only its DOS reading could find, past the failure: not told as missing.
    expect_run(run_in_directory(mount.path, {"F03", "f30"}), numbered_lines(3, 3), 1,
               "xfertime: .: Input/output error\n");
}

TEST(Refusals, FileSystemWhoseStatusCallsFailForSomeNames)
{
    const FailingMount mount(30, -1, "F05,F20", "F07");
    if (!mount.why_not.empty())
        GTEST_SKIP() << mount.why_not;
    expect_run(run_in_directory(mount.path, {"-s", "*.*"}),
               numbered_lines(1, 30, {5, 7, 20}) + "--- Total of 27 files, 0 bytes.\n"
                                                   "--- Xmodem transmit time (1200 baud) is: 0 minutes, 27 seconds.\n",
               1, "xfertime: F05: Input/output error\nxfertime: F07: Permission denied\nxfertime: F20: Input/output error\n");
    // Every name refused: the messages, and neither the copy nor "File(s) not found.".
    expect_run(run_in_directory(mount.path, {"F05", "f07", "F20"}), "", 1,
               "xfertime: F05: Input/output error\nxfertime: f07: Permission denied\nxfertime: F20: Input/output error\n");
}

} // namespace
