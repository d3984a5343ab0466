// Looking an argument up among the option words.
#include "startup/option_words.h"
#include "dos/dos.h"

const OptionWord* find_option_word(std::string_view argument)
{
    // Every word begins with '-', and a run over a directory passes its names
    // through here: most arguments are told apart by their first byte.
    if (argument.empty() || argument[0] != '-')
        return nullptr;
    const std::string_view name = argument.substr(0, argument.find('='));
    for (const OptionWord& word : option_word_list) {
        if (same_without_case(takes_value(word) ? name : argument, word.text))
            return &word;
    }
    return nullptr;
}

bool slash_starts_option(std::string_view argument)
{
    if (argument.empty() || argument[0] != '/')
        return false;
    // Every word begins with '-': compare what follows the first character.
    for (const OptionWord& word : option_word_list) {
        if (!takes_value(word) && same_without_case(argument.substr(1), word.text.substr(1)))
            return true;
    }
    return false;
}

std::string help_of(const OptionWord& word)
{
    if (word.meaning != OptionMeaning::protocol)
        return std::string(word.help);
    std::string help(protocol_row(word.protocol).name);
    if (!word.help.empty())
        help.append(" ").append(word.help);
    return help;
}
