// A listing over a directory of many names asks the host for each name's status
// about once when the name is in the host's spelling, as expanded names are, and
// twice when it is typed in another case: the host is asked for the name as typed
// first, then for the spelling found in the directory's one read. Counted with
// strace; the test skips where strace is missing or cannot trace.
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int name_count = 3000;
// Start-up, the library and the re-run's second start cost a few status calls
// that do not depend on the number of names.
constexpr long fixed_calls = 64;

std::string find_strace()
{
    const char* path = std::getenv("PATH");
    std::stringstream directories(std::string(path != nullptr ? path : "") + ":/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        const std::string candidate = (directory.empty() ? "." : directory) + "/strace";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Entries whose type the directory read does not tell: the program must ask for
// their status once more to know whether they are files.
long entries_without_type(const std::string& path)
{
    long count = 0;
    DIR* directory = opendir(path.c_str());
    if (directory == nullptr)
        return 0;
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
            ++count;
    }
    closedir(directory);
    return count;
}

// The "calls" column of the total line of strace -c's summary, or -1.
long total_calls(const std::string& summary_path)
{
    std::ifstream summary(summary_path);
    std::string line;
    while (std::getline(summary, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.size() >= 5 && words.back() == "total")
            return std::stol(words[3]);
    }
    return -1;
}

// The leak checker cannot run under a tracer; a sanitized build is counted without it.
const std::vector<std::string> traced_environment = {"TZ=UTC", "ASAN_OPTIONS=detect_leaks=0"};

// The strace to count with, or "" with `why_not` set when there is none that
// can trace here.
std::string usable_strace(std::string& why_not)
{
    const std::string strace = find_strace();
    if (strace.empty()) {
        why_not = "strace is not installed";
        return {};
    }
    RunRequest probe;
    probe.program = strace;
    probe.environment = traced_environment;
    probe.arguments = {"-qq", "-o", "/dev/null", xfertime_path(), "-v"};
    if (run_program(probe).status != 0) {
        why_not = "strace cannot trace here";
        return {};
    }
    return strace;
}

// A run of the built program under strace in a scratch directory of its own,
// strace's reports written to another, so that no report is among the names
// listed. A test is skipped where strace is missing or cannot trace.
class TracedRun : public testing::Test {
protected:
    void SetUp() override
    {
        std::string why_not;
        strace = usable_strace(why_not);
        if (strace.empty())
            GTEST_SKIP() << why_not;
    }

    // The program over `arguments` in the scratch directory under strace with
    // `strace_options`, children followed.
    RunRequest traced_request(const std::vector<std::string>& strace_options,
                              const std::vector<std::string>& arguments) const
    {
        RunRequest request;
        request.program = strace;
        request.environment = traced_environment;
        request.directory = scratch.path;
        request.arguments = {"-f", "-qq"};
        request.arguments.insert(request.arguments.end(), strace_options.begin(), strace_options.end());
        request.arguments.push_back(xfertime_path());
        request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
        return request;
    }

    std::string strace;
    ScratchDirectory scratch;
    ScratchDirectory reports;
};

using StatusCalls = TracedRun;
using DirectoryReads = TracedRun;

struct SyscallRow {
    const char* name;
    std::vector<std::string> arguments;
    long calls_per_name;
};

TEST_F(StatusCalls, OnePerNameInItsHostSpellingTwoInAnotherCase)
{
    std::vector<std::string> upper_cased = {"-s"};
    for (int i = 0; i < name_count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "file%04d.txt", i);
        make_file(scratch.path + "/" + name, i * 37, utc_time(2024, 3, 1 + i % 28, i % 24, i % 60));
        std::snprintf(name, sizeof name, "FILE%04d.TXT", i);
        upper_cased.push_back(name);
    }
    const SyscallRow rows[] = {
        {"expanded pattern", {"-s", "*.*"}, 1},
        {"upper-cased names resolved without case", upper_cased, 2},
        {"bare invocation re-runs over the directory", {"-s"}, 1},
    };
    for (const SyscallRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string summary = reports.path + "/summary";
        RunRequest request = traced_request({"-c", "-o", summary, "-e", "trace=%%stat"}, row.arguments);
        request.output_file = "/dev/null";
        request.time_limit_seconds = 120;
        const RunResult result = run_program(request);
        const long calls = total_calls(summary);
        ASSERT_FALSE(result.timed_out);
        EXPECT_TRUE(result.status == 0 || result.status == 1) << result.err;
        ASSERT_GE(calls, name_count) << "no strace summary, or fewer status calls than names: " << result.err;
        EXPECT_LE(calls, row.calls_per_name * name_count + entries_without_type(scratch.path) + fixed_calls);
    }
}

