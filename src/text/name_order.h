// Names put in ascending order of their bytes (a name that begins another comes
// first), fast for the many names of one directory, which often begin alike,
// whatever few names among them begin otherwise. Pure logic: no host.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// A name as the sort sees it: the eight bytes that follow the beginning the
// names of its group share, as one number (the first byte the most significant,
// 0 past the end), and the position of the item it stands for.
struct NameKey {
    uint64_t key;
    uint64_t position;
};

// The key of `name` when the names share `shared` bytes.
uint64_t name_key(std::string_view name, size_t shared);

// Below this many keys, sort_by_key compares them and leaves `other` alone.
constexpr size_t fewest_keys_for_digits = 2048;

// Sorts the `count` keys from `keys` by key, moving them through `other`, room
// for as many, whose contents are lost; returns where the sorted keys are,
// `keys` or `other`. Keys that are equal keep no particular order among
// themselves.
NameKey* sort_by_key(NameKey* keys, NameKey* other, size_t count);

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

// How many bytes `a` and `b` share from their beginning, counting at most `limit`.
inline size_t shared_length(std::string_view a, std::string_view b, size_t limit)
{
    const size_t longest = std::min({limit, a.size(), b.size()});
    size_t same = 0;
    // Eight bytes at a time, the first that differs found by the bits that do:
    // no branch on each byte, whose outcome would be hard to foresee.
    for (; same + 8 <= longest; same += 8) {
        uint64_t from_a = 0;
        uint64_t from_b = 0;
        std::memcpy(&from_a, a.data() + same, 8);
        std::memcpy(&from_b, b.data() + same, 8);
        const uint64_t differing = from_a ^ from_b;
        if (differing != 0) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            return same + static_cast<size_t>(__builtin_clzll(differing)) / 8;
#else
            return same + static_cast<size_t>(__builtin_ctzll(differing)) / 8;
#endif
        }
    }
    while (same < longest && a[same] == b[same])
        ++same;
    return same;
}

// Below this many names of one key, their bytes are compared; from it on, they
// are ordered by keys of their own.
constexpr size_t fewest_names_keyed_again = 16;

// Orders the `count` keys from `keys` (moving them through `other`, room for as
// many) by the bytes of their items' names, which all begin with the same
// `offset` bytes: by key first, then each run of equal keys from the beginning
// its own names share. Returns where the ordered keys are, `keys` or `other`.
template <class Items>
NameKey* order_keyed_names(const Items& items, NameKey* keys, NameKey* other, size_t count, size_t offset)
{
    NameKey* const sorted = sort_by_key(keys, other, count);
    NameKey* const spare = sorted == keys ? other : keys;
    for (size_t first = 0; first < count;) {
        size_t end = first + 1;
        while (end < count && sorted[end].key == sorted[first].key)
            ++end;
        // A key that ends in a 0 byte holds the whole of its names' ends: names
        // holding no NUL byte, they are equal, and their order is any.
        if (end - first > 1 && (sorted[first].key & 0xffU) != 0) {
            NameKey* const run = sorted + first;
            const size_t run_size = end - first;
            const size_t past_key = offset + 8;
            if (run_size < fewest_names_keyed_again) {
                std::sort(run, run + run_size, [&](const NameKey& a, const NameKey& b) {
                    return compare_bytes(std::string_view(items[a.position].name).substr(past_key),
                                         std::string_view(items[b.position].name).substr(past_key)) < 0;
                });
            } else {
                // Every name of the run goes on past its key.
                const std::string_view leader = std::string_view(items[run[0].position].name).substr(past_key);
                size_t rest = leader.size();
                // The names lie where the host returned them: the bytes of one
                // some names ahead are asked of the memory meanwhile.
                constexpr size_t ahead = 8;
                for (size_t k = 1; k < run_size && rest > 0; ++k) {
                    if (k + 2 * ahead < run_size)
                        __builtin_prefetch(&items[run[k + 2 * ahead].position]);
                    if (k + ahead < run_size)
                        __builtin_prefetch(std::string_view(items[run[k + ahead].position].name).data());
                    rest = shared_length(leader, std::string_view(items[run[k].position].name).substr(past_key), rest);
                }
                const size_t beginning = past_key + rest;
                for (size_t k = 0; k < run_size; ++k)
                    run[k].key = name_key(items[run[k].position].name, beginning);
                const NameKey* const ordered = order_keyed_names(items, run, spare + first, run_size, beginning);
                if (ordered != run)
                    std::copy(ordered, ordered + run_size, run);
            }
        }
        first = end;
    }
    return sorted;
}

// Of the names that do not begin with `beginning` (a few among many), at most
// one in every this many, are ordered apart from the others: that they begin
// otherwise shortens no other name's key.
constexpr size_t most_names_apart = 64;

