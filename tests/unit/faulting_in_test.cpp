// Faulting in a new list writes a zero into each page wholly inside its span,
// on the pool's threads, and into no other byte: not into a page the span
// shares with other memory, and never into a list that already holds items.
#include "platform/faulting_in.h"
#include "platform/platform.h"
#include "platform/thread_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace {

// `pages` pages that can be written, between two that cannot be touched at all.
struct GuardedPages {
    size_t page = page_bytes();
    size_t pages = 0;
    char* mapping = nullptr;

    explicit GuardedPages(size_t count) : pages(count)
    {
        void* mapped = mmap(nullptr, (pages + 2) * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return;
        mapping = static_cast<char*>(mapped);
        if (mprotect(mapping, page, PROT_NONE) != 0 || mprotect(mapping + (pages + 1) * page, page, PROT_NONE) != 0) {
            munmap(mapping, (pages + 2) * page);
            mapping = nullptr;
        }
    }
    ~GuardedPages()
    {
        if (mapping != nullptr)
            munmap(mapping, (pages + 2) * page);
    }
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    char* usable() const { return mapping + page; }
};

struct SpanRow {
    const char* name;
    long offset;        // of the span's start from the first usable page; below 0 in the guard page
    long short_of_end;  // bytes from the span's end to the end of the last usable page; below 0 past it
    size_t first_page;  // the first whole page, counted from the first usable one
    size_t whole_pages; // beyond the usable pages' count
};

TEST(FaultingIn, WholePagesOfASpanBetweenGuardPages)
{
    GuardedPages span(fewest_bytes_faulted_in / page_bytes() + 2);
    ASSERT_NE(span.mapping, nullptr);
    const auto page = static_cast<long>(span.page);
    const size_t pages = span.pages;
    const SpanRow rows[] = {
        {"exactly the usable pages", 0, 0, 0, pages},
        {"from inside one guard page into the other", -100, -100, 0, pages},
        {"a byte into the first page, a byte short of the last's end", 1, 1, 1, pages - 2},
        {"a byte short of the first page, a byte into the guard after", -1, -1, 0, pages},
        {"a page and a byte in, the last page whole", page + 1, 0, 2, pages - 2},
        {"the last page and a byte of the one before", page * static_cast<long>(pages - 1) - 1, 0, pages - 1, 1},
    };
    make_pool_threads();
    for (const SpanRow& row : rows) {
        SCOPED_TRACE(row.name);
        char* const data = span.usable() + row.offset;
        const auto bytes = static_cast<size_t>(page * static_cast<long>(pages) - row.offset - row.short_of_end);
        const WholePages whole = whole_pages_of(data, bytes, span.page);
        EXPECT_EQ(whole.first, span.usable() + row.first_page * span.page);
        EXPECT_EQ(whole.count, row.whole_pages);

        if (pool_threads() == 0 || bytes < fewest_bytes_faulted_in)
            continue;
        // A page written that should not be shows a zero among the 0xff; a
        // count rounded up past the span reaches a guard page and ends the test.
        std::memset(span.usable(), 0xff, pages * span.page);
        fault_in_by_zeroing(data, bytes);
        for (size_t i = 0; i < pages; ++i) {
            const bool whole_page = i >= row.first_page && i < row.first_page + row.whole_pages;
            EXPECT_EQ(span.usable()[i * span.page], whole_page ? 0 : static_cast<char>(0xff)) << "page " << i;
        }
    }
}

TEST(FaultingIn, ListThatHoldsItemsKeepsThem)
{
    make_pool_threads();
    if (pool_threads() == 0)
        GTEST_SKIP() << "no thread of the pool could be made here";
    // Items of 4 MiB moved into room for 16 MiB: zeros written into the new
    // room's pages would land on them.
    std::vector<uint64_t> list;
    for (uint64_t i = 0; i < (uint64_t{1} << 19); ++i)
        list.push_back(i + 1);
    reserve_faulted_in(list, size_t{1} << 21);
    ASSERT_EQ(list.size(), size_t{1} << 19);
    size_t changed = 0;
    for (uint64_t i = 0; i < list.size(); ++i)
        changed += list[i] != i + 1 ? 1 : 0;
    EXPECT_EQ(changed, 0u);
}

} // namespace
