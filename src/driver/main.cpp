// xfertime: lists files with the time each would take to send over a serial line.
#include "driver/driver.h"
#include "platform/platform.h"
#include "startup/startup.h"

#include <cstring>
#include <new>

int main(int argc, char** argv)
{
    prepare_standard_streams();
    Output out;
    try {
        std::vector<std::string> typed(argv, argv + argc);
        if (typed.empty())
            typed.emplace_back();
        typed[0] = own_program_path(argc > 0 ? argv[0] : nullptr);
        std::vector<std::string> host_paths;
        std::vector<std::string> arguments = expand_arguments(typed, &host_paths);

        out.to_terminal = standard_output_is_terminal();
        int status = run_xfertime(arguments, out, host_paths);
        flush_output(out);
        if (out.write_error != 0) {
            write_standard_error(std::string("xfertime: write error: ") + std::strerror(out.write_error));
            status = 1;
        }
        exit_process(status);
    } catch (const std::bad_alloc&) {
        exit_out_of_memory(out);
    }
}
