// A small pool of standard threads that make status calls. It is made on first
// use by a batch large enough to be worth it, or by the first small batch once
// the host has proven slow; the threads sleep between batches and are ended and
// joined when the process exits. A batch is cut into slices that the threads and
// the caller take in turn, so a slow call on one thread (a network file system's
// round trip) holds up nobody else.
#include "platform/status_pool.h"
#include "platform/local_time.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/resource.h>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#ifdef XFERTIME_STATUS_DELAY_HOOK
#include <cstdlib>
#endif

namespace {

// Below this many paths a batch is asked on the calling thread: making and
// waking the threads costs more than the calls it would spread (measured with
// the benchmark's few-names table: about even at a thousand local names).
constexpr size_t smallest_shared_batch = 1024;
constexpr size_t slice_length = 32;
// A call that takes longer than this is a round trip, not a local disk's cache:
// from then on every batch of two or more is spread, a path at a time, since a
// slice of many calls would keep the threads waiting on one another.
constexpr auto slow_call = std::chrono::microseconds(200);
constexpr size_t slow_slice_length = 1;
// More threads than this only queue up at the file system's locks.
constexpr unsigned most_threads = 16;
// On a slow host a thread spends its time waiting for the answer, not on a
// core: a '-p' window of 23 names is then asked in one round trip.
constexpr unsigned most_threads_on_slow_host = 32;

#ifdef XFERTIME_STATUS_DELAY_HOOK
// The tests' slow host: XFERTIME_TEST_STATUS_DELAY_US microseconds added to
// every status call.
void wait_as_a_slow_host()
{
    static const long delay = [] {
        const char* text = std::getenv("XFERTIME_TEST_STATUS_DELAY_US");
        return text != nullptr ? std::atol(text) : 0L;
    }();
    if (delay <= 0)
        return;
    struct timespec pause {};
    pause.tv_sec = delay / 1000000;
    pause.tv_nsec = (delay % 1000000) * 1000;
    while (nanosleep(&pause, &pause) != 0) {
    }
}
#endif

// The local times of the calling thread's calls. Each of the pool's threads
// has a cache of its own, made on the calling thread from this one's zone, so
// that a thread never allocates: its first allocation would give it an arena of
// the C library's own, some hundreds of KiB more for each thread.
LocalTimeCache& callers_time_cache()
{
    static LocalTimeCache cache;
    return cache;
}

// stat_path_status with the local time taken through `cache`. The zone is read
// on the calling thread before any thread is made, so a conversion here reads
// no file; one that could not read it is left to localtime_r, which gives the
// same, since the calls of a batch must not throw.
void stat_with(PathStatus& entry, LocalTimeCache& cache)
{
#ifdef XFERTIME_STATUS_DELAY_HOOK
    wait_as_a_slow_host();
#endif
    struct stat st {};
    entry.found = stat(entry.path, &st) == 0;
    if (!entry.found)
        return;
    entry.is_directory = S_ISDIR(st.st_mode);
    entry.size = st.st_size;
    if (entry.is_directory)
        return;
    try {
        entry.changed = local_time_of(cache, st.st_mtim.tv_sec);
    } catch (const std::bad_alloc&) {
        entry.changed = uncached_local_time(st.st_mtim.tv_sec);
    }
}

struct Pool {
    std::mutex lock;
    std::condition_variable batch_ready;
    std::condition_variable batch_done;
    std::vector<PathStatus>* batch = nullptr;
    size_t batch_slice = slice_length;
    // Or, in place of a batch of paths, the pages of new memory to touch.
    volatile char* pages = nullptr;
    size_t page_count = 0;
    uint64_t generation = 0;
    bool ending = false;
    unsigned threads = 0;
    unsigned busy = 0; // threads working on the current batch
    std::atomic<size_t> next_slice{0};
    std::vector<std::thread> workers;
    std::deque<LocalTimeCache> caches; // one for each thread

    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool();
};

// Takes slices of the batch until none is left.
void work_on(Pool& pool, std::vector<PathStatus>& batch, size_t slice, LocalTimeCache& cache)
{
    const size_t count = batch.size();
    for (;;) {
        const size_t first = pool.next_slice.fetch_add(slice, std::memory_order_relaxed);
        if (first >= count)
            return;
        const size_t end = std::min(count, first + slice);
        for (size_t i = first; i < end; ++i) {
            if (batch[i].path != nullptr)
                stat_with(batch[i], cache);
        }
    }
}

long page_bytes()
{
    static const long bytes = [] {
        const long size = sysconf(_SC_PAGESIZE);
        return size > 0 ? size : 4096L;
    }();
    return bytes;
}

// Touches pages of the span by slices until none is left: each is faulted in
// on the thread that writes it, so that the threads fault in a span at once.
void touch_pages(Pool& pool, volatile char* pages, size_t page_count)
{
    constexpr size_t slice = 64;
    const auto page = static_cast<size_t>(page_bytes());
    for (;;) {
        const size_t first = pool.next_slice.fetch_add(slice, std::memory_order_relaxed);
        if (first >= page_count)
            return;
        const size_t end = std::min(page_count, first + slice);
        for (size_t i = first; i < end; ++i)
            pages[i * page] = 0;
    }
}

void serve(Pool& pool, LocalTimeCache& cache)
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> held(pool.lock);
    for (;;) {
        pool.batch_ready.wait(held, [&] { return pool.generation != seen || pool.ending; });
        if (pool.ending)
            return;
        seen = pool.generation;
        // A thread that wakes after the batch was finished without it has nothing to do.
        if (pool.batch == nullptr && pool.pages == nullptr)
            continue;
        std::vector<PathStatus>* const batch = pool.batch;
        volatile char* const pages = pool.pages;
        const size_t page_count = pool.page_count;
        const size_t slice = pool.batch_slice;
        ++pool.busy;
        held.unlock();
        // The threads wake one another, two each, so that waking them all is
        // not a cost of the caller's, which has lines to print meanwhile; the
        // lock is let go first, so that the caller never waits on the waking.
        pool.batch_ready.notify_one();
        pool.batch_ready.notify_one();
        if (batch != nullptr)
            work_on(pool, *batch, slice, cache);
        else
            touch_pages(pool, pages, page_count);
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

} // namespace

bool memory_is_limited()
{
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit {};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            return true;
    }
    return false;
}

