// The process around the run: its standard streams, its own path, the one
// program it may start, and its end.
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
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

void run_program_and_wait(const std::vector<std::string>& words)
{
    if (words.empty() || words[0].empty() || words[0][0] != '/')
        return;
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
    sigprocmask(SIG_BLOCK, &stop_key, &unblocked_mask);
    struct sigaction on_continue {};
    on_continue.sa_handler = note_continued;
    on_continue.sa_mask = stop_key;
    struct sigaction previous_continue {};
    sigaction(SIGCONT, &on_continue, &previous_continue);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &unblocked_mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const bool started = posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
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

    // A Ctrl-Z that came as the program ended is spent: the run is over.
    const timespec no_wait{};
    (void)sigtimedwait(&stop_key, nullptr, &no_wait);
    sigaction(SIGCONT, &previous_continue, nullptr);
    sigprocmask(SIG_SETMASK, &unblocked_mask, nullptr);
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
