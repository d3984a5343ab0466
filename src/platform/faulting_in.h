// Faulting in the pages of a new list on the pool's threads, inside the
// platform layer: the arithmetic of its pages, for the tests.
#pragma once

#include <cstddef>

// The smallest list fault_in_by_zeroing spreads over the threads: below it the
// threads would cost more than the faults they spread.
constexpr size_t fewest_bytes_faulted_in = size_t{2} << 20;

// The host's page size.
size_t page_bytes();

// The pages of `page` bytes that lie wholly inside the span of `bytes` bytes
// at `data`: a page the span shares with other memory is none of them.
struct WholePages {
    char* first = nullptr;
    size_t count = 0;
};
WholePages whole_pages_of(void* data, size_t bytes, size_t page);
