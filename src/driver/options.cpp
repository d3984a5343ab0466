// The option table: the option words with what each does to the run, and the
// help built from the help each word carries. Options are whole words, applied
// in one pass; of the version, usage and help options the one nearest the end
// ends the run.
#include "driver/driver.h"
#include "driver/notices.h"
#include "driver/line_options.h"
#include "startup/option_words.h"

#include <algorithm>

const char usage_text[] = "Usage:     xfertime fspec [fspec...] [-baud] [-protocol] [-s] [-p] [-v]\n"
                          "Alternate: xfertime -size filesize1 [filesize2...filesizeX] [-baud] [-protocol]\n";

const char version_banner[] = "XFERTIME v" XFERTIME_VERSION
                              " - file transfer time estimates, by the xfertime project\n"
                              "Contact: see man xfertime and README.md (in /usr/share/doc/xfertime)\n";

namespace {

const char help_introduction[] = "\n"
                                 "Lists files with the time each would take to send over a serial line.\n";

const char help_closing[] = "Options may begin with '/' instead of '-' and ignore case (/S is -s); any\n"
                            "other argument that begins with '/' is an absolute path. Quote wildcard\n"
                            "patterns ('*.TXT') so that xfertime matches them the DOS way.\n"
                            "Above 2400 baud the line's round trip matters: give it with --rtt=MS (16 on\n"
                            "many USB-serial adapters, 0 for a serial port on the machine itself).\n"
                            "See 'man xfertime'.\n";

// A list line breaks before an item that would pass this column, so that the
// help fits a terminal 80 columns wide.
constexpr size_t help_width = 79;

constexpr size_t word_count = std::size(option_word_list);

// A word with its value's name after the '=' when it takes one ("--rtt=MS").
std::string written_word(const OptionWord& word)
{
    std::string written(word.text);
    if (takes_value(word))
        written.append("=").append(word.value_name);
    return written;
}

// The same, quoted when the shell would take it for a pattern ("'-?'").
std::string quoted_word(const OptionWord& word)
{
    const std::string written = written_word(word);
    return written.find_first_of("*?") == std::string::npos ? written : "'" + written + "'";
}

// What a line of its own begins with: its word and the words beside it.
std::string line_words(size_t first)
{
    std::string words = quoted_word(option_word_list[first]);
    for (size_t next = first + 1; next < word_count && option_word_list[next].place == HelpPlace::beside_previous;
         ++next)
        words += ", " + quoted_word(option_word_list[next]);
    return words;
}

// Where the help of a line of its own begins, two blanks after the longest of
// the words of such lines. The words that take a value, being longer, have a
// column of their own.
struct HelpColumns {
    size_t words = 0;
    size_t words_taking_a_value = 0;
};

HelpColumns help_columns()
{
    HelpColumns columns;
    for (size_t i = 0; i < word_count; ++i) {
        const OptionWord& word = option_word_list[i];
        if (word.place != HelpPlace::own_line)
            continue;
        size_t& column = takes_value(word) ? columns.words_taking_a_value : columns.words;
        column = std::max(column, line_words(i).size() + 2);
    }
    return columns;
}

// Appends the line, or lines, of the list that starts at `first`: its heading,
// then each item with its note, separated by commas; a line that would pass
// the width goes on below the first item. Returns the index after the list.
size_t append_list(std::string& help, size_t first)
{
    const std::string_view heading = option_word_list[first].list;
    size_t end = first;
    while (end < word_count && option_word_list[end].place == HelpPlace::in_list &&
           option_word_list[end].list == heading)
        ++end;
    std::string help_line(heading);
    for (size_t i = first; i < end; ++i) {
        const OptionWord& word = option_word_list[i];
        std::string item = quoted_word(word);
        const std::string note = help_of(word);
        if (!note.empty())
            item.append(" ").append(note);
        if (i + 1 < end)
            item += ",";
        if (i > first && help_line.size() + 1 + item.size() > help_width) {
            help += help_line + "\n";
            help_line.assign(heading.size(), ' ');
        }
        help_line += " " + item;
    }
    help += help_line + "\n";
    return end;
}

bool is_kermit_option(const OptionWord& word)
{
    return word.meaning == OptionMeaning::packet_length || word.meaning == OptionMeaning::window ||
           word.meaning == OptionMeaning::prefixing;
}

} // namespace

std::string help_summary()
{
    const HelpColumns columns = help_columns();
    std::string help = help_introduction;
    for (size_t i = 0; i < word_count;) {
        const OptionWord& word = option_word_list[i];
        if (word.place == HelpPlace::in_list) {
            i = append_list(help, i);
            continue;
        }
        if (word.place == HelpPlace::own_line) {
            std::string words = line_words(i);
            words.resize(takes_value(word) ? columns.words_taking_a_value : columns.words, ' ');
            help += "  " + words + std::string(word.help) + "\n";
        }
        ++i;
    }
    return help + help_closing;
}

std::vector<std::string> option_words()
{
    std::vector<std::string> words;
    for (const OptionWord& word : option_word_list)
        words.push_back(written_word(word));
    return words;
}

