// A new list's pages are faulted in by writing into each on the pool's threads
// at once, rather than one by one on the calling thread as the list is first
// filled.
#include "platform/faulting_in.h"
#include "platform/platform.h"
#include "platform/thread_pool.h"

#include <cstdint>
#include <unistd.h>

namespace {

struct PageWrites {
    char* first = nullptr;
    size_t page = 0;
};

void zero_pages(void* context, unsigned /*worker*/, size_t first, size_t end)
{
    const auto& writes = *static_cast<const PageWrites*>(context);
    for (size_t i = first; i < end; ++i)
        *static_cast<volatile char*>(writes.first + i * writes.page) = 0;
}

} // namespace

size_t page_bytes()
{
    static const size_t bytes = [] {
        const long size = sysconf(_SC_PAGESIZE);
        return size > 0 ? static_cast<size_t>(size) : size_t{4096};
    }();
    return bytes;
}

WholePages whole_pages_of(void* data, size_t bytes, size_t page)
{
    const size_t skip = (page - reinterpret_cast<uintptr_t>(data) % page) % page;
    if (bytes <= skip)
        return {};
    return {static_cast<char*>(data) + skip, (bytes - skip) / page};
}

void fault_in_by_zeroing(void* data, size_t bytes)
{
    if (bytes < fewest_bytes_faulted_in || started_job() != nullptr || !pool_made())
        return;
    const WholePages pages = whole_pages_of(data, bytes, page_bytes());
    if (pages.count == 0)
        return;
    PageWrites writes{pages.first, page_bytes()};
    SliceJob job;
    job.run_slice = zero_pages;
    job.context = &writes;
    job.count = pages.count;
    job.slice = 64;
    if (start_job(job, 0))
        finish_job(job);
}
