// xfertime: lists files with the time each would take to send over a serial line.
#include "driver/driver.h"
#include "platform/platform.h"
#include "startup/startup.h"

#include <cstring>
#include <new>

namespace {

// The arguments as typed, element 0 the program's own path.
std::vector<std::string> typed_arguments(int argc, char** argv)
{
    std::vector<std::string> typed(argv, argv + argc);
    if (typed.empty())
        typed.emplace_back();
    typed[0] = own_program_path(argc > 0 ? argv[0] : nullptr);
    return typed;
}

} // namespace

int main(int argc, char** argv)
{
    prepare_standard_streams();
    Output out;
    try {
        // The typed list lives only while it is expanded.
        std::vector<AskedMatches> asked;
        std::vector<Argument> arguments = expand_arguments(typed_arguments(argc, argv), asked);

        out.to_terminal = standard_output_is_terminal();
        int status = run_xfertime(arguments, out, asked);
        flush_output(out);
        if (out.write_error != 0) {
            write_standard_error(std::string("xfertime: write error: ") + std::strerror(out.write_error));
            status = 1;
        }
        exit_process(status);
    } catch (const std::bad_alloc&) {
        exit_out_of_memory(out);
    } catch (const DescriptorShortage& shortage) {
        exit_short_of_descriptors(out, shortage);
    }
}
