// Looking an argument up among the option words.
#include "startup/option_words.h"

namespace {

bool same_word(std::string_view argument, std::string_view word)
{
    if (argument.size() != word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = argument[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

} // namespace

const OptionWord* find_option_word(std::string_view argument)
{
    for (const OptionWord& word : option_word_list) {
        if (same_word(argument, word.text))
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
        if (same_word(argument.substr(1), word.text.substr(1)))
            return true;
    }
    return false;
}
