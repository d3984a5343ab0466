// Keys of names and their sort: radix passes for many names, comparisons for few.
#include "text/name_order.h"

#include <cstring>

uint64_t name_key(std::string_view name, size_t shared)
{
    uint64_t key = 0;
    for (size_t b = 0; b < 8; ++b) {
        const size_t at = shared + b;
        key = (key << 8) | (at < name.size() ? static_cast<unsigned char>(name[at]) : 0U);
    }
    return key;
}

// Four stable passes over 16-bit digits, the last digit first, their counts all
// taken in one read of the keys; a pass whose digit is the same for every key
// is skipped. Its cost grows with the number of names alone, where a comparison
// sort's grows faster.
NameKey* sort_by_key(NameKey* keys, NameKey* other, size_t count)
{
    if (count < fewest_keys_for_digits) {
        std::sort(keys, keys + count, [](const NameKey& a, const NameKey& b) { return a.key < b.key; });
        return keys;
    }
    constexpr size_t digit_values = size_t{1} << 16;
    constexpr unsigned digits = 4;
    std::vector<uint32_t> counts(digits * digit_values);
    for (size_t k = 0; k < count; ++k) {
        for (unsigned d = 0; d < digits; ++d)
            ++counts[d * digit_values + ((keys[k].key >> (16 * d)) & 0xffffU)];
    }
    NameKey* from = keys;
    NameKey* to = other;
    for (unsigned d = 0; d < digits; ++d) {
        uint32_t* const count_of = counts.data() + d * digit_values;
        const unsigned shift = 16 * d;
        if (count_of[(from[0].key >> shift) & 0xffffU] == count)
            continue;
        uint32_t position = 0;
        for (size_t v = 0; v < digit_values; ++v) {
            const uint32_t here = count_of[v];
            count_of[v] = position;
            position += here;
        }
        for (size_t k = 0; k < count; ++k)
            to[count_of[(from[k].key >> shift) & 0xffffU]++] = from[k];
        std::swap(from, to);
    }
    return from;
}

int compare_bytes(std::string_view a, std::string_view b)
{
    const int compared = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (compared != 0)
        return compared;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
