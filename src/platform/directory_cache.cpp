// The host's directories as the run has read them, and the directory reads the
// expansion asks for.
#include "platform/directory_cache.h"
#include "platform/dos_paths.h"
#include "text/name_order.h"

#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// What the run has learned of the host's directories.
struct DirectoryCache {
    // Keyed by the host path of the directory, "" for the working directory.
    std::unordered_map<std::string, CachedDirectory> directories;
    int64_t key_waits = 0;
};

DirectoryCache& directory_cache()
{
    static DirectoryCache cache;
    return cache;
}

EntryKind kind_of(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return EntryKind::file;
    if (S_ISDIR(st.st_mode))
        return EntryKind::directory;
    return EntryKind::other;
}

CachedDirectory read_host_directory(const std::string& path)
{
    CachedDirectory result;
    result.waits_before_read = directory_cache().key_waits;
    DIR* directory = opendir(path.empty() ? "." : path.c_str());
    if (directory == nullptr)
        return result;
    const int descriptor = dirfd(directory);
    std::deque<DirectoryEntry> read;
    while (const dirent* entry = readdir(directory)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        EntryKind kind = EntryKind::other;
        switch (entry->d_type) {
        case DT_REG:
            kind = EntryKind::file;
            break;
        case DT_DIR:
            kind = EntryKind::directory;
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            struct stat st {};
            if (fstatat(descriptor, name, &st, 0) == 0)
                kind = kind_of(st);
            break;
        }
        default:
            break;
        }
        read.push_back({name, kind});
    }
    closedir(directory);
    // Gathered in blocks and moved, in name order, into a list of the exact
    // size: a list that doubled as it grew would hold its old copy beside the
    // new one, and moving the entries into place after the sort would walk
    // them in the read's order, one cache miss after another, a second time.
    {
        const std::vector<uint32_t> positions = name_order(read);
        result.entries.reserve(read.size());
        // The entries are taken in name order, scattered over the blocks as the
        // host returned them: each is asked of the memory some entries ahead,
        // so that the waits for them overlap rather than follow each other.
        constexpr size_t ahead = 16;
        for (size_t k = 0; k < positions.size(); ++k) {
            if (k + ahead < positions.size()) {
                const auto* coming = reinterpret_cast<const char*>(&read[positions[k + ahead]]);
                __builtin_prefetch(coming, 1);
                __builtin_prefetch(coming + sizeof(DirectoryEntry) - 1, 1);
            }
            result.entries.push_back(std::move(read[positions[k]]));
        }
    }
    read.clear();
    result.readable = true;
    return result;
}

std::string directory_key(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path == ".")
        path.clear();
    return path;
}

} // namespace

CachedDirectory& cached_directory(const std::string& path)
{
    auto& directories = directory_cache().directories;
    auto found = directories.find(path);
    if (found == directories.end())
        found = directories.emplace(path, read_host_directory(path)).first;
    return found->second;
}

void read_again(CachedDirectory& directory, const std::string& path)
{
    directory = read_host_directory(path);
}

const NameIndex& index_of(CachedDirectory& directory)
{
    if (directory.index.names.size() != directory.entries.size()) {
        std::vector<std::string_view> names;
        names.reserve(directory.entries.size());
        for (const DirectoryEntry& entry : directory.entries)
            names.emplace_back(entry.name);
        directory.index = index_names(std::move(names));
    }
    return directory.index;
}

int64_t key_waits_begun()
{
    return directory_cache().key_waits;
}

void count_key_wait()
{
    ++directory_cache().key_waits;
}

const std::vector<DirectoryEntry>* read_directory(const std::string& directory_part, PathReading& reading,
                                                  std::string& host_directory)
{
    std::string path = directory_key(directory_part);
    PathStatus answer;
    reading = PathReading::literal;
    if (!path.empty() && !(host_answers(path, answer) && answer.is_directory)) {
        std::string host_path;
        if (!resolve_dos_path(directory_part, host_path, KeptReads::trusted))
            return nullptr;
        path = directory_key(host_path);
        reading = PathReading::dos;
    }
    const CachedDirectory& cached = cached_directory(path);
    host_directory = path;
    return cached.readable ? &cached.entries : nullptr;
}
