// A small pool of standard threads that make status calls. It is made on first
// use by a batch large enough to be worth it; the threads sleep between batches
// and are ended and joined when the process exits. A batch is cut into slices that
// the threads and the caller take in turn, so a slow call on one thread (a
// network file system's round trip) holds up nobody else.
#include "platform/status_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <sched.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Below this many paths a batch is asked on the calling thread: making and
// waking the threads costs more than the calls it would spread (measured with
// the benchmark's few-names table: about even at a thousand local names).
constexpr size_t smallest_shared_batch = 1024;
constexpr size_t slice_length = 32;
// More threads than this only queue up at the file system's locks.
constexpr unsigned most_threads = 16;

struct Pool {
    std::mutex lock;
    std::condition_variable batch_ready;
    std::condition_variable batch_done;
    std::vector<PathStatus>* batch = nullptr;
    uint64_t generation = 0;
    bool ending = false;
    unsigned threads = 0;
    unsigned busy = 0; // threads working on the current batch
    std::atomic<size_t> next_slice{0};
    std::vector<std::thread> workers;

    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool();
};

// Takes slices of the batch until none is left.
void work_on(Pool& pool, std::vector<PathStatus>& batch)
{
    const size_t count = batch.size();
    for (;;) {
        const size_t first = pool.next_slice.fetch_add(slice_length, std::memory_order_relaxed);
        if (first >= count)
            return;
        const size_t end = std::min(count, first + slice_length);
        for (size_t i = first; i < end; ++i) {
            if (batch[i].path != nullptr)
                stat_path_status(batch[i]);
        }
    }
}

void serve(Pool& pool)
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> held(pool.lock);
    for (;;) {
        pool.batch_ready.wait(held, [&] { return pool.generation != seen || pool.ending; });
        if (pool.ending)
            return;
        seen = pool.generation;
        // A thread that wakes after the batch was finished without it has nothing to do.
        if (pool.batch == nullptr)
            continue;
        std::vector<PathStatus>& batch = *pool.batch;
        ++pool.busy;
        held.unlock();
        work_on(pool, batch);
        held.lock();
        if (--pool.busy == 0)
            pool.batch_done.notify_one();
    }
}

unsigned usable_cores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
}

Pool::~Pool()
{
    {
        const std::lock_guard<std::mutex> held(lock);
        ending = true;
    }
    batch_ready.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

bool memory_is_limited()
{
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit {};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            return true;
    }
    return false;
}

// The pool, made on first call with one thread fewer than the usable cores (the
// caller works too); as many as can be made when fewer can.
Pool& shared_pool()
{
    static Pool pool;
    static const bool started = [] {
        // Under a limit on its memory the run keeps every byte for itself: a
        // thread's stack, however small, could take the room the run needs.
        const unsigned wanted = memory_is_limited() ? 0 : std::min(usable_cores(), most_threads) - 1;
        // The threads start with every signal blocked, so that signals (and the
        // key wait's handlers, which put the terminal back) stay on the caller's thread.
        sigset_t all;
        sigset_t before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        try {
            pool.workers.reserve(wanted);
            for (unsigned i = 0; i < wanted; ++i) {
                pool.workers.emplace_back(serve, std::ref(pool));
                ++pool.threads;
            }
        } catch (const std::exception&) {
            // A limit on threads or memory: the ones made so far will do.
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return true;
    }();
    (void)started;
    return pool;
}

void stat_here(std::vector<PathStatus>& paths)
{
    for (PathStatus& entry : paths) {
        if (entry.path != nullptr)
            stat_path_status(entry);
    }
}

} // namespace

void stat_path_status(PathStatus& entry)
{
    struct stat st {};
    entry.found = stat(entry.path, &st) == 0;
    if (!entry.found)
        return;
    entry.is_directory = S_ISDIR(st.st_mode);
    entry.size = st.st_size;
    entry.changed = st.st_mtim.tv_sec;
}

void stat_paths(std::vector<PathStatus>& paths)
{
    const auto calls = static_cast<size_t>(
        std::count_if(paths.begin(), paths.end(), [](const PathStatus& entry) { return entry.path != nullptr; }));
    if (calls < smallest_shared_batch) {
        stat_here(paths);
        return;
    }
    Pool& pool = shared_pool();
    if (pool.threads == 0) {
        stat_here(paths);
        return;
    }
    {
        const std::lock_guard<std::mutex> held(pool.lock);
        pool.batch = &paths;
        pool.next_slice.store(0, std::memory_order_relaxed);
        ++pool.generation;
    }
    pool.batch_ready.notify_all();
    work_on(pool, paths);
    // No slice is left; the threads still on one finish it, and none that wakes
    // later takes this batch.
    std::unique_lock<std::mutex> held(pool.lock);
    pool.batch = nullptr;
    pool.batch_done.wait(held, [&] { return pool.busy == 0; });
}
