// A pattern and a name, split at the first newline. Beyond not crashing: a
// pattern without wildcards matches its own text in any ASCII case, and "*.*"
// matches every name.
#include "dos/dos.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string pattern = input.substr(0, newline);
    const std::string name = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    matches_dos_pattern(pattern, name);
    if (!matches_dos_pattern("*.*", name))
        std::abort();
    if (name.find_first_of("*?") == std::string::npos) {
        std::string upper = name;
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        if (!matches_dos_pattern(upper, name) || !matches_dos_pattern(name, name))
            std::abort();
    }
    return 0;
}
