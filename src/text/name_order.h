// Names put in ascending order of their bytes (a name that begins another comes
// first), fast for the many names of one directory, which often begin alike.
// Pure logic: no host.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A name as the sort sees it: the eight bytes that follow the beginning all the
// names share, as one number (the first byte the most significant, 0 past the
// end), and the position of the item it stands for.
struct NameKey {
    uint64_t key;
    uint64_t position;
};

// The key of `name` when the names share `shared` bytes.
uint64_t name_key(const std::string& name, size_t shared);

// Sorts by key; names of equal keys keep no particular order among themselves.
void sort_by_key(std::vector<NameKey>& keys);

// Below zero when `a` comes before `b` byte by byte (the shorter first when
// one begins the other), zero when they are equal, above zero otherwise.
int compare_bytes(const std::string& a, const std::string& b);

// Puts `items` (records with a std::string `name`, names unique and holding no
// NUL byte) in ascending order of their names' bytes, in place: each item is
// moved once, and no second list of items is made.
template <class Item>
void sort_by_name(std::vector<Item>& items)
{
    if (items.size() < 2)
        return;
    size_t shared = items[0].name.size();
    for (const Item& item : items) {
        size_t same = 0;
        const size_t longest = std::min(shared, item.name.size());
        while (same < longest && item.name[same] == items[0].name[same])
            ++same;
        shared = same;
    }
    std::vector<NameKey> order;
    order.reserve(items.size());
    for (uint64_t i = 0; i < items.size(); ++i)
        order.push_back({name_key(items[i].name, shared), i});
    sort_by_key(order);
    // A name that ends within its key already sorts before every longer name
    // with the same bytes; equal keys go by the bytes.
    for (size_t first = 0; first < order.size();) {
        size_t end = first + 1;
        while (end < order.size() && order[end].key == order[first].key)
            ++end;
        if (end - first > 1)
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(first), order.begin() + static_cast<std::ptrdiff_t>(end),
                      [&](const NameKey& a, const NameKey& b) {
                          return compare_bytes(items[a.position].name, items[b.position].name) < 0;
                      });
        first = end;
    }
    // order[k].position is the item that belongs at k; once placed, it is set to k.
    for (uint64_t start = 0; start < order.size(); ++start) {
        if (order[start].position == start)
            continue;
        Item held = std::move(items[start]);
        uint64_t at = start;
        while (order[at].position != start) {
            const uint64_t from = order[at].position;
            items[at] = std::move(items[from]);
            order[at].position = at;
            at = from;
        }
        items[at] = std::move(held);
        order[at].position = at;
    }
}
