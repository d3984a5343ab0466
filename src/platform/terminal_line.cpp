#include "platform/terminal_line.h"

#include <cerrno>
#include <cstring>
#include <string.h>
#include <unistd.h>

namespace {

// Kept at file scope because it describes the process's standard output, which
// outlives any one print. A line longer than this is not shown again: a partial
// redraw would show something the program never printed.
struct UnfinishedLine {
    char text[256];
    size_t length = 0;
    bool too_long = false;
};

UnfinishedLine unfinished;

} // namespace

void note_written_line_text(const char* data, size_t length)
{
    const void* line_end = length == 0 ? nullptr : memrchr(data, '\n', length);
    if (line_end != nullptr) {
        const size_t after = static_cast<size_t>(static_cast<const char*>(line_end) - data) + 1;
        data += after;
        length -= after;
        unfinished.length = 0;
        unfinished.too_long = false;
    }
    if (unfinished.too_long || length == 0)
        return;
    if (length > sizeof unfinished.text - unfinished.length) {
        unfinished.too_long = true;
        return;
    }
    std::memcpy(unfinished.text + unfinished.length, data, length);
    unfinished.length += length;
}

void show_unfinished_line_again()
{
    if (unfinished.too_long || isatty(STDOUT_FILENO) != 1 || tcgetpgrp(STDOUT_FILENO) != getpgrp())
        return;
    char shown[sizeof unfinished.text + 1];
    shown[0] = '\r';
    std::memcpy(shown + 1, unfinished.text, unfinished.length);
    const char* data = shown;
    size_t left = unfinished.length + 1;
    while (left > 0) {
        const ssize_t written = write(STDOUT_FILENO, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // the next print meets the failure and reports it
        data += written;
        left -= static_cast<size_t>(written);
    }
}
