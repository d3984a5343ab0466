// Status calls for many host paths at once, spread over the pool's threads
// (thread_pool.h). Only the calls themselves, and the local times of the files
// they find, run there: every decision about which path to ask for is made on
// the calling thread.
#pragma once

#include "platform/platform.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

struct PathStatus {
    const char* path = nullptr; // nullptr: nothing to ask
    int error = ENOENT;         // 0 when found, else the errno of the call (ENOENT until asked)
    bool is_directory = false;
    int64_t size = 0;
    LocalTime changed; // a found file's last change; left as it was for a directory
};

// Whether a status call's errno says that there is no such entry: none by
// that name, a component on the way that is no directory, a broken or looping
// link, or a name longer than the host takes. Any other failure is the host
// refusing to tell.
bool is_absence(int error);

// Asks the host for the status of `entry.path` (which must not be nullptr),
// following symbolic links, and fills in the rest of the entry. The local time
// is taken on the thread that makes the call, through a cache of local_time_of
// of that thread's own, so that the threads of a batch convert the times of
// the names they ask and the caller only copies the answers.
void ask_status_of_path(PathStatus& entry);

// For a job of the pool's (thread_pool.h) that makes status calls of its own:
// ready_threads_for_statuses makes the pool and gives its threads what the
// calls need, before the job starts (false when there is no thread, or no room
// for what they need); ask_status_on_worker is ask_status_of_path made by the
// job's `worker`.
bool ready_threads_for_statuses();
void ask_status_on_worker(PathStatus& entry, unsigned worker);

// Asks the host for the status of each entry's path as ask_status_of_path
// does. A batch of few paths is asked on the calling thread and no thread is
// made for it, unless the host has proven slow: the first call of each batch
// is made on the calling thread and timed, and once one has taken over 200
// microseconds the rest of that batch and every later batch of two or more
// paths are spread a path at a time over twice as many threads as a local disk
// is given. If no thread can be made, every batch is
// asked on the calling thread.
void ask_statuses_of_paths(std::vector<PathStatus>& paths);

// ask_statuses_of_paths in two halves, so that the caller can work while the
// threads make the calls: start_asking_statuses hands a batch that is to be
// spread to the threads and returns, once it has made the timed first call
// while the host is not proven slow (a batch ask_statuses_of_paths would ask
// on the calling thread, or one started while the threads have other work,
// waits for the second half); finish_asking_statuses
// makes the calls left and returns when every entry is filled in. Until then
// the batch must be neither read nor changed, and no other batch asked; one
// batch is started at a time.
void start_asking_statuses(std::vector<PathStatus>& paths);
void finish_asking_statuses(std::vector<PathStatus>& paths);
