// A limit on the address space or the data segment, as getrlimit gives it.
#include "platform/memory_limit.h"

#include <initializer_list>
#include <sys/resource.h>

bool memory_is_limited()
{
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit {};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            return true;
    }
    return false;
}
