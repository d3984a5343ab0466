// Any bytes as a command line: the split must end, make no empty argument, and
// never produce more text than it was given.
#include "startup/startup.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> arguments = split_command_line(line);
    size_t total = 0;
    for (const std::string& argument : arguments) {
        if (argument.empty())
            std::abort();
        // Only a quoted argument may hold a blank or a tab.
        if (argument[0] != '"' && argument.find_first_of(" \t") != std::string::npos)
            std::abort();
        total += argument.size();
    }
    if (total > line.size())
        std::abort();
    return 0;
}
