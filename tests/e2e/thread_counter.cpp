// Loaded ahead of the C library into the program under test: counts the
// threads the program makes, and writes the count, in decimal, into the file
// XFERTIME_TEST_THREAD_COUNT names as the program ends.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

std::atomic<int> threads_made{0};

__attribute__((destructor)) void write_count()
{
    const char* path = std::getenv("XFERTIME_TEST_THREAD_COUNT");
    if (path == nullptr)
        return;
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%d\n", threads_made.load());
    if (length > 0)
        (void)!write(descriptor, text, static_cast<size_t>(length));
    close(descriptor);
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto host_create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const int result = host_create(thread, attributes, start, argument);
    if (result == 0)
        ++threads_made;
    return result;
}
