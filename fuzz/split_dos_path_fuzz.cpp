// A name read as a DOS path, whose components then stand for a directory's
// names. Beyond not crashing: no component is empty or holds a separator; each
// component chooses itself among them, and its capitals choose a name equal to
// it without case.
#include "dos/dos.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const DosPath path = split_dos_path(input);
    std::vector<std::string_view> names;
    for (const std::string& component : path.components) {
        if (component.empty() || component.find_first_of("\\/") != std::string::npos)
            std::abort();
        names.emplace_back(component);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const NameIndex index = index_names(names);
    for (const std::string& component : path.components) {
        const size_t chosen = choose_spelling(index, component);
        if (chosen == no_spelling || index.names[chosen] != component)
            std::abort();
        const size_t upper = choose_spelling(index, upper_cased(component));
        if (upper == no_spelling || !same_without_case(index.names[upper], component))
            std::abort();
        spellings_to_try_unread(component);
    }
    return 0;
}
