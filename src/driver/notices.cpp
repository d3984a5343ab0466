// The notices of words read otherwise than meant, and the nearest option word.
#include "driver/notices.h"
#include "report/report.h"
#include "startup/option_words.h"
#include "text/control_bytes.h"
#include "text/nearness.h"

#include <algorithm>

namespace {

std::string lower_case(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The most edits that still make a word near: one for a short word, up to two
// for a longer one, so that "-rtt" and "--rrt" find "--rtt" while "--sum"
// finds nothing.
size_t nearness_allowed(size_t length)
{
    if (length < 3)
        return 0;
    return std::clamp<size_t>((length - 2) / 2, 1, 2);
}

std::string with_suggestion(std::string message, const std::string& argument)
{
    const std::string near = nearest_option_word(argument);
    if (!near.empty())
        message += "; did you mean " + near + "?";
    return message;
}

} // namespace

bool is_long_option_word(const std::string& argument)
{
    return argument.size() > 2 && argument[0] == '-' && argument[1] == '-';
}

std::string nearest_option_word(const std::string& argument)
{
    const std::string name = lower_case(std::string_view(argument).substr(0, argument.find('=')));
    size_t best = nearness_allowed(name.size()) + 1;
    const OptionWord* nearest = nullptr;
    for (const OptionWord& word : option_word_list) {
        // The internal word is no user's, and '-?' would want quoting.
        if (word.place == HelpPlace::internal || word.text.find('?') != std::string_view::npos)
            continue;
        // A value run on without its '=' ("--frame8N1") is one edit away.
        const size_t distance =
            takes_value(word) && name.starts_with(word.text) ? 1 : edit_distance(name, word.text);
        if (distance < best) {
            best = distance;
            nearest = &word;
        }
    }
    if (nearest == nullptr)
        return std::string();
    // --compare stands alone too: a word typed without an '=' is offered it so.
    const bool equals = takes_value(*nearest) &&
                        (nearest->meaning != OptionMeaning::compare || argument.find('=') != std::string::npos);
    return std::string(nearest->text) + (equals ? "=" : "");
}

std::string unknown_option_message(const std::string& argument)
{
    return with_suggestion(shown_text(argument) + ": unknown option", argument);
}

std::vector<std::string> ignored_word_notices(const std::vector<Argument>& arguments)
{
    std::vector<std::string> told;
    std::vector<std::string> notices;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& text = arguments[i].text;
        if (text.empty() || text[0] != '-' || find_option_word(text) != nullptr)
            continue;
        if (std::find(told.begin(), told.end(), text) != told.end())
            continue;
        told.push_back(text);
        notices.push_back(with_suggestion(shown_text(text) + ": not an option, ignored", text));
    }
    return notices;
}

std::vector<std::string> partial_size_notices(const std::vector<Argument>& arguments)
{
    std::vector<std::string> notices;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& text = arguments[i].text;
        int64_t size = 0;
        if (!read_size(text, size) || text.find_first_not_of("0123456789") == std::string::npos)
            continue;
        notices.push_back(shown_text(text) + ": read as " + std::to_string(size) + (size == 1 ? " byte" : " bytes"));
    }
    return notices;
}

std::string missed_name_notice(const Argument& argument, const FileStatus& status, MissedNames& missed)
{
    if (silent_when_missed(argument) || (status.found && !status.is_directory))
        return std::string();
    const std::string& named = argument.extra != nullptr && !argument.extra->unlisted_pattern.empty()
                                   ? argument.extra->unlisted_pattern
                                   : argument.text;
    if (!missed.told.insert(named).second)
        return std::string();
    return shown_text(named) + (status.found ? ": Is a directory" : ": No such file or directory");
}
