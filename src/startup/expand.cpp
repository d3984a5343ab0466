// Wildcard expansion over the host's directories.
#include "dos/dos.h"
#include "platform/platform.h"
#include "startup/option_words.h"
#include "startup/startup.h"

#include <new>

namespace {

bool is_quoted(const std::string& argument)
{
    return argument.size() >= 2 && argument.front() == '"' && argument.back() == '"';
}

// The end of the pattern's directory part: one past the last '\', ':' or '/'
// before its first wildcard, or 0. A '/' at the very start is the root.
size_t directory_part_length(const std::string& pattern, char& separator)
{
    const size_t first_wildcard = pattern.find_first_of("*?");
    for (size_t i = first_wildcard; i > 0; --i) {
        const char c = pattern[i - 1];
        if (c == '\\' || c == ':' || c == '/') {
            separator = c;
            return i;
        }
    }
    separator = '\0';
    return 0;
}

// What goes before each matched name, so that the status query, which asks for a
// name as typed first, finds that very entry. A directory part the host found as
// typed that ends in '\' or ':' gets a '/' after it: without one, 'we\ird\a.txt'
// would be one name in the working directory, and read as a DOS path one in
// we/ird.
std::string name_prefix(const std::string& directory_part, PathReading reading)
{
    if (reading == PathReading::literal && !directory_part.empty() &&
        (directory_part.back() == '\\' || directory_part.back() == ':'))
        return directory_part + '/';
    return directory_part;
}

void expand_pattern(const std::string& pattern, std::vector<std::string>& expanded)
{
    char separator = '\0';
    const size_t directory_length = directory_part_length(pattern, separator);
    // A ':' that is not a drive letter's makes no directory DOS can search.
    if (separator == ':' && directory_length != 2) {
        expanded.push_back(pattern);
        return;
    }
    const std::string directory_part = pattern.substr(0, directory_length);
    const std::string file_pattern = pattern.substr(directory_length);
    // A wildcard in a directory component: DOS answers "path not found".
    const std::vector<DirectoryEntry>* entries = nullptr;
    PathReading reading = PathReading::literal;
    if (file_pattern.find_first_of("\\/:") == std::string::npos)
        entries = read_directory(directory_part, reading);

    const size_t first_match = expanded.size();
    if (entries != nullptr) {
        const std::string prefix = name_prefix(directory_part, reading);
        // Entries come sorted by name, and every match shares the directory
        // part, so the matches are already in byte order.
        for (const DirectoryEntry& entry : *entries) {
            if (entry.kind == EntryKind::other || entry.name[0] == '.')
                continue;
            if (matches_dos_pattern(file_pattern, entry.name))
                expanded.push_back(prefix + entry.name);
        }
    }
    if (expanded.size() == first_match)
        expanded.push_back(pattern);
}

} // namespace

bool is_wildcard_pattern(const std::string& argument)
{
    return argument.find_first_of("*?") != std::string::npos && !slash_starts_option(argument);
}

std::vector<std::string> expand_arguments(const std::vector<std::string>& arguments)
{
    try {
        std::vector<std::string> expanded;
        expanded.reserve(arguments.size());
        for (size_t i = 0; i < arguments.size(); ++i) {
            const std::string& argument = arguments[i];
            if (i != 0 && is_quoted(argument))
                expanded.push_back(argument.substr(1, argument.size() - 2));
            else if (i == 0 || !is_wildcard_pattern(argument))
                expanded.push_back(argument);
            else
                expand_pattern(argument, expanded);
        }
        return expanded;
    } catch (const std::bad_alloc&) {
        return arguments;
    }
}