OptionResult apply_option(const std::string& argument, RunSettings& settings)
{
    const OptionWord* word = find_option_word(argument);
    if (word == nullptr && is_long_option_word(argument))
        return {OptionOutcome::refused, nullptr, unknown_option_message(argument)};
    if (word == nullptr)
        return {OptionOutcome::ignored, nullptr};
    // A malformed value sets nothing and is refused.
    const auto refuse = [&] {
        return OptionResult{OptionOutcome::refused, word, malformed_value_message(*word, argument)};
    };
    SerialLine& line = settings.transfer.line;
    switch (word->meaning) {
    case OptionMeaning::version:
        return {OptionOutcome::show_version, word};
    case OptionMeaning::usage:
        return {OptionOutcome::show_usage, word};
    case OptionMeaning::help:
        return {OptionOutcome::show_help, word};
    case OptionMeaning::protocol:
        settings.transfer.protocol = word->protocol;
        break;
    case OptionMeaning::baud:
        line.baud = word->baud;
        break;
    case OptionMeaning::pause:
        settings.pause = true;
        break;
    case OptionMeaning::summary:
        settings.summary = true;
        break;
    case OptionMeaning::rerun:
        settings.rerun = true;
        break;
    case OptionMeaning::size_mode:
        settings.size_mode = true;
        break;
    case OptionMeaning::baud_number:
        if (!read_baud(line_option_value(argument), line.baud))
            return refuse();
        break;
    case OptionMeaning::round_trip:
        if (!read_round_trip(line_option_value(argument), line.round_trip_microseconds))
            return refuse();
        line.model = EstimateModel::line;
        break;
    case OptionMeaning::framing:
        if (!read_framing(line_option_value(argument), line.framing))
            return refuse();
        line.model = EstimateModel::line;
        break;
    case OptionMeaning::packet_length:
        if (!read_whole_number(line_option_value(argument), 20, 9024, settings.transfer.kermit.packet_length))
            return refuse();
        line.model = EstimateModel::line;
        break;
    case OptionMeaning::window:
        if (!read_whole_number(line_option_value(argument), 1, 31, settings.transfer.kermit.window))
            return refuse();
        line.model = EstimateModel::line;
        break;
    case OptionMeaning::prefixing:
        if (!read_prefixing(line_option_value(argument), settings.transfer.kermit.prefixing))
            return refuse();
        settings.transfer.kermit.prefixing_given = true;
        line.model = EstimateModel::line;
        break;
    case OptionMeaning::compare:
        // Alone, without an '=', it compares at the run's own speed.
        if (argument.find('=') == std::string::npos)
            settings.compared_speeds.clear();
        else if (!read_compared_speeds(line_option_value(argument), settings.compared_speeds))
            return refuse();
        settings.compare = true;
        break;
    }
    return {OptionOutcome::applied, word};
}

OptionResult apply_options(std::vector<Argument>& arguments, RunSettings& settings)
{
    OptionOutcome ending = OptionOutcome::applied;
    // Element 0, the program's path, is never an option: 0 stands for none.
    size_t refused = 0;
    std::string problem;
    size_t seven_data_bits = 0;
    size_t kermit_option = 0;
    for (size_t i = arguments.size(); i-- > 1;) {
        std::string& text = arguments[i].text;
        if (slash_starts_option(text))
            text[0] = '-';
        // A pattern's match named like an unknown "--" word is ignored, as the
        // other '-' words are: only a word typed is refused.
        if (named_like_long_option(arguments[i]) && find_option_word(text) == nullptr)
            continue;
        OptionResult result = apply_option(text, settings);
        switch (result.outcome) {
        case OptionOutcome::refused:
            refused = i;
            problem = std::move(result.problem);
            break;
        case OptionOutcome::show_version:
        case OptionOutcome::show_usage:
        case OptionOutcome::show_help:
            if (ending == OptionOutcome::applied)
                ending = result.outcome;
            break;
        case OptionOutcome::applied:
            if (result.word->meaning == OptionMeaning::framing && settings.transfer.line.framing.data_bits == 7)
                seven_data_bits = i;
            if (is_kermit_option(*result.word))
                kermit_option = i;
            break;
        case OptionOutcome::ignored:
            break;
        }
    }
    // Of the problems, the leftmost is told: a refused value, a 7-bit framing
    // the protocol cannot carry, a Kermit option with another protocol.
    const Protocol protocol = settings.transfer.protocol;
    if (seven_data_bits != 0 && !protocol_row(protocol).carries_seven_data_bits &&
        (refused == 0 || seven_data_bits < refused)) {
        refused = seven_data_bits;
        problem = seven_data_bits_message(arguments[seven_data_bits].text);
    }
    if (kermit_option != 0 && protocol != Protocol::kermit && (refused == 0 || kermit_option < refused)) {
        refused = kermit_option;
        problem = kermit_only_message(*find_option_word(arguments[kermit_option].text), arguments[kermit_option].text);
    }
    if (refused != 0)
        return {OptionOutcome::refused, nullptr, problem};
    return {ending, nullptr};
}
