// The host's directories as the run has read them, and the directory reads the
// expansion asks for.
#include "platform/directory_cache.h"
#include "platform/asking_ahead.h"
#include "platform/dos_paths.h"
#include "platform/faulting_in.h"
#include "platform/memory_limit.h"
#include "platform/thread_pool.h"
#include "text/name_order.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// What the run has learned of the host's directories.
struct DirectoryCache {
    // Keyed by the host path of the directory, "" for the working directory.
    std::unordered_map<std::string, CachedDirectory> directories;
    int64_t key_waits = 0;
    std::unordered_set<std::string> refused; // the directories whose refusal has been kept
    std::vector<HostRefusal> unreported;     // kept, and not yet taken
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

// Room for the names of a directory as large as the host says it is (a local
// file system gives a directory's size as the room its entries take, their
// names and a few bytes each), so that the names are not copied as they grow:
// room never used is never faulted in. Only for a large directory, and never
// under a limit on the process's memory.
void reserve_for_names(int descriptor, std::string& bytes)
{
    constexpr int64_t smallest = int64_t{1} << 20;
    constexpr int64_t largest = int64_t{256} << 20;
    struct stat st {};
    if (fstat(descriptor, &st) != 0 || st.st_size < smallest || st.st_size > largest || memory_is_limited())
        return;
    bytes.reserve(static_cast<size_t>(st.st_size));
}

// The names of a directory as the host returns them, one after another in one
// block, with their kinds beside them: a few bytes a name, where a record of
// its own for each would take many more and an allocation for every few names.
struct HostNames {
    std::string bytes;
    std::vector<size_t> ends; // where each name ends in `bytes`
    std::vector<EntryKind> kinds;
};

// The kind of a directory's entry, after following a symbolic link.
EntryKind kind_of_entry(int descriptor, const dirent& entry)
{
    switch (entry.d_type) {
    case DT_REG:
        return EntryKind::file;
    case DT_DIR:
        return EntryKind::directory;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat st {};
        return fstatat(descriptor, entry.d_name, &st, 0) == 0 ? kind_of(st) : EntryKind::other;
    }
    default:
        return EntryKind::other;
    }
}

// What a read asks while it reads, and how.
struct AskRequest {
    std::string_view file_pattern;
    std::string prefix; // before each name in the path asked
};

// The most names a directory of the host's size can hold, as far as the answers'
// room goes: a local file system gives eight bytes or more to each.
size_t names_room(int descriptor)
{
    struct stat st {};
    if (fstat(descriptor, &st) != 0 || st.st_size <= 0)
        return 0;
    return static_cast<size_t>(std::min<int64_t>(st.st_size / 8, int64_t{1} << 31));
}

NamesSoFar names_so_far(const HostNames& names)
{
    return {names.bytes.data(), names.ends.data(), names.kinds.data()};
}

// Whether adding a name of `length` bytes moves the lists that hold the names.
bool moves_names(const HostNames& names, size_t length)
{
    return names.bytes.size() + length > names.bytes.capacity() || names.ends.size() == names.ends.capacity() ||
           names.kinds.size() == names.kinds.capacity();
}

// Names handed to the threads at a time.
constexpr size_t names_handed_at_once = 1024;

// Reads the names of the open directory, "." and ".." left out; returns 0, or
// the errno of a read that failed after the names gathered. With `ask`, the
// threads are handed the names as they come once there are many (asking).
int read_names(DIR* directory, HostNames& names, const AskRequest* ask, AskingAhead& asking)
{
    const int descriptor = dirfd(directory);
    reserve_for_names(descriptor, names.bytes);
    const size_t room = ask != nullptr && !memory_is_limited() ? names_room(descriptor) : 0;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(directory);
        if (entry == nullptr) {
            const int error = errno;
            hand_names_over(asking, names_so_far(names), names.ends.size());
            return error;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const EntryKind kind = kind_of_entry(descriptor, *entry);
        const size_t length = std::strlen(name);
        if (asking.running && moves_names(names, length))
            hold_asking(asking);
        names.bytes.append(name, length);
        names.ends.push_back(names.bytes.size());
        names.kinds.push_back(kind);
        const size_t count = names.ends.size();
        if (room >= fewest_names_asked_ahead && count % names_handed_at_once == 0) {
            if (count == fewest_names_asked_ahead &&
                begin_asking_ahead(asking, ask->file_pattern, ask->prefix, room, names_so_far(names), count)) {
                names.ends.reserve(room);
                names.kinds.reserve(room);
            }
            hand_names_over(asking, names_so_far(names), count);
        }
    }
}

