// The line options: their words, their values and the check made of them all
// before any option takes effect.
#include "driver/driver.h"
#include "startup/option_words.h"

namespace {

// The protocol the options would choose: the leftmost protocol word wins.
Protocol chosen_protocol(const std::vector<Argument>& arguments)
{
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& text = arguments[i].text;
        const OptionWord* option = nullptr;
        if (slash_starts_option(text)) {
            std::string word = text;
            word[0] = '-';
            option = find_option_word(word);
        } else {
            option = find_option_word(text);
        }
        if (option != nullptr && option->meaning == OptionMeaning::protocol)
            return static_cast<Protocol>(option->value);
    }
    return Protocol::xmodem;
}

constexpr int64_t longest_round_trip_milliseconds = 60000;

// The argument as the message names it: each control byte becomes '?', so
// that the message stays one line and passes no sequence to a terminal.
std::string shown_argument(const std::string& argument)
{
    std::string shown = argument;
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
    return shown;
}

} // namespace

LineOptionKind line_option_kind(const std::string& argument)
{
    const OptionWord* word = find_option_word(argument);
    if (word == nullptr)
        return LineOptionKind::none;
    switch (word->meaning) {
    case OptionMeaning::round_trip:
        return LineOptionKind::round_trip;
    case OptionMeaning::framing:
        return LineOptionKind::framing;
    default:
        return LineOptionKind::none;
    }
}

std::string line_option_value(const std::string& argument)
{
    const size_t equals = argument.find('=');
    return equals == std::string::npos ? std::string() : argument.substr(equals + 1);
}

bool read_round_trip(const std::string& value, int64_t& microseconds)
{
    size_t at = 0;
    int64_t milliseconds = 0;
    while (at < value.size() && value[at] >= '0' && value[at] <= '9') {
        milliseconds = milliseconds * 10 + (value[at] - '0');
        if (milliseconds > longest_round_trip_milliseconds)
            return false;
        ++at;
    }
    if (at == 0)
        return false;
    int64_t thousandths = 0;
    if (at < value.size() && value[at] == '.') {
        const size_t first_decimal = ++at;
        while (at < value.size() && value[at] >= '0' && value[at] <= '9' && at - first_decimal < 3)
            thousandths = thousandths * 10 + (value[at++] - '0');
        const size_t decimals = at - first_decimal;
        if (decimals == 0)
            return false;
        for (size_t i = decimals; i < 3; ++i)
            thousandths *= 10;
    }
    if (at != value.size())
        return false;
    const int64_t total = milliseconds * 1000 + thousandths;
    if (total > longest_round_trip_milliseconds * 1000)
        return false;
    microseconds = total;
    return true;
}

bool read_framing(const std::string& value, LineFraming& framing)
{
    if (value.size() != 3 || (value[0] != '7' && value[0] != '8') || (value[2] != '1' && value[2] != '2'))
        return false;
    Parity parity = Parity::none;
    switch (value[1]) {
    case 'N':
    case 'n':
        break;
    case 'E':
    case 'e':
        parity = Parity::even;
        break;
    case 'O':
    case 'o':
        parity = Parity::odd;
        break;
    case 'M':
    case 'm':
        parity = Parity::mark;
        break;
    case 'S':
    case 's':
        parity = Parity::space;
        break;
    default:
        return false;
    }
    framing = {value[0] - '0', parity, value[2] - '0'};
    return true;
}

std::string check_line_options(const std::vector<Argument>& arguments)
{
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i].text;
        const LineOptionKind kind = line_option_kind(argument);
        if (kind == LineOptionKind::none)
            continue;
        const std::string value = line_option_value(argument);
        if (kind == LineOptionKind::round_trip) {
            int64_t microseconds = 0;
            if (!read_round_trip(value, microseconds))
                return shown_argument(argument) +
                       ": expected --rtt=MS, a round trip of 0 to 60000 milliseconds with at most three decimals";
            continue;
        }
        LineFraming framing;
        if (!read_framing(value, framing))
            return shown_argument(argument) +
                   ": expected --frame=DPS, data bits 7 or 8, parity N, E, O, M or S, stop bits 1 or 2 (such as 8N1)";
        // The protocol is looked for only then: most runs give no framing.
        if (framing.data_bits == 7 && chosen_protocol(arguments) != Protocol::kermit)
            return shown_argument(argument) +
                   ": 7 data bits carry only Kermit (-k); Xmodem, Rxmodem, Telink and Ymodem need 8";
    }
    return std::string();
}

SerialLine serial_line_of(const RunSettings& settings)
{
    SerialLine line;
    line.baud = settings.baud;
    line.model = settings.model;
    line.framing = settings.framing;
    line.round_trip_microseconds = settings.round_trip_microseconds;
    return line;
}
