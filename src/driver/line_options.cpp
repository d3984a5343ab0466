// The words that take a value: reading their values, and the messages that
// refuse them.
#include "driver/driver.h"
#include "driver/line_options.h"
#include "dos/dos.h"
#include "text/control_bytes.h"

#include <iterator>

namespace {

// The readers below return false for text they refuse and write their output parameter only after
// the entire value has passed, so a refusal leaves the caller's setting as it was. apply_option
// cuts the value out with line_option_value, hands it to a reader and answers a false with
// malformed_value_message. The other two messages concern values that read well but clash with the
// protocol, which apply_options can judge only once its pass over all the words has settled that
// protocol.
constexpr int64_t longest_round_trip_milliseconds = 60000;
constexpr int64_t slowest_baud = 50;
constexpr int64_t fastest_baud = 16000000;

// Appends `item` as the one at `index` of `count` in "A, B and C".
void append_listed(std::string& text, std::string_view item, size_t index, size_t count)
{
    // The separator goes before the item, so the last one leaves none trailing: three items give
    // "A", then ", B", then " and C", and two give "A and B".
    if (index > 0)
        text += index + 1 == count ? " and " : ", ";
    text += item;
}

// The first word that chooses `protocol`.
std::string_view protocol_word_of(Protocol protocol)
{
    // Where several words choose one protocol, table order decides which is shown.
    for (const OptionWord& word : option_word_list) {
        if (word.meaning == OptionMeaning::protocol && word.protocol == protocol)
            return word.text;
    }
    return {};
}

} // namespace

std::string line_option_value(const std::string& argument)
{
    const size_t equals = argument.find('=');
    // Only the first '=' splits: "--rtt=1=2" yields "1=2", which read_round_trip then refuses for
    // its leftover text.
    return equals == std::string::npos ? std::string() : argument.substr(equals + 1);
}

bool read_whole_number(const std::string& value, int64_t lowest, int64_t highest, int& number)
{
    if (value.empty())
        return false;
    int64_t read = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return false;
        read = read * 10 + (c - '0');
        // Checked after each digit, so a long run of digits is refused before the multiplication
        // can overflow.
        if (read > highest)
            return false;
    }
    // The lower bound has to wait for the last digit: "115200" starts out as 1, below the slowest
    // baud.
    if (read < lowest)
        return false;
    // The cast loses nothing as long as `highest` fits an int, which callers must see to.
    number = static_cast<int>(read);
    return true;
}

bool read_baud(const std::string& value, int& baud)
{
    return read_whole_number(value, slowest_baud, fastest_baud, baud);
}

bool read_prefixing(const std::string& value, KermitPrefixing& prefixing)
{
    static constexpr struct {
        std::string_view name;
        KermitPrefixing prefixing;
    } sets[] = {{"all", KermitPrefixing::all},
                {"cautious", KermitPrefixing::cautious},
                {"minimal", KermitPrefixing::minimal}};
    for (const auto& set : sets) {
        if (same_without_case(value, set.name)) {
            prefixing = set.prefixing;
            return true;
        }
    }
    return false;
}

// Works in integers throughout: "16.5" gives 16 milliseconds and 500 thousandths, hence 16500
// microseconds.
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
    // A digit must come before the point, so ".5" is refused.
    if (at == 0)
        return false;
    int64_t thousandths = 0;
    if (at < value.size() && value[at] == '.') {
        const size_t first_decimal = ++at;
        // Stops after three decimals; a fourth stays unread and fails the end-of-text check, so
        // "1.2345" is refused, not rounded.
        while (at < value.size() && value[at] >= '0' && value[at] <= '9' && at - first_decimal < 3)
            thousandths = thousandths * 10 + (value[at++] - '0');
        const size_t decimals = at - first_decimal;
        if (decimals == 0)
            return false;
        // Scales short fractions to thousandths: "5" becomes 500, "25" becomes 250.
        for (size_t i = decimals; i < 3; ++i)
            thousandths *= 10;
    }
    if (at != value.size())
        return false;
    const int64_t total = milliseconds * 1000 + thousandths;
    // The check in the loop sees whole milliseconds only; this one catches "60000.001".
    if (total > longest_round_trip_milliseconds * 1000)
        return false;
    microseconds = total;
    return true;
}

bool read_framing(const std::string& value, LineFraming& framing)
{
    // The length is tested first, which keeps the three index reads in bounds.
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
    // Subtracting '0' turns the digits into counts: "7e2" gives 7, even, 2.
    framing = {value[0] - '0', parity, value[2] - '0'};
    return true;
}

std::string malformed_value_message(const OptionWord& word, const std::string& argument)
{
    std::string message = shown_text(argument);
    message.append(": expected ").append(word.text).append("=").append(word.value_name);
    return message.append(", ").append(word.value_rule);
}

std::string kermit_only_message(const OptionWord& word, const std::string& argument)
{
    // Prefixing is the fallback, so another Kermit-only meaning needs its own branch here.
    std::string_view what = "prefixing";
    if (word.meaning == OptionMeaning::packet_length)
        what = "a packet length";
    else if (word.meaning == OptionMeaning::window)
        what = "a window";
    return shown_text(argument) + ": only Kermit (" + std::string(protocol_word_of(Protocol::kermit)) + ") takes " +
           std::string(what);
}

std::string seven_data_bits_message(const std::string& argument)
{
    // Counted beforehand because append_listed must know the total to place " and ".
    size_t carrying = 0;
    for (const ProtocolRow& row : protocol_table)
        carrying += row.carries_seven_data_bits ? 1 : 0;
    const size_t needing_eight = std::size(protocol_table) - carrying;
    std::string message = shown_text(argument) + ": 7 data bits carry only ";
    size_t index = 0;
    for (const ProtocolRow& row : protocol_table) {
        if (!row.carries_seven_data_bits)
            continue;
        // `index` advances for listed rows only; the row's position in the table would misplace
        // the separators.
        append_listed(message, row.name, index++, carrying);
        message.append(" (").append(protocol_word_of(row.protocol)).append(")");
    }
    message += "; ";
    index = 0;
    for (const ProtocolRow& row : protocol_table) {
        if (!row.carries_seven_data_bits)
            append_listed(message, row.name, index++, needing_eight);
    }
    return message + " need 8";
}
