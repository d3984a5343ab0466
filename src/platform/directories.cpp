// Finding entries the DOS way on a case-sensitive host: names are resolved one
// component at a time, exactly first and then without regard to ASCII case,
// against directory reads that are made once per run and kept.
#include "platform/platform.h"
#include "platform/platform_state.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

unsigned char fold(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

int compare_folded(const std::string& a, const std::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char x = fold(static_cast<unsigned char>(a[i]));
        const unsigned char y = fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

EntryKind kind_of(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return EntryKind::file;
    if (S_ISDIR(st.st_mode))
        return EntryKind::directory;
    return EntryKind::other;
}

// Sorts entries by their name bytes. Sorting small views of the names and then
// moving each entry once into a new list costs a fraction of sorting the entries
// themselves, whose strings would be moved at every swap.
void sort_by_name(std::vector<DirectoryEntry>& entries)
{
    struct NameView {
        const char* data;
        uint32_t length;
        uint32_t index;
    };
    std::vector<NameView> order;
    order.reserve(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i)
        order.push_back({entries[i].name.data(), static_cast<uint32_t>(entries[i].name.size()), i});
    std::sort(order.begin(), order.end(), [](const NameView& a, const NameView& b) {
        const int compared = std::memcmp(a.data, b.data, std::min(a.length, b.length));
        return compared != 0 ? compared < 0 : a.length < b.length;
    });
    std::vector<DirectoryEntry> sorted;
    sorted.reserve(entries.size());
    for (const NameView& view : order)
        sorted.push_back(std::move(entries[view.index]));
    entries = std::move(sorted);
}

CachedDirectory read_host_directory(const std::string& path)
{
    CachedDirectory result;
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
    sort_by_name(result.entries);
    result.readable = true;
    return result;
}

CachedDirectory& cached_directory(const std::string& path)
{
    auto& directories = platform_state().directories;
    auto found = directories.find(path);
    if (found == directories.end())
        found = directories.emplace(path, read_host_directory(path)).first;
    return found->second;
}

CachedDirectory* known_directory(const std::string& path)
{
    auto& directories = platform_state().directories;
    const auto found = directories.find(path);
    return found == directories.end() ? nullptr : &found->second;
}

bool holds_exactly(CachedDirectory& directory, std::string_view name)
{
    const auto& entries = directory.entries;
    if (directory.next_exact_guess < entries.size() && entries[directory.next_exact_guess].name == name) {
        ++directory.next_exact_guess;
        return true;
    }
    const auto found =
        std::lower_bound(entries.begin(), entries.end(), name,
                         [](const DirectoryEntry& entry, std::string_view key) { return entry.name < key; });
    if (found == entries.end() || found->name != name)
        return false;
    directory.next_exact_guess = static_cast<size_t>(found - entries.begin()) + 1;
    return true;
}

// The entry whose name equals `name` without regard to ASCII case; the first in
// byte order when several do.
const std::string* find_without_case(CachedDirectory& directory, const std::string& name)
{
    auto& index = directory.by_folded_name;
    const auto& entries = directory.entries;
    if (index.size() != entries.size()) {
        index.resize(entries.size());
        for (uint32_t i = 0; i < index.size(); ++i)
            index[i] = i;
        // Entries are already in byte order, so a stable sort keeps the first
        // spelling of each folded name in front.
        std::stable_sort(index.begin(), index.end(), [&](uint32_t a, uint32_t b) {
            return compare_folded(entries[a].name, entries[b].name) < 0;
        });
    }
    const auto found = std::lower_bound(index.begin(), index.end(), name, [&](uint32_t i, const std::string& key) {
        return compare_folded(entries[i].name, key) < 0;
    });
    if (found == index.end() || compare_folded(entries[*found].name, name) != 0)
        return nullptr;
    return &entries[*found].name;
}

void append_component(std::string& path, const std::string& name)
{
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    path.append(name);
}

// The spelling `name` has in `directory`: itself when an entry is called so,
// else the first entry in byte order that equals it without regard to ASCII
// case; nullptr when there is none.
const std::string* spelling_in(CachedDirectory& directory, const std::string& name)
{
    if (holds_exactly(directory, name))
        return &name;
    return find_without_case(directory, name);
}

// The host spelling of one component inside `directory`, or "" when there is none.
std::string resolve_component(const std::string& directory, const std::string& component, bool is_last)
{
    CachedDirectory& cached = cached_directory(directory);
    if (!cached.readable)
        return component; // a directory we may pass through but not read
    if (const std::string* spelled = spelling_in(cached, component))
        return *spelled;
    // "README." is DOS for README with no extension.
    if (is_last && component.size() > 1 && component.back() == '.' && component != "..") {
        const std::string bare = component.substr(0, component.size() - 1);
        if (const std::string* spelled = spelling_in(cached, bare))
            return *spelled;
    }
    return {};
}

// The host path a DOS path stands for, or false when a component has no entry.
bool resolve_dos_path(const std::string& name, std::string& host_path)
{
    std::string path = name;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        path.erase(0, 2);
    std::replace(path.begin(), path.end(), '\\', '/');

    std::string resolved;
    if (!path.empty() && path[0] == '/')
        resolved.push_back('/');
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        const bool is_last = path.find_first_not_of('/', end) == std::string::npos;
        if (component == "." || component == "..") {
            append_component(resolved, component);
            continue;
        }
        const std::string spelled = resolve_component(resolved, component, is_last);
        if (spelled.empty())
            return false;
        append_component(resolved, spelled);
    }
    // A trailing separator names a directory: keep it, so that the host finds no
    // file by such a name.
    if (!path.empty() && path.back() == '/' && !resolved.empty() && resolved.back() != '/')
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

// False when the run has already read the literal path's directory and it holds
// no such name: then the host need not be asked again.
bool literal_may_exist(const std::string& name)
{
    const size_t slash = name.rfind('/');
    const std::string_view base = slash == std::string::npos ? std::string_view(name)
                                                             : std::string_view(name).substr(slash + 1);
    if (base.empty() || base == "." || base == "..")
        return true;
    CachedDirectory* cached = known_directory(slash == std::string::npos ? std::string()
                                                                         : directory_key(name.substr(0, slash + 1)));
    return cached == nullptr || !cached->readable || holds_exactly(*cached, base);
}

bool stat_path(const std::string& path, struct stat& st)
{
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

LocalTime local_time_of(time_t when)
{
    LocalTime result;
    struct tm broken {};
    if (localtime_r(&when, &broken) == nullptr) {
        result.unconvertible = true;
        return result;
    }
    result.year_since_1900 = broken.tm_year;
    result.month = broken.tm_mon;
    result.day = broken.tm_mday;
    result.hour = broken.tm_hour;
    result.minute = broken.tm_min;
    return result;
}

} // namespace

FileStatus query_file_status(const std::string& name)
{
    FileStatus status;
    if (name.empty() || name.find_first_of("*?") != std::string::npos)
        return status;
    struct stat st {};
    bool found = literal_may_exist(name) && stat_path(name, st);
    if (!found) {
        std::string host_path;
        found = resolve_dos_path(name, host_path) && host_path != name && stat_path(host_path, st);
    }
    if (!found)
        return status;
    status.found = true;
    status.is_directory = S_ISDIR(st.st_mode);
    if (!status.is_directory) {
        status.size = st.st_size;
        status.changed = local_time_of(st.st_mtim.tv_sec);
    }
    return status;
}

const std::vector<DirectoryEntry>* read_directory(const std::string& directory_part)
{
    std::string path = directory_key(directory_part);
    struct stat st {};
    if (!path.empty() && !(stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        std::string host_path;
        if (!resolve_dos_path(directory_part, host_path))
            return nullptr;
        path = directory_key(host_path);
    }
    const CachedDirectory& cached = cached_directory(path);
    return cached.readable ? &cached.entries : nullptr;
}

PlatformState& platform_state()
{
    static PlatformState state;
    return state;
}
