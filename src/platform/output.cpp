// The run's standard output: buffered, with a policy that depends on whether a
// person is watching.
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

// Collects printed text in an Output and sends it to standard output at each print on a terminal,
// or once 65,536 bytes have gathered elsewhere. The first write failure is kept in write_error;
// from then on text is dropped instead of written, so callers can go on printing and look at the
// error later. Large ready-made blocks bypass the buffer, after whatever it still holds. The fatal
// exits write out complete lines only before their message.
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
        // Zero bytes taken from a non-empty write sets no errno, and trying again could loop for
        // ever, so it counts as an I/O error.
        if (written == 0)
            return EIO;
        data += written;
        length -= static_cast<size_t>(written);
    }
    return 0;
}

// Clears the buffer even after a failure, so it cannot grow while nothing can be written.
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

void write_output_blocks(Output& out, const std::vector<std::string_view>& blocks)
{
    // Many blocks to a call; a call that writes part of them goes on from the
    // first byte not written.
    constexpr size_t most_at_once = 64;
    // A view into the buffer, which must stay unchanged until the loop is done.
    std::string_view head = out.pending; // the part written next
    size_t next = 0;                     // the block after it
    while (out.write_error == 0) {
        while (head.empty() && next < blocks.size())
            head = blocks[next++];
        if (head.empty())
            break;
        iovec parts[most_at_once];
        parts[0] = {const_cast<char*>(head.data()), head.size()};
        size_t count = 1;
        for (size_t k = next; k < blocks.size() && count < most_at_once; ++k) {
            // Empty blocks take no place among the 64 parts; the accounting below passes over them
            // too, as they use up no bytes.
            if (!blocks[k].empty())
                parts[count++] = {const_cast<char*>(blocks[k].data()), blocks[k].size()};
        }
        const ssize_t written = writev(STDOUT_FILENO, parts, static_cast<int>(count));
        if (written < 0) {
            if (errno != EINTR)
                out.write_error = errno;
            continue;
        }
        if (written == 0) {
            out.write_error = EIO;
            break;
        }
        auto left = static_cast<size_t>(written);
        const size_t used = std::min(left, head.size());
        head.remove_prefix(used);
        left -= used;
        // With a head of 10 bytes, blocks of 5 and 20 and 18 bytes written, 8 are left after the
        // head; the first block takes 5, and the second becomes the head from its byte 3.
        while (left > 0 && next < blocks.size()) {
            const std::string_view block = blocks[next++];
            if (left >= block.size()) {
                left -= block.size();
            } else {
                head = block.substr(left);
                left = 0;
            }
        }
    }
    out.pending.clear();
}

namespace {

// Writes the complete lines `out` holds (a cut line never), then `reason` after
// "xfertime: " on standard error, and exits with status 1, allocating nothing.
[[noreturn]] void exit_short_of(Output& out, const char* reason)
{
    // For "a\nbc" this is 1, so two bytes are written and "bc" is dropped.
    const size_t last_line_end = out.pending.rfind('\n');
    if (out.write_error == 0 && last_line_end != std::string::npos)
        write_standard_output(out.pending.data(), last_line_end + 1);
    static const char program[] = "xfertime: ";
    (void)write_all(STDERR_FILENO, program, sizeof program - 1);
    (void)write_all(STDERR_FILENO, reason, std::strlen(reason));
    (void)write_all(STDERR_FILENO, "\n", 1);
    exit_process(1);
}

} // namespace

void exit_out_of_memory(Output& out)
{
    exit_short_of(out, "out of memory");
}

void exit_short_of_descriptors(Output& out, const DescriptorShortage& shortage)
{
    exit_short_of(out, std::strerror(shortage.error));
}

void report_refusal(Output& out, const HostRefusal& refusal)
{
    // Does not return, so this refusal is never counted.
    if (refusal.error == ENOMEM)
        exit_out_of_memory(out);
    // Text printed earlier goes out before the message.
    flush_output(out);
    write_standard_error("xfertime: " + refusal.path + ": " + std::strerror(refusal.error));
    ++out.refusals;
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
    // Joined first so that line and newline go out in one write where possible; this allocates,
    // unlike the exit path's separate writes.
    const std::string text = line + "\n";
    (void)write_all(STDERR_FILENO, text.data(), text.size());
}
