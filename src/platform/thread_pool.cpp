// The pool is made on first use; its threads sleep between jobs and are ended
// and joined when the process exits. A job is cut into slices that the threads
// and the caller take in turn, so that a slow item on one thread (a network
// file system's round trip) holds up nobody else.
#include "platform/thread_pool.h"
#include "platform/caller_only.h"
#include "platform/memory_limit.h"
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

struct Pool {
    std::mutex lock;
    std::condition_variable job_ready;
    std::condition_variable job_done;
    SliceJob* job = nullptr; // the job the threads may take slices of
    uint64_t generation = 0;
    bool ending = false;
    unsigned busy = 0; // threads working on the current job
    std::atomic<size_t> next_item{0};
    std::vector<std::thread> workers;

    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool();
};

// Takes slices of a job whose items are made while it runs, waiting for them,
// until the last is made and none is left.
void work_on_made(Pool& pool, SliceJob& job, unsigned worker)
{
    for (;;) {
        // A thread takes no slice that is not made yet: it waits, holding none,
        // so that the next thread woken can take the next slice made.
        const size_t made_now = job.made->load(std::memory_order_acquire);
        if (pool.next_item.load(std::memory_order_relaxed) >= (made_now & ~all_made)) {
            if ((made_now & all_made) != 0)
                return;
            job.made->wait(made_now, std::memory_order_acquire);
            continue;
        }
        size_t first = pool.next_item.fetch_add(job.slice, std::memory_order_relaxed);
        const size_t end = first + job.slice;
        while (first < end) {
            const size_t made = job.made->load(std::memory_order_acquire);
            const size_t count = made & ~all_made;
            if (first < count) {
                const size_t stop = std::min(end, count);
                job.run_slice(job.context, worker, first, stop);
                first = stop;
            } else if ((made & all_made) != 0) {
                return;
            } else {
                job.made->wait(made, std::memory_order_acquire);
            }
        }
    }
}

// Takes slices of the job until none is left.
void work_on(Pool& pool, SliceJob& job, unsigned worker)
{
    if (job.made != nullptr) {
        work_on_made(pool, job, worker);
        return;
    }
    for (;;) {
        const size_t first = pool.next_item.fetch_add(job.slice, std::memory_order_relaxed);
        if (first >= job.count)
            return;
        job.run_slice(job.context, worker, first, std::min(job.count, first + job.slice));
    }
}

void serve(Pool& pool, unsigned worker)
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> held(pool.lock);
    for (;;) {
        pool.job_ready.wait(held, [&] { return pool.generation != seen || pool.ending; });
        if (pool.ending)
            return;
        seen = pool.generation;
        // A thread that wakes after the job was finished without it has nothing to do.
        SliceJob* const job = pool.job;
        if (job == nullptr)
            continue;
        // A thread past the job's number takes none of it, but wakes others.
        const bool takes_part = job->most_threads == 0 || worker <= job->most_threads;
        if (takes_part)
            ++pool.busy;
        held.unlock();
        // The threads wake one another, two each, so that waking them all is
        // not a cost of the caller's, which has lines to print meanwhile; the
        // lock is let go first, so that the caller never waits on the waking.
        pool.job_ready.notify_one();
        pool.job_ready.notify_one();
        if (!takes_part) {
            held.lock();
            continue;
        }
        work_on(pool, *job, worker);
        held.lock();
        if (--pool.busy == 0)
            pool.job_done.notify_one();
    }
}

Pool::~Pool()
{
    {
        const std::lock_guard<std::mutex> held(lock);
        ending = true;
    }
    job_ready.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

Pool& the_pool()
{
    static Pool pool;
    return pool;
}

// What only the calling thread reads or sets.
struct PoolUse {
    bool made = false;
    SliceJob* started = nullptr;
};

PoolUse& pool_use()
{
    static CallerOnly<PoolUse> use;
    return caller_only(use);
}

unsigned usable_cores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
}

