// Argument lists for the unit tests, written as plain texts.
#pragma once

#include "startup/startup.h"

#include <string>
#include <vector>

// Each element is value-initialized and then given its text, so order and empty texts are kept.
inline std::vector<Argument> as_arguments(const std::vector<std::string>& texts)
{
    std::vector<Argument> arguments;
    for (const std::string& text : texts)
        arguments.emplace_back().text = text;
    return arguments;
}

// Copies only the text, so a comparison through it checks nothing else of an Argument.
inline std::vector<std::string> texts_of(const std::vector<Argument>& arguments)
{
    std::vector<std::string> texts;
    for (const Argument& argument : arguments)
        texts.push_back(argument.text);
    return texts;
}
