// The host side of finding entries: directory reads kept for the run, status
// queries and local time. What a typed name stands for is decided by the DOS
// rules (dos/dos.h); this file asks the host what those rules tell it to.
#include "dos/dos.h"
#include "platform/local_time.h"
#include "platform/platform.h"
#include "platform/status_pool.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <dirent.h>
#include <sys/stat.h>

namespace {

struct CachedDirectory {
    bool readable = false;
    std::vector<DirectoryEntry> entries; // sorted by name bytes
    NameIndex index;                     // over the entries' names; built on the first lookup
    int64_t waits_before_read = 0;       // key waits begun before the read
};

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
        result.entries.push_back({name, kind});
    }
    closedir(directory);
    std::sort(result.entries.begin(), result.entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    result.readable = true;
    return result;
}

CachedDirectory& cached_directory(const std::string& path)
{
    auto& directories = directory_cache().directories;
    auto found = directories.find(path);
    if (found == directories.end())
        found = directories.emplace(path, read_host_directory(path)).first;
    return found->second;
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

bool stat_path(const std::string& path, struct stat& st)
{
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool host_has(const std::string& path)
{
    struct stat st {};
    return stat_path(path, st);
}

void append_component(std::string& path, std::string_view name)
{
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    path.append(name);
}

// The host spelling of `component` in the directory at host path `directory`, or
// false when it has none. A miss in a directory read before the latest key wait
// reads it again, since it may have changed while the user was away; that is
// done once per directory per wait.
bool spell_component(const std::string& directory, std::string_view component, std::string& spelled)
{
    CachedDirectory* cached = &cached_directory(directory);
    if (!cached->readable) {
        // The host answers for a directory it lets us search but not read.
        const std::vector<std::string_view> tries = spellings_to_try_unread(component);
        for (size_t i = 0; i + 1 < tries.size(); ++i) {
            std::string path = directory;
            append_component(path, tries[i]);
            if (host_has(path)) {
                spelled = tries[i];
                return true;
            }
        }
        // The last one is asked about by whoever goes on with the path.
        spelled = tries.back();
        return true;
    }
    size_t position = choose_spelling(index_of(*cached), component);
    if (position == no_spelling && cached->waits_before_read != directory_cache().key_waits) {
        *cached = read_host_directory(directory);
        if (cached->readable)
            position = choose_spelling(index_of(*cached), component);
    }
    if (position == no_spelling)
        return false;
    spelled = cached->entries[position].name;
    return true;
}

// The host path a name read as a DOS path stands for, or false when a component
// has no entry.
bool resolve_dos_path(const std::string& name, std::string& host_path)
{
    const DosPath path = split_dos_path(name);
    std::string resolved = path.from_root ? "/" : "";
    std::string spelled;
    for (const std::string& component : path.components) {
        if (is_dot_or_dot_dot(component))
            spelled = component;
        else if (!spell_component(resolved, component, spelled))
            return false;
        append_component(resolved, spelled);
    }
    // A trailing separator names a directory: kept, so that the host finds no
    // file by such a name.
    if (path.names_directory && !resolved.empty() && resolved.back() != '/')
        resolved.push_back('/');
    host_path = resolved.empty() ? std::string(".") : std::move(resolved);
    return true;
}

std::string directory_key(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path == ".")
        path.clear();
    return path;
}

LocalTimeCache& local_time_cache()
{
    static LocalTimeCache cache;
    return cache;
}

FileStatus status_from(const PathStatus& answer)
{
    FileStatus status;
    status.found = true;
    status.is_directory = answer.is_directory;
    if (!status.is_directory) {
        status.size = answer.size;
        status.changed = local_time_of(local_time_cache(), answer.changed);
    }
    return status;
}

} // namespace

FileStatus query_file_status(const std::string& name)
{
    if (name.empty() || name.find_first_of("*?") != std::string::npos)
        return {};
    struct stat st {};
    bool found = stat_path(name, st);
    if (!found) {
        std::string host_path;
        found = resolve_dos_path(name, host_path) && host_path != name && stat_path(host_path, st);
    }
    if (!found)
        return {};
    return status_from({nullptr, true, S_ISDIR(st.st_mode), st.st_size, st.st_mtim.tv_sec});
}

size_t query_file_statuses(const std::vector<const std::string*>& names, std::vector<FileStatus>& statuses)
{
    size_t answered = 0;
    try {
        statuses.assign(names.size(), FileStatus{});
        std::vector<PathStatus> as_typed(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& name = *names[i];
            if (!name.empty() && name.find_first_of("*?") == std::string::npos)
                as_typed[i].path = name.c_str();
        }
        stat_paths(as_typed);
        // The names not found as typed are read as DOS paths here, in order,
        // against the directory reads; the host paths they stand for are then
        // asked together.
        std::vector<std::string> host_paths(names.size());
        std::vector<PathStatus> as_dos(names.size());
        size_t read = 0;
        try {
            for (; read < names.size(); ++read) {
                if (as_typed[read].path == nullptr || as_typed[read].found)
                    continue;
                if (resolve_dos_path(*names[read], host_paths[read]) && host_paths[read] != *names[read])
                    as_dos[read].path = host_paths[read].c_str();
            }
        } catch (const std::bad_alloc&) {
            // The names before this one are answered; it is asked again alone.
        }
        stat_paths(as_dos);
        for (; answered < read; ++answered) {
            const PathStatus& answer = as_typed[answered].found ? as_typed[answered] : as_dos[answered];
            if (answer.found)
                statuses[answered] = status_from(answer);
        }
    } catch (const std::bad_alloc&) {
        // As many as were answered before memory ran short.
    }
    return answered;
}

const std::vector<DirectoryEntry>* read_directory(const std::string& directory_part, PathReading& reading)
{
    std::string path = directory_key(directory_part);
    struct stat st {};
    reading = PathReading::literal;
    if (!path.empty() && !(stat_path(path, st) && S_ISDIR(st.st_mode))) {
        std::string host_path;
        if (!resolve_dos_path(directory_part, host_path))
            return nullptr;
        path = directory_key(host_path);
        reading = PathReading::dos;
    }
    const CachedDirectory& cached = cached_directory(path);
    return cached.readable ? &cached.entries : nullptr;
}

void count_key_wait()
{
    ++directory_cache().key_waits;
}
