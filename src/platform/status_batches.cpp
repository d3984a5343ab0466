// Batches of status calls: asked on the calling thread, or spread over the
// pool's threads when they are many or the host has proven slow.
#include "platform/status_batches.h"
#include "platform/caller_only.h"
#include "platform/local_time.h"
#include "platform/thread_pool.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <new>
#include <sys/stat.h>
#include <time.h>
#ifdef XFERTIME_STATUS_DELAY_HOOK
#include <cstdlib>
#endif

namespace {

// Below this many paths a batch is asked on the calling thread: making and
// waking the threads costs more than the calls it would spread.
constexpr size_t smallest_shared_batch = 1024;
constexpr size_t slice_length = 32;
// A call that takes longer than this is a round trip, not a local disk's cache:
// from then on every batch of two or more is spread, a path at a time, since a
// slice of many calls would keep the threads waiting on one another.
constexpr auto slow_call = std::chrono::microseconds(200);
constexpr size_t slow_slice_length = 1;
// On a slow host a thread spends its time waiting for the answer, not on a
// core: a '-p' window of 23 names is then asked in one round trip.
constexpr unsigned most_threads_on_slow_host = 31;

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

// ask_status_of_path with the local time taken through `cache`. The zone is
// read on the calling thread before a batch is handed to the threads, so a
// conversion here reads no file; one that could not read it is left to
// localtime_r, which gives the same, since the calls of a batch must not throw.
void ask_with(PathStatus& entry, LocalTimeCache& cache)
{
#ifdef XFERTIME_STATUS_DELAY_HOOK
    wait_as_a_slow_host();
#endif
    struct stat st {};
    entry.error = stat(entry.path, &st) == 0 ? 0 : errno;
    if (entry.error != 0)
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

// What only the calling thread reads or sets: whether a call of the run has
// taken longer than slow_call, the batch handed to the threads and not yet
// finished, and the job that carries it.
struct Batches {
    bool host_proven_slow = false;
    std::vector<PathStatus>* started = nullptr;
    SliceJob job;
};

Batches& batches()
{
    static CallerOnly<Batches> held;
    return caller_only(held);
}

// The local time caches, one for each thread that makes calls: the calling
// thread's first, then one for each of the pool's. Each of the pool's is made
// on the calling thread from the first one's zone, so that a thread never
// allocates: its first allocation would give it an arena of the C library's
// own.
std::deque<LocalTimeCache>& time_caches()
{
    static std::deque<LocalTimeCache> caches(1);
    return caches;
}

// Gives every thread of the pool its cache, the zone read first, before any
// thread converts a time. Throws std::bad_alloc.
void give_threads_caches()
{
    std::deque<LocalTimeCache>& caches = time_caches();
    LocalTimeCache& callers = caches.front();
    if (!callers.zone.read)
        read_zone_changes(callers.zone);
    // The C library reads its own zone at its first conversion, allocating.
    tzset();
    while (caches.size() <= pool_threads())
        caches.emplace_back().zone = callers.zone;
}

void ask_slice(void* context, unsigned worker, size_t first, size_t end)
{
    std::vector<PathStatus>& paths = *static_cast<std::vector<PathStatus>*>(context);
    LocalTimeCache& cache = time_caches()[worker];
    for (size_t i = first; i < end; ++i) {
        if (paths[i].path != nullptr)
            ask_with(paths[i], cache);
    }
}

void ask_here(std::vector<PathStatus>& paths, size_t first = 0)
{
    ask_slice(&paths, 0, first, paths.size());
}

// The calls the paths from `first` on ask for: an entry without a path asks none.
size_t calls_in(const std::vector<PathStatus>& paths, size_t first = 0)
{
    return static_cast<size_t>(std::count_if(paths.begin() + static_cast<std::ptrdiff_t>(first), paths.end(),
                                             [](const PathStatus& entry) { return entry.path != nullptr; }));
}

// Until the host has proven slow, the first call of each batch is made here and
// timed. Returns where the calls left begin.
size_t first_call_timed(std::vector<PathStatus>& paths)
{
    size_t first = 0;
    while (first < paths.size() && paths[first].path == nullptr)
        ++first;
    if (first == paths.size() || batches().host_proven_slow)
        return first;
    const auto began = std::chrono::steady_clock::now();
    ask_status_of_path(paths[first]);
    batches().host_proven_slow = std::chrono::steady_clock::now() - began > slow_call;
    return first + 1;
}

// Whether a batch of `calls` paths goes to the threads.
bool shared_at_once(size_t calls)
{
    return calls >= smallest_shared_batch || (calls >= 2 && batches().host_proven_slow);
}

// Hands the paths from `first` on to the threads, which start on them at once;
// false, handing nothing, when the host gave no thread.
bool start_sharing(std::vector<PathStatus>& paths, size_t first)
{
    make_pool_threads();
    if (pool_threads() == 0)
        return false;
    Batches& state = batches();
    if (state.host_proven_slow && pool_threads() < most_threads_on_slow_host)
        add_pool_threads(most_threads_on_slow_host);
    try {
        give_threads_caches();
    } catch (const std::bad_alloc&) {
        // No room for the threads' caches: the calls are made here.
        return false;
    }
    state.job.run_slice = ask_slice;
    state.job.context = &paths;
    state.job.count = paths.size();
    state.job.slice = state.host_proven_slow ? slow_slice_length : slice_length;
    if (!start_job(state.job, first))
        return false;
    state.started = &paths;
    return true;
}

// Takes slices of the started batch beside the threads until none is left, and
// waits for the threads still on one.
void finish_sharing()
{
    Batches& state = batches();
    finish_job(state.job);
    state.started = nullptr;
}

} // namespace

bool is_absence(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG;
}

void ask_status_of_path(PathStatus& entry)
{
    ask_with(entry, time_caches().front());
}

bool ready_threads_for_statuses()
{
    make_pool_threads();
    if (pool_threads() == 0)
        return false;
    try {
        give_threads_caches();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void ask_status_on_worker(PathStatus& entry, unsigned worker)
{
    ask_with(entry, time_caches()[worker]);
}

void start_asking_statuses(std::vector<PathStatus>& paths)
{
    // The threads are busy with other work (start_in_slices): the batch is
    // asked when it is finished.
    if (started_job() != nullptr || !shared_at_once(calls_in(paths)))
        return;
    const size_t first = first_call_timed(paths);
    if (first < paths.size())
        start_sharing(paths, first);
}

void finish_asking_statuses(std::vector<PathStatus>& paths)
{
    if (batches().started == &paths) {
        finish_sharing();
        return;
    }
    const size_t calls = calls_in(paths);
    // A small batch goes to the threads only when its first call, or one
    // before it, has proven the host slow.
    const size_t first = first_call_timed(paths);
    if (shared_at_once(calls) && calls_in(paths, first) >= 2 && start_sharing(paths, first)) {
        finish_sharing();
        return;
    }
    ask_here(paths, first);
}

void ask_statuses_of_paths(std::vector<PathStatus>& paths)
{
    finish_asking_statuses(paths);
}