// The lines of strace's trace at `path` that make a status call for a name
// ending in `ending`, counted by name.
std::map<std::string, int> status_calls_by_name(const std::string& path, const std::string& ending)
{
    std::map<std::string, int> calls;
    std::ifstream lines(path);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("stat") == std::string::npos)
            continue;
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos)
            continue;
        const std::string name = line.substr(open + 1, close - open - 1);
        if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            ++calls[name];
    }
    return calls;
}

// A pattern over a directory large enough that its names are asked while it is
// read: each name it matches is asked once, the listing taking that answer (a
// size or a time too wide for the answer's compact record among them), and
// no name it does not match is asked at all.
TEST_F(StatusCalls, EachMatchOnceAndNoOtherName)
{
    if (entries_without_type(scratch.path) != 0)
        GTEST_SKIP() << "the directory read does not tell the entries' types here";
    for (int i = 0; i < name_count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "m%04d.txt", i);
        make_file(scratch.path + "/" + name, i * 37, utc_time(2024, 3, 1 + i % 28, i % 24, i % 60));
        std::snprintf(name, sizeof name, "o%04d.dat", i);
        make_file(scratch.path + "/" + name, i, utc_time(2024, 3, 1, 0, 0));
    }
    make_file(scratch.path + "/wide.txt", (int64_t{1} << 34) + 5, utc_time(2024, 3, 1, 0, 0));
    make_file(scratch.path + "/late.txt", 100, utc_time(2160, 1, 2, 3, 4));
    const std::string trace = reports.path + "/trace";
    RunRequest request = traced_request({"-o", trace, "-e", "trace=%%stat"}, {"-s", "*.TXT"});
    request.output_file = "/dev/null";
    request.time_limit_seconds = 120;
    const RunResult result = run_program(request);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0) << result.err;

    const std::map<std::string, int> matched = status_calls_by_name(trace, ".txt");
    EXPECT_EQ(matched.size(), static_cast<size_t>(name_count) + 2);
    for (const auto& [name, calls] : matched)
        EXPECT_EQ(calls, 1) << name;
    EXPECT_EQ(status_calls_by_name(trace, ".dat"), (std::map<std::string, int>{}));
}

// Names typed in another case than the host's miss in the directory's kept
// read. After a key wait the first miss reads the directory again, since it may
// have changed meanwhile; the other misses of that page use the new read.
TEST_F(DirectoryReads, AfterAKeyWaitOnceMoreWhateverTheMisses)
{
    make_file(scratch.path + "/present.txt", 128, utc_time(2024, 3, 1, 8, 0));
    // A page and a half of names: the present one, then misses on both sides of the prompt.
    std::vector<std::string> arguments = {"-p", "PRESENT.TXT"};
    for (int i = 0; i < 34; ++i)
        arguments.push_back("MISSING" + std::to_string(i));

    const std::string trace = reports.path + "/trace";
    RunRequest request = traced_request({"-o", trace, "-e", "trace=openat"}, arguments);
    request.input = "k";
    const RunResult result = run_program(request);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "PRESENT  TXT      128   3-01-24   8:00a     0 minutes,  2 seconds.\n"
                          "Strike a key when ready . . .\r");

    std::ifstream lines(trace);
    int directory_reads = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("O_DIRECTORY") != std::string::npos && line.find("= -1") == std::string::npos)
            ++directory_reads;
    }
    EXPECT_EQ(directory_reads, 2);
}

} // namespace