// The positions of `items` (a random-access list of records with a `name` that
// reads as a std::string_view, names unique and holding no NUL byte, fewer than 2^32 of them) in
// ascending order of their names' bytes: the item that comes k-th is
// items[positions[k]]. The items are not moved, so that the caller can gather
// them into their final list in one pass. The sort works in `room`.
//
// The names are keyed from the beginning most of them share, found against one
// of them (the leader); the few that begin otherwise are ordered apart and put
// before or after all the others.
template <class Items>
std::vector<uint32_t> name_order(const Items& items, SortRoom& room)
{
    std::vector<uint32_t> positions = std::move(room.positions);
    positions.clear();
    const size_t count = items.size();
    if (count < 2) {
        if (count == 1)
            positions.push_back(0);
        return positions;
    }
    // Of three names far apart, one of the two that share the longest beginning:
    // one name unlike the others is then not the leader.
    size_t leader = 0;
    if (count >= 3) {
        const size_t candidates[] = {0, count / 3, 2 * count / 3};
        size_t longest = 0;
        for (size_t a = 0; a < 3; ++a) {
            const size_t b = (a + 1) % 3;
            const std::string_view first = items[candidates[a]].name;
            const size_t shared = shared_length(first, items[candidates[b]].name, first.size());
            if (a == 0 || shared > longest) {
                longest = shared;
                leader = std::min(candidates[a], candidates[b]);
            }
        }
    }
    const std::string_view leading = items[leader].name;
    // How many names share exactly so many bytes with the leader (all past the
    // last count, the longest).
    // Four counts a length, taken in turn, so that one count's additions need
    // not wait for each other.
    constexpr size_t longest_counted = 256;
    constexpr size_t tallies = 4;
    std::array<std::array<uint32_t, tallies>, longest_counted + 1> tallied{};
    for (size_t i = 0; i < count; ++i)
        ++tallied[std::min(shared_length(leading, items[i].name, leading.size()), longest_counted)][i % tallies];
    std::array<size_t, longest_counted + 1> sharing{};
    for (size_t length = 0; length <= longest_counted; ++length) {
        for (const uint32_t tally : tallied[length])
            sharing[length] += tally;
    }
    // The longest beginning that all names but a few share.
    const size_t most_apart = count / most_names_apart;
    size_t beginning = 0;
    size_t apart = 0;
    while (beginning < longest_counted && apart + sharing[beginning] <= most_apart)
        apart += sharing[beginning++];
    std::vector<NameKey>& keys = room.keys;
    keys.clear();
    keys.reserve(count - apart);
    std::vector<NameKey> others;
    if (apart == 0) {
        for (uint64_t i = 0; i < count; ++i)
            keys.push_back({name_key(items[i].name, beginning), i});
    } else {
        others.reserve(apart);
        for (uint64_t i = 0; i < count; ++i) {
            const std::string_view name = items[i].name;
            if (shared_length(leading, name, beginning) == beginning)
                keys.push_back({name_key(name, beginning), i});
            else
                others.push_back({0, i});
        }
    }
    std::vector<NameKey>& spare = room.spare;
    if (keys.size() >= fewest_keys_for_digits)
        spare.resize(keys.size());
    else
        spare.clear();
    const NameKey* const ordered =
        order_keyed_names(items, keys.data(), spare.empty() ? keys.data() : spare.data(), keys.size(), beginning);
    positions.reserve(count);
    size_t before = 0;
    const NameKey* ordered_others = others.data();
    if (!others.empty()) {
        const std::string_view first = items[others[0].position].name;
        size_t shared = first.size();
        for (const NameKey& other : others)
            shared = shared_length(first, items[other.position].name, shared);
        for (NameKey& other : others)
            other.key = name_key(items[other.position].name, shared);
        std::vector<NameKey> others_spare(others.size() >= fewest_keys_for_digits ? others.size() : 0);
        ordered_others = order_keyed_names(items, others.data(), others_spare.empty() ? others.data() : others_spare.data(),
                                           others.size(), shared);
        // None of them begins with the shared beginning: each comes before all
        // the names that do, or after them all.
        const std::string_view shared_beginning = leading.substr(0, beginning);
        while (before < others.size() &&
               compare_bytes(items[ordered_others[before].position].name, shared_beginning) < 0)
            positions.push_back(static_cast<uint32_t>(ordered_others[before++].position));
    }
    for (size_t k = 0; k < keys.size(); ++k)
        positions.push_back(static_cast<uint32_t>(ordered[k].position));
    for (size_t k = before; k < others.size(); ++k)
        positions.push_back(static_cast<uint32_t>(ordered_others[k].position));
    return positions;
}

template <class Items>
std::vector<uint32_t> name_order(const Items& items)
{
    SortRoom room;
    return name_order(items, room);
}