// Adds threads until the pool has `wanted`, or as many as can be made. The
// threads start with every signal blocked, so that signals (and the key wait's
// handlers, which put the terminal back) stay on the caller's thread.
void add_threads(Pool& pool, unsigned wanted)
{
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
        pool.workers.reserve(wanted);
        while (pool.workers.size() < wanted) {
            const auto worker = static_cast<unsigned>(pool.workers.size() + 1);
            pool.workers.emplace_back(serve, std::ref(pool), worker);
        }
    } catch (const std::exception&) {
        // A limit on threads or memory: the ones made so far will do.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace

void make_pool_threads()
{
    PoolUse& use = pool_use();
    if (use.made)
        return;
    use.made = true;
    // Under a limit on its memory the run keeps every byte for itself: a
    // thread's stack, however small, could take the room the run needs.
    if (!memory_is_limited())
        add_threads(the_pool(), std::min(usable_cores() - 1, most_pool_threads));
}

void add_pool_threads(unsigned wanted)
{
    if (pool_use().made && pool_threads() != 0)
        add_threads(the_pool(), wanted);
}

bool pool_made()
{
    return pool_use().made;
}

unsigned pool_threads()
{
    return pool_use().made ? static_cast<unsigned>(the_pool().workers.size()) : 0;
}

bool start_job(SliceJob& job, size_t first)
{
    if (pool_threads() == 0)
        return false;
    Pool& pool = the_pool();
    {
        const std::lock_guard<std::mutex> held(pool.lock);
        pool.job = &job;
        pool.next_item.store(first, std::memory_order_relaxed);
        ++pool.generation;
    }
    pool.job_ready.notify_one();
    pool_use().started = &job;
    return true;
}

void finish_job(SliceJob& job)
{
    Pool& pool = the_pool();
    work_on(pool, job, 0);
    // None that wakes later takes this job.
    std::unique_lock<std::mutex> held(pool.lock);
    pool.job = nullptr;
    pool.job_done.wait(held, [&] { return pool.busy == 0; });
    pool_use().started = nullptr;
}

void publish_made(SliceJob& job, size_t count, bool last)
{
    job.made->store(last ? count | all_made : count, std::memory_order_release);
    // One more thread for each batch made: as many wake as the work keeps
    // busy, where waking them all for each would keep the caller waking them.
    if (last)
        job.made->notify_all();
    else
        job.made->notify_one();
}

const SliceJob* started_job()
{
    return pool_use().started;
}

// Work handed to the threads in slices (platform.h), and the job that carries it.
struct SlicedWork {
    void (*work)(void* context, size_t first, size_t end) = nullptr;
    void* context = nullptr;
    size_t count = 0;
    SliceJob job;
    bool started = false;

    SlicedWork() = default;
    SlicedWork(const SlicedWork&) = delete;
    SlicedWork& operator=(const SlicedWork&) = delete;
    ~SlicedWork()
    {
        if (started)
            finish_job(job);
    }
};

namespace {

void run_sliced_work(void* context, unsigned /*worker*/, size_t first, size_t end)
{
    const SlicedWork& sliced = *static_cast<const SlicedWork*>(context);
    sliced.work(sliced.context, first, end);
}

// Sets `sliced` to do `work` over `count` items and hands it to the threads,
// `slice` at a time, unless the work is one slice or no thread is free for it.
void start_sliced(SlicedWork& sliced, size_t count, size_t slice,
                  void (*work)(void* context, size_t first, size_t end), void* context)
{
    sliced.work = work;
    sliced.context = context;
    sliced.count = count;
    if (count <= slice || started_job() != nullptr)
        return;
    sliced.job.run_slice = run_sliced_work;
    sliced.job.context = &sliced;
    sliced.job.count = count;
    sliced.job.slice = slice;
    sliced.started = start_job(sliced.job, 0);
}

// Does the slices the threads have not taken, all of them when they were
// handed none, and waits for the others.
void finish_sliced(SlicedWork& sliced)
{
    if (sliced.started) {
        finish_job(sliced.job);
        sliced.started = false;
    } else if (sliced.count != 0) {
        sliced.work(sliced.context, 0, sliced.count);
    }
    sliced.work = nullptr;
}

} // namespace

void run_in_slices(size_t count, size_t slice, void (*work)(void* context, size_t first, size_t end),
                   void* context)
{
    SlicedWork sliced;
    start_sliced(sliced, count, slice, work, context);
    finish_sliced(sliced);
}

void start_in_slices(SlicesAhead& ahead, size_t count, size_t slice,
                     void (*work)(void* context, size_t first, size_t end), void* context)
{
    try {
        if (ahead.work == nullptr)
            ahead.work = std::make_shared<SlicedWork>();
    } catch (const std::bad_alloc&) {
        // No room to keep it for later: it is done now.
        work(context, 0, count);
        return;
    }
    start_sliced(*ahead.work, count, slice, work, context);
}

void finish_in_slices(SlicesAhead& ahead)
{
    if (ahead.work != nullptr && ahead.work->work != nullptr)
        finish_sliced(*ahead.work);
}
