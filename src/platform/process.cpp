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
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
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
