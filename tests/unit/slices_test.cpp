// Work spread over the pool's threads in slices: each item is worked on once,
// whatever the count and the slice, and while a batch of the pool's is started
// the work stays on the calling thread rather than taking the batch's place.
#include "platform/platform.h"
#include "platform/status_batches.h"
#include "platform/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct SliceRow {
    size_t count;
    size_t slice;
};

class RunInSlices : public testing::TestWithParam<SliceRow> {};

TEST_P(RunInSlices, EveryItemIsWorkedOnOnce)
{
    const SliceRow row = GetParam();
    make_pool_threads();
    const auto times = std::make_unique<std::atomic<int>[]>(row.count + 1);
    auto work = [&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i)
            times[i].fetch_add(1, std::memory_order_relaxed);
    };
    run_in_slices(row.count, row.slice, work);
    size_t wrong = 0;
    for (size_t i = 0; i < row.count; ++i)
        wrong += times[i].load() != 1 ? 1 : 0;
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(times[row.count].load(), 0) << "an item past the count";
}

INSTANTIATE_TEST_SUITE_P(Counts, RunInSlices,
                         testing::Values(SliceRow{0, 64}, SliceRow{1, 64}, SliceRow{64, 64}, SliceRow{65, 64},
                                         SliceRow{100003, 256}, SliceRow{4096, 1}));

TEST(RunInSlicesBesideABatch, StaysOnTheCallingThread)
{
    make_pool_threads();
    if (pool_threads() == 0)
        GTEST_SKIP() << "no thread of the pool could be made here";
    // A started job whose items are not made yet keeps the pool's threads
    // waiting on it.
    std::atomic<size_t> made{0};
    SliceJob batch;
    batch.run_slice = [](void*, unsigned, size_t, size_t) {};
    batch.made = &made;
    ASSERT_TRUE(start_job(batch, 0));
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<size_t> elsewhere{0};
    std::atomic<size_t> done{0};
    auto work = [&](size_t first, size_t end) {
        if (std::this_thread::get_id() != caller)
            elsewhere.fetch_add(end - first);
        done.fetch_add(end - first);
    };
    run_in_slices(10000, 16, work);
    EXPECT_EQ(done.load(), 10000u);
    EXPECT_EQ(elsewhere.load(), 0u);
    EXPECT_EQ(started_job(), &batch);
    publish_made(batch, 0, true);
    finish_job(batch);
}

} // namespace

namespace {

// Work handed over in halves is done once, whether the threads took it or the
// finish did it all; a batch of statuses started while the threads have it is
// not handed to them (the pool has one job at a time) but asked at its finish.
TEST(StartInSlices, ABatchStartedMeanwhileIsAskedAtItsFinish)
{
    make_pool_threads();
    std::atomic<bool> let_go{false};
    std::atomic<size_t> done{0};
    auto work = [&](size_t first, size_t end) {
        while (!let_go.load())
            std::this_thread::yield();
        done.fetch_add(end - first);
    };
    SlicesAhead ahead;
    start_in_slices(ahead, 4096, 64, work);
    const SliceJob* const sliced = started_job();
    std::vector<PathStatus> paths(2048);
    for (PathStatus& path : paths)
        path.path = "/";
    start_asking_statuses(paths);
    EXPECT_EQ(started_job(), sliced) << "the batch took the pool from the work";
    let_go = true;
    finish_in_slices(ahead);
    EXPECT_EQ(done.load(), 4096u);
    EXPECT_EQ(started_job(), nullptr);
    finish_asking_statuses(paths);
    size_t unanswered = 0;
    for (const PathStatus& path : paths)
        unanswered += path.error != 0 || !path.is_directory ? 1 : 0;
    EXPECT_EQ(unanswered, 0u);
}

} // namespace