namespace {

// Adds threads until the pool has `wanted`, or as many as can be made. The
// threads start with every signal blocked, so that signals (and the key wait's
// handlers, which put the terminal back) stay on the caller's thread. Called
// between batches only.
void add_threads(Pool& pool, unsigned wanted)
{
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
        LocalTimeCache& callers = callers_time_cache();
        if (!callers.zone.read)
            read_zone_changes(callers.zone);
        // The C library reads its own zone at its first conversion, allocating.
        tzset();
        pool.workers.reserve(wanted);
        while (pool.threads < wanted) {
            if (pool.caches.size() == pool.threads) {
                LocalTimeCache& own = pool.caches.emplace_back();
                own.zone = callers.zone;
            }
            pool.workers.emplace_back(serve, std::ref(pool), std::ref(pool.caches[pool.threads]));
            ++pool.threads;
        }
    } catch (const std::exception&) {
        // A limit on threads or memory: the ones made so far will do.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Whether the pool has been made; only the calling thread reads or sets it.
bool& pool_made()
{
    static bool made = false;
    return made;
}

// The pool, made on first call with one thread fewer than the usable cores (the
// caller works too); as many as can be made when fewer can.
Pool& shared_pool()
{
    static Pool pool;
    static const bool started = [] {
        pool_made() = true;
        // Under a limit on its memory the run keeps every byte for itself: a
        // thread's stack, however small, could take the room the run needs.
        if (!memory_is_limited())
            add_threads(pool, std::min(usable_cores(), most_threads) - 1);
        return true;
    }();
    (void)started;
    return pool;
}

void stat_here(std::vector<PathStatus>& paths, size_t first = 0)
{
    for (size_t i = first; i < paths.size(); ++i) {
        if (paths[i].path != nullptr)
            stat_with(paths[i], callers_time_cache());
    }
}

// The calls the paths from `first` on ask for: an entry without a path asks none.
size_t calls_in(const std::vector<PathStatus>& paths, size_t first = 0)
{
    return static_cast<size_t>(std::count_if(paths.begin() + static_cast<std::ptrdiff_t>(first), paths.end(),
                                             [](const PathStatus& entry) { return entry.path != nullptr; }));
}

// Whether a call of the run has taken longer than slow_call. Only the calling
// thread reads or sets it.
bool& host_proven_slow()
{
    static bool slow = false;
    return slow;
}

// The batch handed to the threads and not yet finished; only the calling thread
// reads or sets it.
std::vector<PathStatus>*& started_batch()
{
    static std::vector<PathStatus>* started = nullptr;
    return started;
}

// Until the host has proven slow, the first call of each batch is made here and
// timed. Returns where the calls left begin.
size_t first_call_timed(std::vector<PathStatus>& paths)
{
    size_t first = 0;
    while (first < paths.size() && paths[first].path == nullptr)
        ++first;
    if (first == paths.size() || host_proven_slow())
        return first;
    const auto began = std::chrono::steady_clock::now();
    stat_path_status(paths[first]);
    host_proven_slow() = std::chrono::steady_clock::now() - began > slow_call;
    return first + 1;
}

size_t current_slice_length()
{
    return host_proven_slow() ? slow_slice_length : slice_length;
}

// Whether a batch of `calls` paths goes to the threads.
bool shared_at_once(size_t calls)
{
    return calls >= smallest_shared_batch || (calls >= 2 && host_proven_slow());
}

// Hands the paths from `first` on to the threads, which start on them at once;
// false, handing nothing, when the host gave no thread.
bool start_sharing(std::vector<PathStatus>& paths, size_t first)
{
    Pool& pool = shared_pool();
    if (pool.threads == 0)
        return false;
    if (host_proven_slow() && pool.threads < most_threads_on_slow_host - 1)
        add_threads(pool, most_threads_on_slow_host - 1);
    {
        const std::lock_guard<std::mutex> held(pool.lock);
        pool.batch = &paths;
        pool.batch_slice = current_slice_length();
        pool.next_slice.store(first, std::memory_order_relaxed);
        ++pool.generation;
    }
    pool.batch_ready.notify_one();
    started_batch() = &paths;
    return true;
}

// Takes slices of the started batch beside the threads until none is left, and
// waits for the threads still on one.
void finish_sharing(std::vector<PathStatus>& paths)
{
    Pool& pool = shared_pool();
    work_on(pool, paths, current_slice_length(), callers_time_cache());
    // None that wakes later takes this batch.
    std::unique_lock<std::mutex> held(pool.lock);
    pool.batch = nullptr;
    pool.batch_done.wait(held, [&] { return pool.busy == 0; });
    started_batch() = nullptr;
}

} // namespace

void stat_path_status(PathStatus& entry)
{
    stat_with(entry, callers_time_cache());
}

void start_stat_paths(std::vector<PathStatus>& paths)
{
    if (!shared_at_once(calls_in(paths)))
        return;
    const size_t first = first_call_timed(paths);
    if (first < paths.size())
        start_sharing(paths, first);
}

void finish_stat_paths(std::vector<PathStatus>& paths)
{
    if (started_batch() == &paths) {
        finish_sharing(paths);
        return;
    }
    const size_t calls = calls_in(paths);
    // A small batch goes to the threads only when its first call, or one
    // before it, has proven the host slow.
    const size_t first = first_call_timed(paths);
    if (shared_at_once(calls) && calls_in(paths, first) >= 2 && start_sharing(paths, first)) {
        finish_sharing(paths);
        return;
    }
    stat_here(paths, first);
}

void stat_paths(std::vector<PathStatus>& paths)
{
    finish_stat_paths(paths);
}

void start_status_threads()
{
    (void)shared_pool();
}

void fault_in_memory(void* data, size_t bytes)
{
    if (bytes < fewest_bytes_faulted_in || started_batch() != nullptr || !pool_made())
        return;
    Pool& pool = shared_pool();
    if (pool.threads == 0)
        return;
    const auto page = static_cast<size_t>(page_bytes());
    // The whole pages of the span: a page it shares with other memory is left alone.
    const size_t skip = (page - reinterpret_cast<uintptr_t>(data) % page) % page;
    if (bytes <= skip)
        return;
    const size_t page_count = (bytes - skip) / page;
    if (page_count == 0)
        return;
    volatile char* const first = static_cast<char*>(data) + skip;
    {
        const std::lock_guard<std::mutex> held(pool.lock);
        pool.pages = first;
        pool.page_count = page_count;
        pool.next_slice.store(0, std::memory_order_relaxed);
        ++pool.generation;
    }
    pool.batch_ready.notify_one();
    touch_pages(pool, first, page_count);
    std::unique_lock<std::mutex> held(pool.lock);
    pool.pages = nullptr;
    pool.batch_done.wait(held, [&] { return pool.busy == 0; });
}
