// The order name_order gives a directory's names: ascending bytes, a name
// before every longer name it begins, whatever the names share and however many
// there are (few names are compared, many go through the keys' digits).
#include "text/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Named {
    std::string name;
    int tag = 0; // travels with its name
};

struct OrderRow {
    std::string name;
    std::vector<std::string> expected; // ascending
};

// `expected` in a shuffled order, each name tagged with its place in `expected`.
std::vector<Named> shuffled(const std::vector<std::string>& expected)
{
    std::vector<Named> items;
    for (size_t i = 0; i < expected.size(); ++i)
        items.push_back({expected[i], static_cast<int>(i)});
    std::mt19937 random(20240301);
    std::shuffle(items.begin(), items.end(), random);
    return items;
}

void expect_sorted_as(const OrderRow& row)
{
    SCOPED_TRACE(row.name);
    const std::vector<Named> items = shuffled(row.expected);
    const std::vector<uint32_t> positions = name_order(items);
    ASSERT_EQ(positions.size(), row.expected.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        SCOPED_TRACE("place " + std::to_string(i));
        ASSERT_LT(positions[i], items.size());
        EXPECT_EQ(items[positions[i]].name, row.expected[i]);
        EXPECT_EQ(items[positions[i]].tag, static_cast<int>(i));
    }
}

TEST(NameOrder, FewNamesInByteOrder)
{
    const OrderRow rows[] = {
        {"no name", {}},
        {"one name", {"ONLY"}},
        {"the empty name and one-byte names", {"", "A", "a", "b", "~"}},
        {"prefixes inside the key", {"123", "1234", "1234567", "12345678"}},
        {"a prefix of eight bytes before a longer name", {"0", "12345678", "123456789", "1234567890", "12345679"}},
        {"names that differ only past the key", {"0", "aXXXXXXXXb", "aXXXXXXXXba", "aXXXXXXXXc", "aXXXXXXXd"}},
        {"high bytes after every ASCII byte", {"z", "\x7f", "\x80", "\xc3\xa9", "\xff", "\xff\x01"}},
        {"capitals before small letters", {"Makefile", "README", "a.txt", "makefile"}},
    };
    for (const OrderRow& row : rows)
        expect_sorted_as(row);
}

// The same five endings behind a shared beginning of 0 to 13 bytes: the key
// starts where the beginning ends, on both sides of eight bytes.
TEST(NameOrder, WhateverBeginningTheNamesShare)
{
    const std::string beginning = "abcdefghijklm";
    for (size_t length = 0; length <= beginning.size(); ++length) {
        const std::string shared = beginning.substr(0, length);
        expect_sorted_as({"beginning of " + std::to_string(length) + " bytes",
                          {shared, shared + "0", shared + "0XXXXXXX1", shared + "0XXXXXXX1A", shared + "0XXXXXXX2",
                           shared + "1", shared + "\xe4"}});
    }
}

// Names given in the width and order a directory may hold them.
std::vector<std::string> numbered(const std::string& before, int count, const std::string& after)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(before + std::to_string(i) + after);
    return names;
}

// `count` names of `before`, a number of `width` digits and `after`.
std::vector<std::string> padded(const std::string& before, int count, int width, const std::string& after)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::string number = std::to_string(i);
        number.insert(0, static_cast<size_t>(width) - number.size(), '0');
        names.push_back(before + number + after);
    }
    return names;
}

std::vector<std::string> with(std::vector<std::string> names, const std::vector<std::string>& more)
{
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

std::vector<std::string> ascending(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end()); // std::string compares bytes as unsigned
    return names;
}

TEST(NameOrder, ManyNamesInByteOrder)
{
    std::vector<std::string> mixed = numbered("file", 3000, ".txt");
    for (const std::string& name : numbered("FILE", 1000, ""))
        mixed.push_back(name);
    mixed.push_back("file");
    mixed.push_back("");
    // Past the key's eight bytes alone: every name of a group has the same key.
    std::vector<std::string> equal_keys = numbered("aXXXXXXXX", 1500, "");
    for (const std::string& name : numbered("bXXXXXXXX", 1500, "z"))
        equal_keys.push_back(name);
    std::vector<std::string> high;
    for (int first = 0x80; first <= 0xff; ++first) {
        for (int second = 0x20; second < 0x40; ++second)
            high.push_back(std::string{static_cast<char>(first), static_cast<char>(second)});
    }
    high.push_back("\x7f");
    const OrderRow rows[] = {
        {"numbered names of several widths and cases", ascending(mixed)},
        {"many equal keys", ascending(equal_keys)},
        {"high first bytes", ascending(high)},
        {"prefixes of each other beyond the key", ascending(numbered("123456789", 3000, ""))},
    };
    for (const OrderRow& row : rows)
        expect_sorted_as(row);
}

