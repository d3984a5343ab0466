// The run's standard output: buffered, with a policy that depends on whether a
// person is watching.
#include "platform/platform.h"

#include <cerrno>
#include <unistd.h>

namespace {

constexpr size_t block_size = size_t{64} * 1024;

// Writes all of `data`; returns 0 or the errno of the failure.
int write_all(int descriptor, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(descriptor, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        length -= static_cast<size_t>(written);
    }
    return 0;
}

void write_pending(Output& out)
{
    if (out.write_error == 0 && !out.pending.empty())
        out.write_error = write_standard_output(out.pending.data(), out.pending.size());
    out.pending.clear();
}

void after_print(Output& out)
{
    if (out.to_terminal || out.pending.size() >= block_size)
        write_pending(out);
}

} // namespace

void append_output(Output& out, const std::string& text)
{
    out.pending += text;
    after_print(out);
}

void finish_print(Output& out)
{
    after_print(out);
}

void flush_output(Output& out)
{
    write_pending(out);
}

void exit_out_of_memory(Output& out)
{
    const size_t last_line_end = out.pending.rfind('\n');
    if (out.write_error == 0 && last_line_end != std::string::npos)
        write_standard_output(out.pending.data(), last_line_end + 1);
    static const char message[] = "xfertime: out of memory\n";
    (void)write_all(STDERR_FILENO, message, sizeof message - 1);
    exit_process(1);
}

bool standard_output_is_terminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

int write_standard_output(const char* data, size_t length)
{
    return write_all(STDOUT_FILENO, data, length);
}

void write_standard_error(const std::string& line)
{
    const std::string text = line + "\n";
    (void)write_all(STDERR_FILENO, text.data(), text.size());
}
