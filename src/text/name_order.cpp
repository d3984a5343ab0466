// Keys of names and their sort: radix passes for many names, comparisons for few.
#include "text/name_order.h"

#include <cstring>

uint64_t name_key(const std::string& name, size_t shared)
{
    uint64_t key = 0;
    for (size_t b = 0; b < 8; ++b) {
        const size_t at = shared + b;
        key = (key << 8) | (at < name.size() ? static_cast<unsigned char>(name[at]) : 0U);
    }
    return key;
}

// Four stable passes over 16-bit digits, the last digit first; a pass whose
// digit is the same for every key is skipped. Its cost grows with the number of
// names alone, where a comparison sort's grows faster.
void sort_by_key(std::vector<NameKey>& keys)
{
    // Below this many, clearing the digit counts would cost more than comparing.
    constexpr size_t fewest_for_digits = 2048;
    if (keys.size() < fewest_for_digits) {
        std::sort(keys.begin(), keys.end(), [](const NameKey& a, const NameKey& b) { return a.key < b.key; });
        return;
    }
    std::vector<NameKey> other(keys.size());
    std::vector<uint32_t> counts(size_t{1} << 16);
    for (unsigned shift = 0; shift < 64; shift += 16) {
        std::fill(counts.begin(), counts.end(), 0U);
        for (const NameKey& k : keys)
            ++counts[(k.key >> shift) & 0xffffU];
        if (counts[(keys[0].key >> shift) & 0xffffU] == keys.size())
            continue;
        uint32_t position = 0;
        for (uint32_t& count : counts) {
            const uint32_t here = count;
            count = position;
            position += here;
        }
        for (const NameKey& k : keys)
            other[counts[(k.key >> shift) & 0xffffU]++] = k;
        keys.swap(other);
    }
}

int compare_bytes(const std::string& a, const std::string& b)
{
    const int compared = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (compared != 0)
        return compared;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
