// The signals that end the process unless it handles them, shared by the key
// wait and the wait for a started program. Inside the platform layer.
#pragma once

#include <csignal>

// Whether `signal_number`'s default action ends the process and a handler can
// catch it. SIGKILL and SIGSTOP cannot be caught; the rest stop the process or
// are ignored by default.
bool ends_process_by_default(int signal_number);

// Handlers put in place for a while, and the dispositions they replaced.
struct ReplacedHandlers {
    struct sigaction previous[NSIG];
    bool replaced[NSIG] = {};
};

// Puts `action` in place for `signal_number` unless the process ignores that
// signal (an ignored one stays ignored), and keeps what it replaced.
void replace_handler(ReplacedHandlers& handlers, int signal_number, const struct sigaction& action);

// Puts back every disposition that replace_handler replaced.
void restore_handlers(const ReplacedHandlers& handlers);
