// A host whose every status call waits a round trip: the calls go out on many
// threads once the host proves slow, and what the run prints stays what a fast
// host's run prints, prompts and key waits included. The slow program is the
// tests' own build, whose status calls wait XFERTIME_TEST_STATUS_DELAY_US
// microseconds each.
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

const std::string slow_environment = "XFERTIME_TEST_STATUS_DELAY_US=1500";

// 1,100 files: more than a batch the host is always asked on many threads for,
// with sizes and times that differ from name to name; and a directory.
void make_files(const ScratchDirectory& root)
{
    std::vector<PlannedFile> files;
    for (int i = 0; i < 1100; ++i)
        files.push_back({formatted_name("s%04d.dat", i), (static_cast<int64_t>(i) * 4099) % 900000,
                         utc_time(2023, 1, 1, 0, 0) + static_cast<time_t>(i) * 86413});
    make_tree(root, {"old.dir"}, files);
}

struct SlowRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string keys;
};

TEST(SlowHost, BatchesOnManyThreadsPrintWhatAFastHostPrints)
{
    ScratchDirectory dir;
    make_files(dir);
    // A few names, some in another case than the host's (a second round of
    // calls), one missing, one a directory: a batch small enough to be timed.
    std::vector<std::string> typed = {"-s"};
    for (int i = 0; i < 60; ++i)
        typed.push_back(formatted_name(i % 2 == 0 ? "s%04d.dat" : "S%04d.DAT", i * 17));
    typed.insert(typed.end(), {"gone.dat", "OLD.DIR", "s0003.dat"});
    const SlowRow rows[] = {
        {"pattern", {"-s", "*.*"}, ""},
        {"few typed names", typed, ""},
        {"paged, keys piped", {"-p", "-s", "*.*"}, std::string(60, 'k')},
        {"one name", {"s0005.dat"}, ""},
    };
    for (const SlowRow& row : rows) {
        SCOPED_TRACE(row.name);
        RunRequest fast;
        fast.directory = dir.path;
        fast.arguments = row.arguments;
        fast.input = row.keys;
        fast.time_limit_seconds = 120;
        RunRequest slow = fast;
        slow.program = XFERTIME_SLOW_HOST_BINARY;
        slow.environment.push_back(slow_environment);
        const RunResult expected = run_program(fast);
        ASSERT_EQ(expected.status, 0);
        ASSERT_FALSE(expected.out.empty());
        expect_run(run_program(slow), expected.out, 0, expected.err);
    }
}

TEST(SlowHost, PagedRunOnASlowHostAsksNothingPastThePrompt)
{
    ScratchDirectory dir;
    make_files(dir);
    RunRequest request;
    request.directory = dir.path;
    // Two pages: one prompt, one key.
    request.arguments = {"-p"};
    for (int i = 0; i < 40; ++i)
        request.arguments.push_back(formatted_name("s%04d.dat", i));
    request.program = XFERTIME_SLOW_HOST_BINARY;
    request.environment.push_back(slow_environment);
    request.time_limit_seconds = 120;
    // At the first prompt: the first name of the next page changes.
    const PromptedRun run = run_acting_at_prompt(
        request, [&] { make_file(dir.path + "/s0023.dat", 2048, utc_time(2025, 2, 3, 16, 45)); });
    ASSERT_TRUE(run.prompted);
    EXPECT_EQ(run.run.status, 0);
    EXPECT_FALSE(run.run.timed_out);
    EXPECT_NE(run.screen.find("\rS0023    DAT     2048   2-03-25   4:45p     0 minutes, 23 seconds.\n"),
              std::string::npos)
        << run.screen.substr(0, 2000);
}

} // namespace