// A name as the sort sees it, in the block of names the read gathers.
struct ReadName {
    std::string_view name;
};

// Entries filled at a time by one thread.
constexpr size_t entries_a_share = 2048;

// Fills the entries from `first` on, a share of them, each with the name that
// comes there in name order (`positions`), where the name fits the room its
// string has without allocating; a longer one is left empty. Returns how many
// were left so.
uint32_t copy_entries(const std::vector<ReadName>& views, const std::vector<EntryKind>& kinds,
                      const std::vector<uint32_t>& positions, std::vector<DirectoryEntry>& entries, size_t first)
{
    const size_t end = std::min(entries.size(), first + entries_a_share);
    uint32_t left = 0;
    // The names lie wherever the host returned them: the bytes of one some
    // names ahead are asked of the memory meanwhile, so that the waits for
    // them overlap rather than follow each other.
    constexpr size_t ahead = 16;
    for (size_t k = first; k < end; ++k) {
        if (k + 2 * ahead < end)
            __builtin_prefetch(&views[positions[k + 2 * ahead]]);
        if (k + ahead < end)
            __builtin_prefetch(views[positions[k + ahead]].name.data());
        const uint32_t position = positions[k];
        DirectoryEntry& entry = entries[k];
        const std::string_view name = views[position].name;
        if (name.size() <= entry.name.capacity())
            entry.name.assign(name);
        else
            ++left;
        entry.kind = kinds[position];
        entry.read_position = position;
    }
    return left;
}

// The entries of `names` in the order of their bytes, while `asking` goes on
// until the names are sorted. `names` loses its ends.
std::vector<DirectoryEntry> in_name_order(HostNames& names, AskingAhead& asking)
{
    // A directory this large is listed over the status threads: they are made
    // now, to fault in the lists that follow.
    if (names.ends.size() * sizeof(DirectoryEntry) >= fewest_bytes_faulted_in)
        make_pool_threads();
    std::vector<ReadName> views;
    reserve_faulted_in(views, names.ends.size());
    for (size_t i = 0, begin = 0; i < names.ends.size(); begin = names.ends[i++])
        views.push_back({std::string_view(names.bytes).substr(begin, names.ends[i] - begin)});
    SortRoom room;
    reserve_faulted_in(room.keys, views.size());
    reserve_faulted_in(room.positions, views.size());
    // The spare room only serves a sort of many names, which the threads fault in.
    if (views.size() * sizeof(NameKey) >= fewest_bytes_faulted_in)
        reserve_faulted_in(room.spare, views.size());
    const std::vector<uint32_t> positions = name_order(views, room);
    room = SortRoom();
    finish_asking_ahead(asking);
    names.ends = std::vector<size_t>();
    std::vector<DirectoryEntry> entries;
    reserve_faulted_in(entries, views.size());
    entries.resize(views.size());
    std::vector<uint32_t> left((entries.size() + entries_a_share - 1) / entries_a_share);
    auto copy_shares = [&](size_t first, size_t end) {
        for (size_t share = first; share < end; ++share)
            left[share] = copy_entries(views, names.kinds, positions, entries, share * entries_a_share);
    };
    run_in_slices(left.size(), 1, copy_shares);
    // The names too long for their entries' own room, left empty, are copied
    // here, where they can be given room.
    for (size_t share = 0; share < left.size(); ++share) {
        if (left[share] == 0)
            continue;
        const size_t end = std::min(entries.size(), (share + 1) * entries_a_share);
        for (size_t k = share * entries_a_share; k < end; ++k) {
            if (entries[k].name.empty())
                entries[k].name.assign(views[positions[k]].name);
        }
    }
    return entries;
}

