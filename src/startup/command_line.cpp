// Splitting a command line into arguments as the DOS start-up did.
#include "startup/startup.h"

// Splits at blanks and tabs outside quotes, and keeps the enclosing quotes, by which the wildcard
// expansion knows a quoted argument before it strips them.
std::vector<std::string> split_command_line(const std::string& command_line)
{
    std::vector<std::string> arguments;
    size_t i = 0;
    const size_t end = command_line.size();
    while (i < end) {
        if (command_line[i] == ' ' || command_line[i] == '\t') {
            ++i;
            continue;
        }
        std::string argument;
        // A quote opens a quoted argument only at its start, and the closing one ends it: "a b"c
        // gives "a b" and c.
        if (command_line[i] == '"') {
            argument += command_line[i++];
            while (i < end) {
                // An escaped quote loses its backslash and does not close the argument.
                if (command_line[i] == '\\' && i + 1 < end && command_line[i + 1] == '"') {
                    argument += '"';
                    i += 2;
                    continue;
                }
                argument += command_line[i];
                if (command_line[i++] == '"')
                    break;
            }
        } else {
            while (i < end && command_line[i] != ' ' && command_line[i] != '\t')
                argument += command_line[i++];
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}
