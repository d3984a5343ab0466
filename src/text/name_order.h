// Names put in ascending order of their bytes (a name that begins another comes
// first), fast for the many names of one directory, which often begin alike.
// Pure logic: no host.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A name as the sort sees it: the eight bytes that follow the beginning all the
// names share, as one number (the first byte the most significant, 0 past the
// end), and the position of the item it stands for.
struct NameKey {
    uint64_t key;
    uint64_t position;
};

// The key of `name` when the names share `shared` bytes.
uint64_t name_key(std::string_view name, size_t shared);

// Sorts by key; names of equal keys keep no particular order among themselves.
// `spare` is the room the passes move the keys through; its contents are lost.
void sort_by_key(std::vector<NameKey>& keys, std::vector<NameKey>& spare);

// The room name_order works in, which a caller sorting many names may reserve
// beforehand: the lists are cleared and filled, never shrunk.
struct SortRoom {
    std::vector<NameKey> keys;
    std::vector<NameKey> spare;
    std::vector<uint32_t> positions;
};

// Below zero when `a` comes before `b` byte by byte (the shorter first when
// one begins the other), zero when they are equal, above zero otherwise.
int compare_bytes(std::string_view a, std::string_view b);

// The positions of `items` (a random-access list of records with a `name` that
// reads as a std::string_view, names unique and holding no NUL byte, fewer than 2^32 of them) in
// ascending order of their names' bytes: the item that comes k-th is
// items[positions[k]]. The items are not moved, so that the caller can gather
// them into their final list in one pass. The sort works in `room`.
template <class Items>
std::vector<uint32_t> name_order(const Items& items, SortRoom& room)
{
    std::vector<uint32_t> positions = std::move(room.positions);
    positions.clear();
    if (items.size() < 2) {
        if (items.size() == 1)
            positions.push_back(0);
        return positions;
    }
    size_t shared = items[0].name.size();
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string_view name = items[i].name;
        size_t same = 0;
        const size_t longest = std::min(shared, name.size());
        while (same < longest && name[same] == items[0].name[same])
            ++same;
        shared = same;
    }
    std::vector<NameKey>& order = room.keys;
    order.clear();
    order.reserve(items.size());
    for (uint64_t i = 0; i < items.size(); ++i)
        order.push_back({name_key(items[i].name, shared), i});
    sort_by_key(order, room.spare);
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
    positions.reserve(order.size());
    for (const NameKey& key : order)
        positions.push_back(static_cast<uint32_t>(key.position));
    return positions;
}

template <class Items>
std::vector<uint32_t> name_order(const Items& items)
{
    SortRoom room;
    return name_order(items, room);
}
