// Status calls for many host paths at once, spread over a few threads of the
// platform layer's own. Only the calls themselves, and the local times of the
// files they find, run there: every decision about which path to ask for is
// made on the calling thread.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct PathStatus {
    const char* path = nullptr; // nullptr: nothing to ask
    bool found = false;
    bool is_directory = false;
    int64_t size = 0;
    LocalTime changed; // a found file's last change; left as it was for a directory
};

// Asks the host for the status of `entry.path` (which must not be nullptr),
// following symbolic links, and fills in the rest of the entry. The local time
// is taken on the thread that makes the call, through a cache of local_time_of
// of that thread's own, so that the threads of a batch convert the times of
// the names they ask and the caller only copies the answers.
void stat_path_status(PathStatus& entry);

// Asks the host for the status of each entry's path, following symbolic links,
// and fills in the rest of the entry. A batch of few paths is asked on the
// calling thread and no thread is made for it, unless the host has proven slow:
// the first call of each batch is made on the calling thread and timed, and once
// one has taken over 200 microseconds the rest of that batch and every later
// batch of two or more paths are spread a path at a time over twice as many
// threads as a local disk is given. If no thread can be made, every batch is
// asked on the calling thread.
void stat_paths(std::vector<PathStatus>& paths);

// stat_paths in two halves, so that the caller can work while the threads make
// the calls: start_stat_paths hands a batch that is to be spread to the threads
// and returns, once it has made the timed first call while the host is not
// proven slow (a batch stat_paths would ask on the calling thread waits for the
// second half); finish_stat_paths makes the calls left and returns when
// every entry is filled in. Until then the batch must be neither read nor
// changed, and no other batch asked; one batch is started at a time.
void start_stat_paths(std::vector<PathStatus>& paths);
void finish_stat_paths(std::vector<PathStatus>& paths);

// Whether the process runs under a limit on its memory, which the layer reads
// as a request to keep every byte for the run itself: no threads, no room
// taken ahead.
bool memory_is_limited();

// Makes the threads of the status calls now, for a run about to ask for many
// (a directory of many names has just been read), so that the lists made for
// them meanwhile can be faulted in on them (fault_in_memory). Nothing changes
// where the threads are made already or none can be.
void start_status_threads();

// The smallest list fault_in_memory spreads over the threads: below it the
// threads would cost more than the faults they spread.
constexpr size_t fewest_bytes_faulted_in = size_t{2} << 20;
