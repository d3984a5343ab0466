// Running out of memory while the patterns are expanded ends the run as it does
// anywhere else: the complete lines already made, then one line on standard
// error and status 1; never a pattern left unexpanded that names nothing and
// sends the run to its copy, whose not-found message would then be false.
#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

// The program over `arguments` in `directory` with `kib` KiB of address space.
RunResult run_with_address_limit(const std::string& directory, int kib, const std::vector<std::string>& arguments)
{
    RunRequest request;
    request.directory = directory;
    request.arguments = arguments;
    request.address_space_limit = static_cast<uint64_t>(kib) << 10;
    request.time_limit_seconds = 60;
    return run_program(request);
}

// The smallest limit, to 64 KiB, from `low` (where `holds` fails) to `high`
// (where it holds), at which `holds` holds.
template <class Holds>
int smallest_limit(int low, int high, const Holds& holds)
{
    while (high - low > 64) {
        const int middle = (low + high) / 2;
        (holds(middle) ? high : low) = middle;
    }
    return high;
}

bool is_complete_lines_of(const std::string& part, const std::string& whole)
{
    return whole.compare(0, part.size(), part) == 0 && (part.empty() || part.back() == '\n');
}

struct LadderRow {
    const char* name;
    std::vector<std::string> arguments;
    int status; // of the run with room enough
};

TEST(OutOfMemory, WhileExpandingEndsWithTheMessageAndNeverWithARerun)
{
    if (running_under_memory_tools())
        GTEST_SKIP() << "a memory limit would stop the sanitizer or valgrind before the program";
    ScratchDirectory dir;
    // Long names, so that the directory's read and the expanded list take many
    // times the memory the program starts in.
    std::vector<PlannedFile> files;
    for (int number = 0; number < 30000; ++number) {
        files.push_back({formatted_name("%05d", number) + std::string(200, 'x') + ".txt", number % 5000,
                         utc_time(2001, 2, 3, 4, 5)});
    }
    make_tree(dir, {}, files);

    const int started = smallest_limit(1024, 65536, [&](int kib) {
        return run_with_address_limit(dir.path, kib, {"-v"}).status == 0;
    });
    const LadderRow rows[] = {
        {"a pattern on the command line", {"-s", "*.*"}, 0},
        {"the copy of a bare run", {"-s"}, 1},
    };
    for (const LadderRow& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult unlimited = run_in_directory(dir.path, row.arguments);
        ASSERT_EQ(unlimited.status, row.status) << unlimited.err;
        ASSERT_GT(unlimited.out.size(), 30000u * 67u);
        const int listed = smallest_limit(started, 1 << 20, [&](int kib) {
            const RunResult run = run_with_address_limit(dir.path, kib, row.arguments);
            return run.status == row.status && run.out == unlimited.out;
        });
        int short_before_any_line = 0;
        // Some forty rungs from the smallest limit the program starts in to the
        // smallest it lists everything in.
        const int step = std::max(64, (listed - started) / 40);
        for (int kib = started; kib <= listed; kib += step) {
            SCOPED_TRACE(std::to_string(kib) + " KiB");
            const RunResult run = run_with_address_limit(dir.path, kib, row.arguments);
            ASSERT_FALSE(run.timed_out);
            EXPECT_EQ(run.out.find("File(s) not found."), std::string::npos);
            if (run.err.empty()) {
                EXPECT_TRUE(run.out == unlimited.out) << run.out.substr(0, 200);
                EXPECT_EQ(run.status, row.status);
                continue;
            }
            EXPECT_EQ(run.err, "xfertime: out of memory\n");
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(is_complete_lines_of(run.out, unlimited.out)) << run.out.size() << " bytes";
            short_before_any_line += run.out.empty() ? 1 : 0;
        }
        // Some of the limits end the run while it reads and expands the pattern.
        EXPECT_GT(short_before_any_line, 0);
    }
}

struct NoMemoryRow {
    const char* name;
    std::vector<std::string> arguments;
};

// A directory whose read finds no memory is no directory that cannot be read:
// the run ends as out of memory, the pattern is never left to name nothing.
TEST(OutOfMemory, DirectoryReadWithoutMemoryEndsWithTheMessage)
{
    if (running_under_wrapper())
        GTEST_SKIP() << "valgrind must come first in the program";
    ScratchDirectory dir;
    make_tree(dir, {}, {{"A.TXT", 3, utc_time(2001, 2, 3, 4, 5)}, {"B.TXT", 4, utc_time(2001, 2, 3, 4, 5)}});
    const NoMemoryRow rows[] = {
        {"a pattern on the command line", {"-s", "*.*"}},
        {"the copy of a bare run", {"-s"}},
    };
    for (const NoMemoryRow& row : rows) {
        SCOPED_TRACE(row.name);
        RunRequest request;
        request.directory = dir.path;
        request.arguments = row.arguments;
        preload_library(request, XFERTIME_FAILING_HOST,
                        {"XFERTIME_FAIL_OPENDIR=*", "XFERTIME_FAIL_ERRNO=" + std::to_string(ENOMEM)});
        expect_run(run_program(request), "", 1, "xfertime: out of memory\n");
    }
}

} // namespace
