// Loaded ahead of the C library into the program under test: every directory it
// opens meets a host that has no memory left for the read's buffer.
#include <cerrno>
#include <dirent.h>

extern "C" DIR* opendir(const char* /*name*/)
{
    errno = ENOMEM;
    return nullptr;
}
