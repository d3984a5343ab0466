// The process around the run: its standard streams, its own path, the one
// program it may start, and its end.
#include "platform/ending_signals.h"
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool unfit_for_command_line(const std::string& path)
{
    return path.find_first_of(" \t\"") != std::string::npos;
}

std::string absolute_invoked_name(const char* invoked_name)
{
    if (invoked_name == nullptr)
        return {};
    std::string name = invoked_name;
    // A bare name would have to be looked up in PATH or the working directory,
    // either of which may hold something else by that name.
    if (name.find('/') == std::string::npos)
        return {};
    if (name[0] == '/')
        return name;
    char directory[PATH_MAX];
    if (getcwd(directory, sizeof directory) == nullptr)
        return {};
    return std::string(directory) + "/" + name;
}

extern "C" void note_continued(int /*signal_number*/) {}

// The program being waited for, and the first signal that came to end this
// process meanwhile. Read by the handler, so kept as plain data.
volatile pid_t waited_program = 0;
volatile sig_atomic_t ending_signal = 0;

// A signal that would end this process while the program runs goes to the
// program instead, which may be holding the terminal at its key wait; this
// process ends by it once the program has ended. A second one of the same
// kind ends this process at once (the handler is reset).
extern "C" void pass_on_and_note(int signal_number)
{
    const int saved_errno = errno;
    if (ending_signal == 0)
        ending_signal = signal_number;
    if (waited_program > 0)
        kill(waited_program, signal_number);
    errno = saved_errno;
}

struct PassedSignals {
    ReplacedHandlers handlers;
    sigset_t caught; // the ending signals the process did not ignore
};

// Puts pass_on_and_note in place for each signal that would end the process
// and is not ignored (an ignored one stays ignored, and so it is in the
// program). They are left blocked; the caller unblocks them once the program
// is known.
void pass_signals_on(PassedSignals& passed)
{
    sigemptyset(&passed.caught);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        struct sigaction current {};
        if (ends_process_by_default(signal_number) && sigaction(signal_number, nullptr, &current) == 0 &&
            current.sa_handler != SIG_IGN)
            sigaddset(&passed.caught, signal_number);
    }
    pthread_sigmask(SIG_BLOCK, &passed.caught, nullptr);
    struct sigaction action {};
    action.sa_handler = pass_on_and_note;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (sigismember(&passed.caught, signal_number) == 1)
            replace_handler(passed.handlers, signal_number, action);
    }
}

// Once the program has ended: ends this process by the signal that came
// meanwhile, or puts the previous handlers back.
void end_as_passed_on(const PassedSignals& passed)
{
    pthread_sigmask(SIG_BLOCK, &passed.caught, nullptr);
    waited_program = 0;
    const int signal_number = ending_signal;
    if (signal_number != 0) {
        (void)::signal(signal_number, SIG_DFL);
        sigset_t just_this;
        sigemptyset(&just_this);
        sigaddset(&just_this, signal_number);
        (void)::raise(signal_number);
        pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
    }
    restore_handlers(passed.handlers);
}

// Stops this process as `signal_number` stopped the program. SIGTSTP is
// blocked here all along but for the stop itself, which happens inside
// sigsuspend: the SIGCONT that ends the stop runs its handler with SIGTSTP
// blocked, and sigsuspend returns with it blocked again. Only a Ctrl-Z that
// comes after that SIGCONT but before this process has run again (the kernel
// then drops the SIGCONT) still stops it there, ahead of the program.
void stop_like_the_program(int signal_number, const sigset_t& unblocked_mask)
{
    if (signal_number != SIGTSTP) {
        (void)::raise(signal_number); // nothing to fall back on: the run goes on unstopped
        return;
    }
    struct sigaction disposition {};
    if (sigaction(SIGTSTP, nullptr, &disposition) != 0 || disposition.sa_handler == SIG_IGN)
        return;
    (void)::raise(SIGTSTP); // pending until sigsuspend lets it through
    sigset_t during_stop = unblocked_mask;
    sigdelset(&during_stop, SIGTSTP);
    sigsuspend(&during_stop);
}

} // namespace

std::string own_program_path(const char* invoked_name)
{
    char target[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", target, sizeof target - 1);
    std::string path;
    if (length > 0 && target[0] == '/')
        path.assign(target, static_cast<size_t>(length));
    else
        path = absolute_invoked_name(invoked_name);
    return unfit_for_command_line(path) ? std::string() : path;
}

int run_program_and_wait(const std::vector<std::string>& words)
{
    if (words.empty() || words[0].empty() || words[0][0] != '/')
        return 0;
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    // The program and this process are one job to the shell, which watches only
    // this one. Stopped by Ctrl-Z at once, this one would let the shell take the
    // terminal back while the program is still giving it back from its own stop
    // handler, and the program would then be stopped inside that handler. So
    // this process holds Ctrl-Z back and stops only once the program has
    // stopped; the shell's SIGCONT to the job continues both.
    sigset_t stop_key;
    sigemptyset(&stop_key);
    sigaddset(&stop_key, SIGTSTP);
    sigset_t unblocked_mask;
    pthread_sigmask(SIG_BLOCK, &stop_key, &unblocked_mask);
    struct sigaction on_continue {};
    on_continue.sa_handler = note_continued;
    on_continue.sa_mask = stop_key;
    struct sigaction previous_continue {};
    sigaction(SIGCONT, &on_continue, &previous_continue);
    PassedSignals passed;
    pass_signals_on(passed);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &unblocked_mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int spawn_error = posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    const bool started = spawn_error == 0;
    posix_spawnattr_destroy(&attributes);
    if (started)
        waited_program = child;
    // What came before the program was known is passed on now.
    pthread_sigmask(SIG_UNBLOCK, &passed.caught, nullptr);
    while (started) {
        int status = 0;
        if (waitpid(child, &status, WUNTRACED) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (!WIFSTOPPED(status))
            break;
        stop_like_the_program(WSTOPSIG(status), unblocked_mask);
    }

    end_as_passed_on(passed);
    // A Ctrl-Z that came as the program ended is spent: the run is over.
    const timespec no_wait{};
    (void)sigtimedwait(&stop_key, nullptr, &no_wait);
    sigaction(SIGCONT, &previous_continue, nullptr);
    pthread_sigmask(SIG_SETMASK, &unblocked_mask, nullptr);
    // No room for the program's process is this run's own lack of memory, not a
    // program that could not be found.
    if (spawn_error == ENOMEM || spawn_error == EAGAIN)
        throw std::bad_alloc();
    return spawn_error;
}

void prepare_standard_streams()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            // Opened read-only so that writing to a closed standard output fails
            // as it would have, and no later open takes the descriptor's place.
            const int opened = open("/dev/null", O_RDONLY);
            if (opened >= 0 && opened != descriptor) {
                dup2(opened, descriptor);
                close(opened);
            }
        }
    }
    (void)::signal(SIGPIPE, SIG_DFL); // fails only for a bad signal number
}

void exit_process(int status)
{
    std::exit(status);
}
