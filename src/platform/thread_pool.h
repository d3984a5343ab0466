// A few standard threads of the platform layer's own that share one job at a
// time with the calling thread: a function run over slices of a count of items.
// To the rest of the program the run stays one thread.
#pragma once

#include <atomic>
#include <cstddef>

// `run_slice` is called for the items [first, end) of `count`, `slice` at a
// time, on whichever thread takes them: `worker` is 0 for the calling thread
// and 1 up to pool_threads() for the pool's. It must not allocate, throw or
// touch the calling thread's state.
//
// A job whose items are made while it runs sets `made`: then only the items
// below the count it holds are taken, `count` is not read, and a thread that
// finds none waits for more until the count holds `all_made` too
// (publish_made).
struct SliceJob {
    void (*run_slice)(void* context, unsigned worker, size_t first, size_t end) = nullptr;
    void* context = nullptr;
    size_t count = 0;
    size_t slice = 1;
    std::atomic<size_t>* made = nullptr;
    unsigned most_threads = 0; // of the pool's that take slices beside the caller; 0 for all
};
constexpr size_t all_made = ~(~size_t{0} >> 1);

// Tells the threads of a job that sets `made` that its first `count` items
// are made, waking one thread that waits for them, and with `last` that no
// more will be, waking all; the job is finished after the last.
void publish_made(SliceJob& job, size_t count, bool last);

// Makes the pool on first call: one thread fewer than the usable cores, at
// most `most_pool_threads`, or as many as can be made; none under a limit on
// the process's memory. Later calls change nothing.
void make_pool_threads();
constexpr unsigned most_pool_threads = 15;

// Adds threads to a pool already made until it has `wanted`, or as many as can
// be made. Not while a job is started.
void add_pool_threads(unsigned wanted);

// Whether make_pool_threads has been called, and the threads it and
// add_pool_threads made (0 when none could be).
bool pool_made();
unsigned pool_threads();

// Hands the items of `job` from `first` on to the threads, which start on them
// at once; false, handing nothing, when the pool has no thread. One job is
// started at a time, and `job` is neither changed nor dropped until
// finish_job.
bool start_job(SliceJob& job, size_t first);
// Takes slices of the started job beside the threads until none is left, and
// returns once the threads are done with theirs.
void finish_job(SliceJob& job);
// The job started and not finished yet, or nullptr.
const SliceJob* started_job();
