// The paging wait: one key, read whole, without echo, with the terminal left as
// it was found whatever ends the wait.
#include "platform/ending_signals.h"
#include "platform/platform.h"
#include "text/key_bytes.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <string_view>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Read by the signal handlers, so kept as plain data at file scope.
struct termios saved_terminal;
struct termios waiting_terminal;
volatile sig_atomic_t terminal_changed = 0;

// A byte read while finding where a key ends that turned out to begin the next
// one: the next wait takes it as its key's first byte.
int pending_key_byte = -1;

constexpr int key_byte_wait_ms = 50;

bool in_foreground()
{
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// Called by the handlers, with SIGTTOU blocked: a process that has lost the
// terminal to its shell leaves the settings to the shell, and one that loses it
// while giving it back must not be stopped for it.
void give_terminal_back()
{
    if (terminal_changed && in_foreground())
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_changed = 0;
}

extern "C" void restore_and_end(int signal_number)
{
    give_terminal_back();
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
    give_terminal_back();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction resume {};
    sigaction(signal_number, &stop, &resume);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    (void)::raise(signal_number); // a handler has nothing to fall back on
    pthread_sigmask(SIG_BLOCK, &unblocked, nullptr);
    sigaction(signal_number, &resume, nullptr);
    // Continued in the background, this stops the process (SIGTTOU) until it is
    // given the terminal again.
    sigset_t output_signal;
    sigemptyset(&output_signal);
    sigaddset(&output_signal, SIGTTOU);
    pthread_sigmask(SIG_UNBLOCK, &output_signal, nullptr);
    terminal_changed = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &waiting_terminal);
    pthread_sigmask(SIG_BLOCK, &output_signal, nullptr);
    errno = saved_errno;
}

// A wait whose prompt is on a terminal shows the prompt again when the run is
// continued after a stop: the shell has written its own lines over it. SIGCONT
// is blocked for the wait but while it sleeps for input, so that a
// continuation is never missed between looking at the flag and sleeping.
struct ContinueWatch {
    std::string_view prompt; // the caller's, which outlives the wait
    bool watching = false;
    sigset_t sleeping_mask; // the mask while asleep: SIGCONT let through
    sigset_t previous_mask;
    struct sigaction previous_action {};
};

// Set by the handler, so kept as plain data at file scope.
volatile sig_atomic_t continued = 0;

extern "C" void note_continued_at_wait(int /*signal_number*/)
{
    continued = 1;
}

void start_watching_for_continue(ContinueWatch& continue_watch)
{
    continue_watch.watching = false;
    if (isatty(STDOUT_FILENO) != 1)
        return;
    sigset_t just_continue;
    sigemptyset(&just_continue);
    sigaddset(&just_continue, SIGCONT);
    if (pthread_sigmask(SIG_BLOCK, &just_continue, &continue_watch.previous_mask) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = note_continued_at_wait;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGCONT, &action, &continue_watch.previous_action) != 0) {
        pthread_sigmask(SIG_SETMASK, &continue_watch.previous_mask, nullptr);
        return;
    }
    continue_watch.sleeping_mask = continue_watch.previous_mask;
    sigdelset(&continue_watch.sleeping_mask, SIGCONT);
    continued = 0;
    continue_watch.watching = true;
}

// A continuation that comes after the key is for nobody: the run has gone on.
void stop_watching_for_continue(ContinueWatch& continue_watch)
{
    if (!continue_watch.watching)
        return;
    sigaction(SIGCONT, &continue_watch.previous_action, nullptr);
    pthread_sigmask(SIG_SETMASK, &continue_watch.previous_mask, nullptr);
    continue_watch.watching = false;
}

