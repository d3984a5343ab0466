// Loaded ahead of the C library into the program under test: a host that
// refuses some of the reads the program asks for, with the errno the test
// chooses (XFERTIME_FAIL_ERRNO, a number):
//   XFERTIME_FAIL_STATUS=PATTERN      the status calls of names whose last
//                                     component matches PATTERN (fnmatch)
//   XFERTIME_FAIL_OPENDIR=PATTERN     opening a directory whose path matches
//   XFERTIME_FAIL_READDIR_AFTER=N     a directory read, after N entries ("."
//                                     and ".." counted); "end" fails the read
//                                     where it would have ended
//   XFERTIME_FAIL_SPAWN=1             starting a program
// Every other call goes to the C library as it is. The stream and entry
// records are passed through untouched, so their types are not named here.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fnmatch.h>
#include <spawn.h>

namespace {

struct Failures {
    int error = 0;
    const char* status = nullptr;
    const char* opendir = nullptr;
    long readdir_after = -1; // -1: never; -2: at the end
    bool spawn = false;
};

Failures failures;
long entries_read = 0;

__attribute__((constructor)) void read_failures()
{
    const char* error = std::getenv("XFERTIME_FAIL_ERRNO");
    failures.error = error != nullptr ? std::atoi(error) : EIO;
    failures.status = std::getenv("XFERTIME_FAIL_STATUS");
    failures.opendir = std::getenv("XFERTIME_FAIL_OPENDIR");
    if (const char* after = std::getenv("XFERTIME_FAIL_READDIR_AFTER"))
        failures.readdir_after = std::strcmp(after, "end") == 0 ? -2 : std::atol(after);
    failures.spawn = std::getenv("XFERTIME_FAIL_SPAWN") != nullptr;
}

bool status_fails(const char* path)
{
    if (failures.status == nullptr || path == nullptr)
        return false;
    const char* last = std::strrchr(path, '/');
    return fnmatch(failures.status, last != nullptr ? last + 1 : path, 0) == 0;
}

template <class Function>
Function host(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Status = int (*)(const char*, void*);
using StatusAt = int (*)(int, const char*, void*, int);

int status_call(const char* name, const char* path, void* buffer)
{
    if (status_fails(path)) {
        errno = failures.error;
        return -1;
    }
    return host<Status>(name)(path, buffer);
}

int status_at_call(const char* name, int directory, const char* path, void* buffer, int flags)
{
    if (status_fails(path)) {
        errno = failures.error;
        return -1;
    }
    return host<StatusAt>(name)(directory, path, buffer, flags);
}

void* read_entry(const char* name, void* stream)
{
    if (failures.readdir_after >= 0 && entries_read >= failures.readdir_after) {
        errno = failures.error;
        return nullptr;
    }
    errno = 0;
    void* entry = host<void* (*)(void*)>(name)(stream);
    if (entry != nullptr)
        ++entries_read;
    else if (errno == 0 && failures.readdir_after == -2)
        errno = failures.error;
    return entry;
}

} // namespace

extern "C" {

int stat(const char* path, void* buffer) { return status_call("stat", path, buffer); }
int stat64(const char* path, void* buffer) { return status_call("stat64", path, buffer); }
int __stat64_time64(const char* path, void* buffer) { return status_call("__stat64_time64", path, buffer); }
int fstatat(int directory, const char* path, void* buffer, int flags)
{
    return status_at_call("fstatat", directory, path, buffer, flags);
}
int fstatat64(int directory, const char* path, void* buffer, int flags)
{
    return status_at_call("fstatat64", directory, path, buffer, flags);
}
int __fstatat64_time64(int directory, const char* path, void* buffer, int flags)
{
    return status_at_call("__fstatat64_time64", directory, path, buffer, flags);
}

void* opendir(const char* path)
{
    if (failures.opendir != nullptr && fnmatch(failures.opendir, path, 0) == 0) {
        errno = failures.error;
        return nullptr;
    }
    return host<void* (*)(const char*)>("opendir")(path);
}

void* readdir(void* stream) { return read_entry("readdir", stream); }
void* readdir64(void* stream) { return read_entry("readdir64", stream); }

int posix_spawn(pid_t* child, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const arguments[], char* const environment[])
{
    if (failures.spawn)
        return failures.error;
    using Spawn = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                          char* const[], char* const[]);
    return host<Spawn>("posix_spawn")(child, path, actions, attributes, arguments, environment);
}

} // extern "C"
