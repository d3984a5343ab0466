// The host side of finding entries: directory reads kept for the run, status
// queries and local time. What a typed name stands for is decided by the DOS
// rules (dos/dos.h); this file asks the host what those rules tell it to.
#include "dos/dos.h"
#include "platform/local_time.h"
#include "platform/platform.h"
#include "platform/status_pool.h"

#include <algorithm>
#include <cstring>
#include <deque>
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

// A name as the sort sees it: the eight bytes that follow the prefix all names
// share, as one number (the first byte the most significant, 0 past the end),
// and the entry it stands for.
struct SortKey {
    uint64_t key;
    uint64_t index;
};

// Sorts by key with four stable passes over 16-bit digits, the last digit
// first; a pass whose digit is the same for every key is skipped. Its cost
// grows with the number of names alone, where a comparison sort's grows faster.
void radix_sort_by_key(std::vector<SortKey>& keys)
{
    // Below this many, clearing the digit counts would cost more than comparing.
    constexpr size_t fewest_for_digits = 2048;
    if (keys.size() < fewest_for_digits) {
        std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
        return;
    }
    std::vector<SortKey> other(keys.size());
    std::vector<uint32_t> counts(size_t{1} << 16);
    for (unsigned shift = 0; shift < 64; shift += 16) {
        std::fill(counts.begin(), counts.end(), 0U);
        for (const SortKey& k : keys)
            ++counts[(k.key >> shift) & 0xffffU];
        if (counts[(keys[0].key >> shift) & 0xffffU] == keys.size())
            continue;
        uint32_t position = 0;
        for (uint32_t& count : counts) {
            const uint32_t here = count;
            count = position;
            position += here;
        }
        for (const SortKey& k : keys)
            other[counts[(k.key >> shift) & 0xffffU]++] = k;
        keys.swap(other);
    }
}

// Sorts entries by their name bytes, in place. The names' keys are sorted (see
// SortKey: names of one directory often begin alike, and past their common
// beginning most differ within eight bytes), names of equal keys by their
// bytes; the order found is then applied cycle by cycle, each entry moved once,
// with no second list of entries alive.
void sort_by_name(std::vector<DirectoryEntry>& entries)
{
    if (entries.size() < 2)
        return;
    size_t common = entries[0].name.size();
    for (const DirectoryEntry& entry : entries) {
        const std::string& name = entry.name;
        common = std::min(common, name.size());
        size_t same = 0;
        while (same < common && name[same] == entries[0].name[same])
            ++same;
        common = same;
    }
    std::vector<SortKey> order;
    order.reserve(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        uint64_t key = 0;
        for (size_t b = 0; b < 8; ++b) {
            const size_t at = common + b;
            key = (key << 8) | (at < name.size() ? static_cast<unsigned char>(name[at]) : 0U);
        }
        order.push_back({key, i});
    }
    radix_sort_by_key(order);
    // Names hold no NUL byte, so a name that ends within the key already sorts
    // before every longer name with the same bytes; equal keys go by the bytes.
    const auto by_bytes = [&](const SortKey& a, const SortKey& b) {
        const std::string& x = entries[a.index].name;
        const std::string& y = entries[b.index].name;
        const int compared = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
        return compared != 0 ? compared < 0 : x.size() < y.size();
    };
    for (size_t first = 0; first < order.size();) {
        size_t end = first + 1;
        while (end < order.size() && order[end].key == order[first].key)
            ++end;
        if (end - first > 1)
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(first), order.begin() + static_cast<std::ptrdiff_t>(end),
                      by_bytes);
        first = end;
    }
    // order[k].index is the entry that belongs at k; once placed, it is set to k.
    for (uint64_t start = 0; start < order.size(); ++start) {
        if (order[start].index == start)
            continue;
        DirectoryEntry held = std::move(entries[start]);
        uint64_t at = start;
        while (order[at].index != start) {
            const uint64_t from = order[at].index;
            entries[at] = std::move(entries[from]);
            order[at].index = at;
            at = from;
        }
        entries[at] = std::move(held);
        order[at].index = at;
    }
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
    // Gathered in blocks and moved into a list of the exact size, the blocks
    // freed as they empty: a list that doubled as it grew would hold its old
    // copy beside the new one.
    result.entries.reserve(read.size());
    while (!read.empty()) {
        result.entries.push_back(std::move(read.front()));
        read.pop_front();
    }
    sort_by_name(result.entries);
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

