// Splitting a command line into arguments as the DOS start-up did.
#include "startup/startup.h"

std::vector<std::string> split_command_line(const std::string& line)
{
    std::vector<std::string> arguments;
    size_t i = 0;
    const size_t end = line.size();
    while (i < end) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string argument;
        if (line[i] == '"') {
            argument += line[i++];
            while (i < end) {
                if (line[i] == '\\' && i + 1 < end && line[i + 1] == '"') {
                    argument += '"';
                    i += 2;
                    continue;
                }
                argument += line[i];
                if (line[i++] == '"')
                    break;
            }
        } else {
            while (i < end && line[i] != ' ' && line[i] != '\t')
                argument += line[i++];
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}