// One name unlike the others among many that begin alike: every name keeps its
// place, wherever the odd name stands and however the others' keys fall.
TEST(NameOrder, OneOddNameAmongMany)
{
    const std::vector<std::string> files = padded("file", 5000, 7, ".txt");
    // Names sharing more than a key's bytes past every beginning, and names that
    // end where the others share on.
    std::vector<std::string> deep;
    for (const std::string& head : padded("x", 40, 2, std::string(20, 'Y')))
        deep = with(deep, padded(head, 60, 2, std::string(12, 'Z')));
    deep = with(deep, {"x", "x00", "x00" + std::string(20, 'Y'), "x00" + std::string(20, 'Y') + "00"});
    // Runs of ten names of one key, and one of a hundred.
    std::vector<std::string> short_runs;
    for (const std::string& head : padded("g", 300, 3, "XXXXX"))
        short_runs = with(short_runs, padded(head, 10, 1, ""));
    short_runs = with(short_runs, padded("gzzzzzzzz", 100, 2, ""));
    // Numbers whose keys differ in five bytes, and a run of one key too long to
    // compare, keyed again on five bytes: each is sorted in three passes.
    std::vector<std::string> spread;
    std::vector<std::string> long_run = {"aXXXXXXXXc"};
    for (int i = 0; i < 5000; ++i) {
        spread.push_back("n" + std::to_string(100000 + i * 17));
        long_run.push_back("aXXXXXXXXbbbbbbbb" + std::to_string(100000 + i * 17));
    }
    const OrderRow rows[] = {
        {"numbered names alone", ascending(files)},
        {"a hidden name beside numbered names", ascending(with(files, {".done"}))},
        {"a README among numbered names", ascending(with(files, {"README"}))},
        {"an odd name of the same first byte", ascending(with(files, {"f.done"}))},
        {"an odd name that begins every other", ascending(with(files, {"f", "file"}))},
        {"an odd high byte first", ascending(with(files, {"\xff"}))},
        {"beginnings shared past the keys, level after level", ascending(with(deep, {"README"}))},
        {"short runs of one key", ascending(with(short_runs, {".hidden"}))},
        {"several odd names on both sides",
         ascending(with(files, {".done", "README", "a", "f", "f.done", "fil", "fila", "file0", "file00", "file001",
                                "file0049990", "filez", "filf", "g", "zz", "\xe4"}))},
        {"keys of five bytes", ascending(with(spread, {"README"}))},
        {"a long run of one key", ascending(long_run)},
    };
    for (const OrderRow& row : rows)
        expect_sorted_as(row);
}

// The keys sorted wherever the passes leave them: in the list given or in the
// other room, whichever sort_by_key returns, the same keys in ascending order.
TEST(NameOrder, SortByKeyReturnsWhereTheKeysAre)
{
    struct KeyRow {
        const char* name;
        size_t count;
        uint64_t step; // between the keys' values before they are shuffled
    };
    const KeyRow rows[] = {
        {"few keys, compared", 100, 1},
        {"one digit differs", 5000, 1},
        {"two digits differ", 5000, 70001},
        {"three digits differ", 5000, 0x10001000U},
        {"all four digits differ", 5000, 0x0123456789abcdefULL / 4999},
        {"only the highest digit differs", 5000, uint64_t{1} << 48},
    };
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<NameKey> keys;
        for (uint64_t i = 0; i < row.count; ++i)
            keys.push_back({0x5555000000000000ULL + i * row.step, i});
        std::mt19937 random(7);
        std::shuffle(keys.begin(), keys.end(), random);
        std::vector<NameKey> other(keys.size());
        const NameKey* sorted = sort_by_key(keys.data(), other.data(), keys.size());
        ASSERT_TRUE(sorted == keys.data() || sorted == other.data());
        for (uint64_t i = 0; i < row.count; ++i) {
            SCOPED_TRACE("place " + std::to_string(i));
            ASSERT_EQ(sorted[i].position, i);
            ASSERT_EQ(sorted[i].key, 0x5555000000000000ULL + i * row.step);
        }
    }
}

} // namespace
