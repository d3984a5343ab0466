// An argument list, one argument per line, applied as the run applies options:
// '/' turned into '-' for option words, then right to left until an option ends
// the run. The settings must stay within the option table's values, and within
// the line options' ranges whenever those passed their check.
#include "driver/driver.h"
#include "startup/option_words.h"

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

    // A malformed line option ends the run before any option is applied.
    const bool line_options_good = check_line_options(arguments).empty();
    RunSettings settings;
    apply_options(arguments, settings);
    const int protocol = static_cast<int>(settings.protocol);
    if (protocol < 0 || protocol > 4)
        std::abort();
    bool known_speed = false;
    for (const OptionWord& word : option_word_list)
        known_speed = known_speed || (word.meaning == OptionMeaning::baud && word.value == settings.baud);
    if (!known_speed)
        std::abort();
    if (line_options_good) {
        if (settings.round_trip_microseconds < 0 || settings.round_trip_microseconds > 60000000)
            std::abort();
        const LineFraming& framing = settings.framing;
        if ((framing.data_bits != 7 && framing.data_bits != 8) || (framing.stop_bits != 1 && framing.stop_bits != 2))
            std::abort();
    }
    return 0;
}
