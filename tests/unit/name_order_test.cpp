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

} // namespace
