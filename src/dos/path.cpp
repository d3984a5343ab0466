// A DOS path taken apart into the components the host is asked about.
#include "dos/dos.h"

namespace {

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

bool is_ascii_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

DosPath split_dos_path(std::string_view name)
{
    // Only a single letter before the ':' is a drive: "C:SUB" becomes "SUB" with from_root false,
    // while "1:SUB" stays whole as one component.
    if (name.size() >= 2 && name[1] == ':' && is_ascii_letter(name[0]))
        name.remove_prefix(2);
    DosPath path;
    path.from_root = !name.empty() && is_separator(name.front());
    path.names_directory = !name.empty() && is_separator(name.back());
    size_t start = 0;
    while (start < name.size()) {
        size_t end = start;
        while (end < name.size() && !is_separator(name[end]))
            ++end;
        // An empty stretch comes from a leading or repeated separator and is dropped, so "\A\\B\"
        // gives just "A" and "B".
        if (end > start)
            path.components.emplace_back(name.substr(start, end - start));
        // After the last component this is one past the size, which still ends the loop.
        start = end + 1;
    }
    return path;
}

bool is_dot_or_dot_dot(std::string_view component)
{
    return component == "." || component == "..";
}
