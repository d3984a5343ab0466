/*
 * Sorts out which signals would end the process, and swaps their handlers in and out around a
 * wait. The caller's ReplacedHandlers carries the state from replace_handler to restore_handlers,
 * which touches just the signals marked there.
 */
#include "platform/ending_signals.h"

#include <csignal>

bool ends_process_by_default(int signal_number)
{
    switch (signal_number) {
    case SIGHUP:
    case SIGINT:
    case SIGQUIT:
    case SIGILL:
    case SIGTRAP:
    case SIGABRT:
    case SIGBUS:
    case SIGFPE:
    case SIGUSR1:
    case SIGSEGV:
    case SIGUSR2:
    case SIGPIPE:
    case SIGALRM:
    case SIGTERM:
    case SIGXCPU:
    case SIGXFSZ:
    case SIGVTALRM:
    case SIGPROF:
    case SIGSYS:
#ifdef SIGSTKFLT
    case SIGSTKFLT:
#endif
#ifdef SIGPOLL
    case SIGPOLL:
#endif
#ifdef SIGPWR
    case SIGPWR:
#endif
        return true;
    default:
        // A range test, since SIGRTMIN and SIGRTMAX may be run-time values, which case labels
        // cannot take.
        return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX;
    }
}

void replace_handler(ReplacedHandlers& handlers, int signal_number, const struct sigaction& action)
{
    handlers.replaced[signal_number] = false;
    struct sigaction& previous = handlers.previous[signal_number];
    // Asked before anything is set, so an ignored signal is never caught, even briefly; returning
    // here leaves it unmarked for restore_handlers.
    if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
        return;
    handlers.replaced[signal_number] = sigaction(signal_number, &action, nullptr) == 0;
}

void restore_handlers(const ReplacedHandlers& handlers)
{
    // Signal numbers start at 1, so slot 0 is unused.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (handlers.replaced[signal_number])
            sigaction(signal_number, &handlers.previous[signal_number], nullptr);
    }
}
