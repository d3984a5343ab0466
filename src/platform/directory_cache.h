// The run's kept reads of the host's directories, inside the platform layer.
// A directory is read once, sorted by name bytes, and read again only when a
// lookup after a key wait asks for it.
#pragma once

#include "dos/dos.h"
#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

struct CachedDirectory {
    bool opened = false; // the host let the directory be opened
    // 0 for a whole read; otherwise the errno of the open, or of the read that
    // failed part-way, after the entries below.
    int error = 0;
    std::vector<DirectoryEntry> entries; // sorted by name bytes
    NameIndex index;                     // over the entries' names; built on the first lookup
    int64_t waits_before_read = 0;       // key waits begun before the read
};

// The kept read of the directory at host path `path` ("" for the working
// directory), read now when it has none.
CachedDirectory& cached_directory(const std::string& path);

// Replaces the kept read of `path` by a fresh one.
void read_again(CachedDirectory& directory, const std::string& path);

// The index of the directory's names, built when the read has none yet.
const NameIndex& index_of(CachedDirectory& directory);

// How many key waits have begun in the run.
int64_t key_waits_begun();
