// An argument list, one argument per line, applied as the run applies options:
// '/' turned into '-' for option words, then every option right to left. The
// settings must stay within the option table's values, and within the line
// options' ranges whenever those were not refused, 7 data bits only with a
// protocol that carries them, and Kermit's packets only with Kermit.
#include "driver/driver.h"
#include "startup/option_words.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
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
    const OptionResult result = apply_options(arguments, settings);
    const bool line_options_good = result.outcome != OptionOutcome::refused;
    if (line_options_good != result.problem.empty())
        std::abort();
    const int protocol = static_cast<int>(settings.transfer.protocol);
    if (protocol < 0 || protocol >= static_cast<int>(std::size(protocol_table)))
        std::abort();
    const SerialLine& line = settings.transfer.line;
    // A speed word's speed, or a --baud value that was not refused.
    bool known_speed = line.baud >= 50 && line.baud <= 16000000;
    for (const OptionWord& word : option_word_list)
        known_speed = known_speed || (word.meaning == OptionMeaning::baud && word.baud == line.baud);
    if (!known_speed)
        std::abort();
    if (line_options_good) {
        if (line.round_trip_microseconds < 0 || line.round_trip_microseconds > 60000000)
            std::abort();
        const LineFraming& framing = line.framing;
        if ((framing.data_bits != 7 && framing.data_bits != 8) || (framing.stop_bits != 1 && framing.stop_bits != 2))
            std::abort();
        if (framing.data_bits == 7 && !protocol_row(settings.transfer.protocol).carries_seven_data_bits)
            std::abort();
        const KermitPackets& kermit = settings.transfer.kermit;
        const bool kermit_set = kermit.packet_length != 0 || kermit.window != 0 || kermit.prefixing_given;
        if (kermit_set && settings.transfer.protocol != Protocol::kermit)
            std::abort();
        if (kermit.packet_length != 0 && (kermit.packet_length < 20 || kermit.packet_length > 9024))
            std::abort();
        if (kermit.window < 0 || kermit.window > 31)
            std::abort();
        if (kermit_set && line.model != EstimateModel::line)
            std::abort();
    }
    return 0;
}
