// A run that found nothing starts a copy of the program over every entry of the
// working directory; a copy that finds nothing says so.
#include "driver/driver.h"
#include "startup/startup.h"

#include <cstring>

namespace {

// The DOS command tail holds 126 characters, of which "/c" and its blanks take
// five: a longer command could not have been run.
constexpr size_t longest_command = 121;

} // namespace

std::string build_rerun_command(const std::vector<Argument>& arguments)
{
    std::string command = arguments.empty() ? std::string() : arguments[0].text;
    command += " *.* -recurse";
    for (size_t i = 1; i < arguments.size() && command.size() <= longest_command; ++i) {
        command += ' ';
        command += arguments[i].text;
    }
    return command.size() <= longest_command ? command : std::string();
}

int rerun_over_current_directory(const std::vector<Argument>& arguments, const RunSettings& settings,
                                 Output& out)
{
    if (settings.rerun) {
        append_output(out, "xfertime: File(s) not found.\n");
        return 0;
    }
    const std::string command = build_rerun_command(arguments);
    // Without the program's own path the command would begin with "*.*": there is
    // nothing safe to start then.
    if (command.empty() || arguments.empty() || arguments[0].text.empty())
        return 1;
    flush_output(out);
    if (out.write_error != 0)
        return 1;
    // The words are started directly, never through a shell: a directory's names
    // travel in this command line.
    const std::vector<std::string> words = split_command_line(command);
    const int error = run_program_and_wait(words);
    if (error != 0)
        write_standard_error("xfertime: cannot start " + words[0] + ": " + std::strerror(error));
    return 1;
}
