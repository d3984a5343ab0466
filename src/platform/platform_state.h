// The platform layer's one piece of state: what it has learned of the host
// during this run.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct CachedDirectory {
    bool readable = false;
    std::vector<DirectoryEntry> entries;  // sorted by name bytes
    std::vector<uint32_t> by_folded_name; // entry indices by ASCII-folded name; built on first use
    // The entry after the last one found by exact name: the names of an expanded
    // pattern are asked for in order, so that is where the next one usually is.
    size_t next_exact_guess = 0;
};

struct PlatformState {
    // Keyed by the host path of the directory, "" for the working directory.
    std::unordered_map<std::string, CachedDirectory> directories;
};

PlatformState& platform_state();
