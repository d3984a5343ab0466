// DOS path resolution: the components of a DOS path spelled one directory at a
// time, as the host stores them.
#include "platform/dos_paths.h"
#include "dos/dos.h"
#include "platform/directory_cache.h"

#include <string_view>
#include <vector>

namespace {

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

// The host spelling of `component` in the directory at host path `directory`, or
// false when it has none. A miss in a directory read before the latest key wait
// reads it again, since it may have changed while the user was away; that is
// done once per directory per wait. So is a directory that could not be read
// whole before the wait (it may have been made, or made readable, since), and
// any such directory when `reads` says so. Where the read failed, opening or
// part-way, the component is asked for by name, so that no entry is missed
// for the read's sake.
bool spell_component(const std::string& directory, std::string_view component, std::string& spelled,
                     KeptReads reads)
{
    CachedDirectory* cached = &cached_directory(directory);
    if ((reads == KeptReads::renewed_after_wait || cached->error != 0) &&
        cached->waits_before_read != key_waits_begun())
        read_again(*cached, directory);
    if (cached->error != 0) {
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
    if (position == no_spelling && cached->waits_before_read != key_waits_begun()) {
        read_again(*cached, directory);
        if (cached->error == 0)
            position = choose_spelling(index_of(*cached), component);
    }
    if (position == no_spelling)
        return false;
    spelled = cached->entries[position].name;
    return true;
}

} // namespace

bool host_answers(const std::string& path, PathStatus& answer)
{
    if (path.empty())
        return false;
    answer.path = path.c_str();
    ask_status_of_path(answer);
    return answer.error == 0;
}

bool resolve_dos_path(const std::string& name, std::string& host_path, KeptReads reads)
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