CachedDirectory read_host_directory(const std::string& path, const AskRequest* ask, uint16_t& asked_read)
{
    asked_read = 0;
    CachedDirectory result;
    result.waits_before_read = directory_cache().key_waits;
    DIR* directory = opendir(path.empty() ? "." : path.c_str());
    if (directory == nullptr) {
        // No room for the read is this run's own lack of memory, not a
        // directory that cannot be read: taken for one, a pattern would name
        // nothing and end as not found.
        if (errno == ENOMEM)
            throw std::bad_alloc();
        // No descriptor left is the same kind of shortage, wherever the read
        // was asked for: a name read as a DOS path would otherwise be missed.
        if (errno == EMFILE || errno == ENFILE)
            throw DescriptorShortage{errno};
        result.error = errno;
        return result;
    }
    result.opened = true;
    HostNames names;
    AskingAhead asking;
    try {
        result.error = read_names(directory, names, ask, asking);
        if (result.error == ENOMEM)
            throw std::bad_alloc();
        // Asking for few names ends with the read, and leaves the threads to
        // fault in the sort's lists.
        if (asks_few(asking))
            finish_asking_ahead(asking);
        result.entries = in_name_order(names, asking);
    } catch (...) {
        // The threads are done with the names before they go.
        finish_asking_ahead(asking);
        closedir(directory);
        throw;
    }
    closedir(directory);
    asked_read = asking.read;
    return result;
}

// Keeps the refusal of the directory at `path`, once in the run.
void keep_refusal(const std::string& path, int error)
{
    DirectoryCache& cache = directory_cache();
    if (is_absence(error) || !cache.refused.insert(path).second)
        return;
    cache.unreported.push_back({path.empty() ? std::string(".") : path, error});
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

namespace {

// cached_directory, asking as `ask` says when the directory is read now.
CachedDirectory& cached_directory_asking(const std::string& path, const AskRequest* ask, uint16_t& asked_read)
{
    asked_read = 0;
    auto& directories = directory_cache().directories;
    auto found = directories.find(path);
    if (found == directories.end())
        found = directories.emplace(path, read_host_directory(path, ask, asked_read)).first;
    return found->second;
}

} // namespace

CachedDirectory& cached_directory(const std::string& path)
{
    uint16_t asked_read = 0;
    return cached_directory_asking(path, nullptr, asked_read);
}

void read_again(CachedDirectory& directory, const std::string& path)
{
    uint16_t asked_read = 0;
    directory = read_host_directory(path, nullptr, asked_read);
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

std::string host_prefix_of(const std::string& host_directory)
{
    if (host_directory.empty())
        return "./";
    return host_directory.back() == '/' ? host_directory : host_directory + '/';
}

const std::vector<DirectoryEntry>* read_directory(const std::string& directory_part, PathReading& reading,
                                                  std::string& host_directory, bool& refused,
                                                  const AskWhileReading* ask, uint16_t& asked_read)
{
    std::string path = directory_key(directory_part);
    PathStatus answer;
    reading = PathReading::literal;
    refused = false;
    if (!path.empty() && !(host_answers(path, answer) && answer.is_directory)) {
        std::string host_path;
        HostRefusal refusal;
        if (!resolve_dos_path(directory_part, host_path, KeptReads::trusted, refusal)) {
            // A directory on the way the host would not read may hold it.
            if (refusal.error != 0) {
                keep_refusal(directory_key(refusal.path), refusal.error);
                refused = true;
            }
            return nullptr;
        }
        path = directory_key(host_path);
        reading = PathReading::dos;
    }
    AskRequest request;
    if (ask != nullptr) {
        request.file_pattern = ask->file_pattern;
        request.prefix = reading == PathReading::literal ? ask->literal_prefix : host_prefix_of(path);
    }
    const CachedDirectory& cached = cached_directory_asking(path, ask != nullptr ? &request : nullptr, asked_read);
    host_directory = path;
    if (cached.error != 0)
        keep_refusal(path, cached.error);
    refused = cached.error != 0 && !is_absence(cached.error);
    return cached.opened ? &cached.entries : nullptr;
}

void report_status_refusal(Output& out, const std::string& name, const FileStatus& status)
{
    if (status.refused_directory.empty())
        report_refusal(out, {name, status.refused});
    else if (directory_cache().refused.insert(directory_key(status.refused_directory)).second)
        report_refusal(out, {status.refused_directory, status.refused});
}

std::vector<HostRefusal> take_directory_refusals()
{
    std::vector<HostRefusal> taken;
    taken.swap(directory_cache().unreported);
    return taken;
}