// A carriage return and the prompt, in one write where the terminal takes it
// whole, and only on a terminal this process has in the foreground. Allocates
// nothing.
void show_prompt_again(std::string_view prompt)
{
    if (isatty(STDOUT_FILENO) != 1 || tcgetpgrp(STDOUT_FILENO) != getpgrp())
        return;
    char carriage_return = '\r';
    iovec parts[2] = {{&carriage_return, 1}, {const_cast<char*>(prompt.data()), prompt.size()}};
    iovec* part = parts;
    int parts_left = 2;
    while (parts_left > 0) {
        const ssize_t written = writev(STDOUT_FILENO, part, parts_left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // the next print meets the failure and reports it
        size_t done = static_cast<size_t>(written);
        while (parts_left > 0 && done >= part->iov_len) {
            done -= part->iov_len;
            ++part;
            --parts_left;
        }
        if (parts_left > 0) {
            part->iov_base = static_cast<char*>(part->iov_base) + done;
            part->iov_len -= done;
        }
    }
}

// Continued meanwhile: the wait's settings and its prompt come back, on a
// terminal this process has in the foreground; in the background the next read
// stops it again until it is brought back.
void show_wait_again(const ContinueWatch& continue_watch)
{
    continued = 0;
    if (terminal_changed && in_foreground())
        tcsetattr(STDIN_FILENO, TCSANOW, &waiting_terminal);
    show_prompt_again(continue_watch.prompt);
}

// Sleeps until standard input has a byte or its end, or `milliseconds` pass
// (-1: no limit). False when the time passed or input cannot be watched.
bool input_ready(const ContinueWatch& continue_watch, int milliseconds)
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        int ready = 0;
        if (continue_watch.watching) {
            timespec limit{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1'000'000};
            ready = ppoll(&input, 1, milliseconds < 0 ? nullptr : &limit, &continue_watch.sleeping_mask);
        } else {
            ready = poll(&input, 1, milliseconds);
        }
        if (ready < 0 && errno == EINTR) {
            if (continued)
                show_wait_again(continue_watch);
            continue;
        }
        return ready > 0;
    }
}

int read_byte(const ContinueWatch& continue_watch)
{
    unsigned char byte = 0;
    for (;;) {
        if (continue_watch.watching && !input_ready(continue_watch, -1))
            return -1;
        const ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got == 1)
            return byte;
        if (got < 0 && errno == EINTR)
            continue;
        return -1;
    }
}

// The next byte if one arrives within `milliseconds`, else -1.
int read_byte_within(const ContinueWatch& continue_watch, int milliseconds)
{
    return input_ready(continue_watch, milliseconds) ? read_byte(continue_watch) : -1;
}

// A key on a terminal: a character of several bytes or an escape sequence is
// one key when its bytes follow each other at once; a byte that does not
// continue the key is kept for the next wait.
void read_terminal_key(const ContinueWatch& continue_watch)
{
    int first = pending_key_byte;
    pending_key_byte = -1;
    if (first < 0)
        first = read_byte(continue_watch);
    if (first < 0)
        return;
    if (first == 0) {
        read_byte(continue_watch);
        return;
    }
    char key[longest_key];
    size_t length = 0;
    key[length++] = static_cast<char>(first);
    while (!key_is_whole({key, length})) {
        const int next = read_byte_within(continue_watch, key_byte_wait_ms);
        if (next < 0)
            return;
        if (!key_continues_with({key, length}, static_cast<unsigned char>(next))) {
            pending_key_byte = next;
            return;
        }
        key[length++] = static_cast<char>(next);
    }
}

// The wait's handlers put the terminal back before the process ends or stops;
// SIGTTOU is blocked in them (see give_terminal_back).
void put_wait_handlers(ReplacedHandlers& handlers)
{
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGTTOU);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (signal_number == SIGTSTP)
            action.sa_handler = restore_and_stop;
        else if (ends_process_by_default(signal_number))
            action.sa_handler = restore_and_end;
        else
            continue;
        replace_handler(handlers, signal_number, action);
    }
}

void wait_on_terminal(const ContinueWatch& continue_watch)
{
    if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) {
        if (read_byte(continue_watch) == 0)
            read_byte(continue_watch);
        return;
    }
    ReplacedHandlers handlers;
    put_wait_handlers(handlers);

    waiting_terminal = saved_terminal;
    waiting_terminal.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    waiting_terminal.c_cc[VMIN] = 1;
    waiting_terminal.c_cc[VTIME] = 0;
    terminal_changed = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &waiting_terminal);

    read_terminal_key(continue_watch);

    // A stop between these two steps would have its handler set the wait's
    // settings again once continued, after the wait is over.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_changed = 0;
    restore_handlers(handlers);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace

void wait_for_key(std::string_view prompt)
{
    count_key_wait();
    ContinueWatch continue_watch;
    continue_watch.prompt = prompt;
    start_watching_for_continue(continue_watch);
    if (isatty(STDIN_FILENO) == 1) {
        wait_on_terminal(continue_watch);
    } else if (read_byte(continue_watch) == 0) {
        // A NUL-led key is two bytes; a stream of NULs must not hold the wait.
        read_byte(continue_watch);
    }
    stop_watching_for_continue(continue_watch);
}
