// How the C library's allocator serves a run: a few large lists made once and
// freed as the run goes on.
#include "platform/memory_limit.h"
#include "platform/platform.h"

#include <climits>
#include <malloc.h>
#include <sys/resource.h>

bool memory_is_limited()
{
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit {};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            return true;
    }
    return false;
}

void prepare_memory()
{
    // Under a limit the allocator keeps its own ways: room it kept back for
    // later could be the room the run needs now.
    if (memory_is_limited())
        return;
    // The lists of a large directory come one after another (the names as
    // read, their order, the entries, the arguments), each freed before a
    // later one is made. Taken from the heap and never given back, the memory
    // of one serves the next without being faulted in anew, page by page.
    constexpr int largest_list_from_the_heap = 32 << 20;
    constexpr int heap_grows_by_at_least = 16 << 20;
    mallopt(M_MMAP_THRESHOLD, largest_list_from_the_heap);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_TOP_PAD, heap_grows_by_at_least);
}
