// The paging wait: one key, read whole, without echo, with the terminal left as
// it was found whatever ends the wait.
#include "platform/platform.h"
#include "platform/platform_state.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Read by the signal handlers, so kept outside the state record as plain data.
struct termios saved_terminal;
struct termios waiting_terminal;
volatile sig_atomic_t terminal_changed = 0;

constexpr int ending_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

extern "C" void restore_and_end(int signal_number)
{
    if (terminal_changed)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    // End as the signal's default action would, so the shell sees what ended us.
    // A handler has nothing to fall back on if these fail.
    (void)::signal(signal_number, SIG_DFL);
    (void)::raise(signal_number);
}

// Ctrl-Z at the prompt: the shell gets its terminal back as it was, and the
// wait's settings return when the run is continued.
extern "C" void restore_and_stop(int signal_number)
{
    const int saved_errno = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction resume {};
    sigaction(signal_number, &stop, &resume);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal_number);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    (void)::raise(signal_number); // a handler has nothing to fall back on
    sigprocmask(SIG_BLOCK, &unblocked, nullptr);
    sigaction(signal_number, &resume, nullptr);
    tcsetattr(STDIN_FILENO, TCSANOW, &waiting_terminal);
    errno = saved_errno;
}

int read_byte()
{
    unsigned char byte = 0;
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got == 1)
            return byte;
        if (got < 0 && errno == EINTR)
            continue;
        return -1;
    }
}

// The next byte if one arrives within `milliseconds`, else -1.
int read_byte_within(int milliseconds)
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const int ready = poll(&input, 1, milliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return -1;
        return read_byte();
    }
}

// The rest of a key that began with ESC: a CSI or SS3 sequence is part of it;
// any other byte that follows at once is a key of its own.
void finish_escape_key()
{
    constexpr int lone_escape_wait_ms = 50;
    const int next = read_byte_within(lone_escape_wait_ms);
    if (next == '[') {
        // Parameter and intermediate bytes run up to a final byte in 0x40-0x7E;
        // the bound keeps a garbled sequence from holding the wait.
        for (int i = 0; i < 64; ++i) {
            const int byte = read_byte_within(lone_escape_wait_ms);
            if (byte < 0 || (byte >= 0x40 && byte <= 0x7e))
                return;
        }
    } else if (next == 'O') {
        read_byte_within(lone_escape_wait_ms);
    } else if (next >= 0) {
        platform_state().pending_key_byte = next;
    }
}

void read_terminal_key()
{
    int byte = platform_state().pending_key_byte;
    platform_state().pending_key_byte = -1;
    if (byte < 0)
        byte = read_byte();
    if (byte == 0)
        read_byte();
    else if (byte == 0x1b)
        finish_escape_key();
}

void wait_on_terminal()
{
    if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) {
        if (read_byte() == 0)
            read_byte();
        return;
    }
    struct sigaction previous[sizeof ending_signals / sizeof ending_signals[0]];
    struct sigaction handler {};
    handler.sa_handler = restore_and_end;
    sigemptyset(&handler.sa_mask);
    for (size_t i = 0; i < sizeof ending_signals / sizeof ending_signals[0]; ++i)
        sigaction(ending_signals[i], &handler, &previous[i]);

    struct sigaction previous_stop {};
    struct sigaction stop_handler {};
    stop_handler.sa_handler = restore_and_stop;
    sigemptyset(&stop_handler.sa_mask);
    sigaction(SIGTSTP, &stop_handler, &previous_stop);

    waiting_terminal = saved_terminal;
    waiting_terminal.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    waiting_terminal.c_cc[VMIN] = 1;
    waiting_terminal.c_cc[VTIME] = 0;
    terminal_changed = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &waiting_terminal);

    read_terminal_key();

    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_changed = 0;
    sigaction(SIGTSTP, &previous_stop, nullptr);
    for (size_t i = 0; i < sizeof ending_signals / sizeof ending_signals[0]; ++i)
        sigaction(ending_signals[i], &previous[i], nullptr);
}

} // namespace

void wait_for_key()
{
    if (isatty(STDIN_FILENO) == 1) {
        wait_on_terminal();
        return;
    }
    // A NUL-led key is two bytes; a stream of NULs must not hold the wait.
    if (read_byte() == 0)
        read_byte();
}