// The status of `path` when the host has it.
bool host_answers(const std::string& path, PathStatus& answer)
{
    if (path.empty())
        return false;
    answer.path = path.c_str();
    stat_path_status(answer);
    return answer.found;
}

bool host_has(const std::string& path)
{
    PathStatus answer;
    return host_answers(path, answer);
}

void append_component(std::string& path, std::string_view name)
{
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    path.append(name);
}

// Whether a lookup may trust every kept read, or reads again first each
// directory it passes that was read before the latest key wait.
enum class KeptReads : unsigned char { trusted, renewed_after_wait };

// The host spelling of `component` in the directory at host path `directory`, or
// false when it has none. A miss in a directory read before the latest key wait
// reads it again, since it may have changed while the user was away; that is
// done once per directory per wait. So is a directory that could not be read
// before the wait (it may have been made, or made readable, since), and any
// such directory when `reads` says so.
bool spell_component(const std::string& directory, std::string_view component, std::string& spelled,
                     KeptReads reads)
{
    CachedDirectory* cached = &cached_directory(directory);
    if ((reads == KeptReads::renewed_after_wait || !cached->readable) &&
        cached->waits_before_read != directory_cache().key_waits)
        *cached = read_host_directory(directory);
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
bool resolve_dos_path(const std::string& name, std::string& host_path, KeptReads reads = KeptReads::trusted)
{
    const DosPath path = split_dos_path(name);
    std::string resolved = path.from_root ? "/" : "";
    std::string spelled;
    for (const std::string& component : path.components) {
        if (is_dot_or_dot_dot(component))
            spelled = component;
        else if (!spell_component(resolved, component, spelled, reads))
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

// For a name whose DOS reading (`first_reading`, "" when it had none) the host
// did not have: after a key wait a spelling kept from an earlier read may name
// an entry that is gone or renamed, so the name is read once more with the
// directories on its way read again, once per wait. True, with `answer`, when
// the host has what it then stands for.
bool found_with_renewed_reads(const std::string& name, const std::string& first_reading, PathStatus& answer)
{
    if (directory_cache().key_waits == 0)
        return false;
    std::string host_path;
    return resolve_dos_path(name, host_path, KeptReads::renewed_after_wait) && host_path != name &&
           host_path != first_reading && host_answers(host_path, answer);
}


} // namespace

FileStatus query_file_status(const std::string& name)
{
    if (name.empty() || name.find_first_of("*?") != std::string::npos)
        return {};
    PathStatus answer;
    bool found = host_answers(name, answer);
    if (!found) {
        std::string host_path;
        found = (resolve_dos_path(name, host_path) && host_path != name && host_answers(host_path, answer)) ||
                found_with_renewed_reads(name, host_path, answer);
    }
    return found ? status_from(answer) : FileStatus{};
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
            PathStatus renewed;
            if (answer.found)
                statuses[answered] = status_from(answer);
            else if (as_typed[answered].path != nullptr &&
                     found_with_renewed_reads(*names[answered], host_paths[answered], renewed))
                statuses[answered] = status_from(renewed);
        }
    } catch (const std::bad_alloc&) {
        // As many as were answered before memory ran short.
    }
    return answered;
}

const std::vector<DirectoryEntry>* read_directory(const std::string& directory_part, PathReading& reading,
                                                  std::string& host_directory)
{
    std::string path = directory_key(directory_part);
    PathStatus answer;
    reading = PathReading::literal;
    if (!path.empty() && !(host_answers(path, answer) && answer.is_directory)) {
        std::string host_path;
        if (!resolve_dos_path(directory_part, host_path))
            return nullptr;
        path = directory_key(host_path);
        reading = PathReading::dos;
    }
    const CachedDirectory& cached = cached_directory(path);
    host_directory = path;
    return cached.readable ? &cached.entries : nullptr;
}

void count_key_wait()
{
    ++directory_cache().key_waits;
}
