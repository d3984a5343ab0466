// Status calls for many host paths at once, spread over a few threads of the
// platform layer's own. Only the calls themselves run there: every decision
// about which path to ask for is made on the calling thread.
#pragma once

#include <cstdint>
#include <vector>

struct PathStatus {
    const char* path = nullptr; // nullptr: nothing to ask
    bool found = false;
    bool is_directory = false;
    int64_t size = 0;
    int64_t changed = 0; // last change, seconds since 1970 UTC
};

// Asks the host for the status of `entry.path` (which must not be nullptr),
// following symbolic links, and fills in the rest of the entry.
void stat_path_status(PathStatus& entry);

// Asks the host for the status of each entry's path, following symbolic links,
// and fills in the rest of the entry. A batch of few paths is asked on the
// calling thread and no thread is made for it; if no thread can be made, every
// batch is.
void stat_paths(std::vector<PathStatus>& paths);
