// DOS path resolution: the components of a DOS path spelled one directory at a
// time, as the host stores them.
#include "platform/dos_paths.h"
#include "dos/dos.h"
#include "platform/directory_cache.h"

#include <cerrno>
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
// for the read's sake. A directory that may be searched but not read has no
// other spelling to find; in one whose read failed otherwise another spelling
// may be there unseen, so a component not there by name is the directory's
// refusal, kept in `refused`.
bool spell_component(const std::string& directory, std::string_view component, std::string& spelled,
                     KeptReads reads, HostRefusal& refused)
{
    CachedDirectory* cached = &cached_directory(directory);
    if ((reads == KeptReads::renewed_after_wait || cached->error != 0) &&
        cached->waits_before_read != key_waits_begun())
        read_again(*cached, directory);
    if (cached->error != 0) {
        // Nothing unseen there: a directory that may be searched but not read,
        // or one not there (its open failed with ENOENT, ENAMETOOLONG, ...).
        const bool nothing_unseen = is_absence(cached->error) || (!cached->opened && cached->error == EACCES);
        const std::vector<std::string_view> tries = spellings_to_try_unread(component);
        // There, the last one is asked about by whoever goes on with the path.
        const size_t asked_here = nothing_unseen ? tries.size() - 1 : tries.size();
        for (size_t i = 0; i < asked_here; ++i) {
            std::string path = directory;
            append_component(path, tries[i]);
            if (host_has(path)) {
                spelled = tries[i];
                return true;
            }
        }
        if (!nothing_unseen) {
            refused = {directory.empty() ? std::string(".") : directory, cached->error};
            return false;
        }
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

bool resolve_dos_path(const std::string& name, std::string& host_path, KeptReads reads, HostRefusal& refused)
{
    const DosPath path = split_dos_path(name);
    std::string resolved = path.from_root ? "/" : "";
    std::string spelled;
    for (const std::string& component : path.components) {
        if (is_dot_or_dot_dot(component))
            spelled = component;
        else if (!spell_component(resolved, component, spelled, reads, refused))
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
