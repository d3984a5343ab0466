// An argument list, one argument per line, applied as the run applies options:
// '/' turned into '-' for option words, then right to left until an option ends
// the run. The settings must stay within the option table's values.
#include "driver/driver.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<Argument> arguments(1);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        arguments.emplace_back().text = input.substr(start, end - start);
        start = end + 1;
    }

    RunSettings settings;
    apply_options(arguments, settings);
    const int protocol = static_cast<int>(settings.protocol);
    if (protocol < 0 || protocol > 4)
        std::abort();
    switch (settings.baud) {
    case 300:
    case 1200:
    case 2400:
    case 4800:
    case 9600:
    case 19200:
        break;
    default:
        std::abort();
    }
    return 0;
}
