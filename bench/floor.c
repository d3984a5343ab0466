/* The least a directory listing can cost on this host: one directory read, one
 * status query and one local-time conversion per entry, one printed line each,
 * through stdio's buffering. The benchmark measures the program against it.
 *
 *   floor [DIRECTORY]   lists DIRECTORY (default ".")
 *   floor -n COUNT      prints COUNT formatted lines and touches no file
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

static int print_lines(long long count)
{
    for (long long i = 0; i < count; ++i)
        printf("File size %8lld, %3lld minutes, %2lld seconds.\n", i, i / 60, i % 60);
    return fflush(stdout) == 0 ? 0 : 1;
}

static int list_directory(const char *path)
{
    DIR *directory = opendir(path);
    if (directory == NULL)
        return 1;
    const int descriptor = dirfd(directory);
    const struct dirent *entry;
    while ((entry = readdir(directory)) != NULL) {
        const char *name = entry->d_name;
        if (name[0] == '.')
            continue;
        struct stat st;
        if (fstatat(descriptor, name, &st, 0) != 0)
            continue;
        struct tm changed;
        localtime_r(&st.st_mtime, &changed);
        printf("%-12s %10lld %02d-%02d-%02d %02d:%02d\n", name, (long long)st.st_size, changed.tm_mon + 1,
               changed.tm_mday, changed.tm_year % 100, changed.tm_hour, changed.tm_min);
    }
    closedir(directory);
    return fflush(stdout) == 0 ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc == 3 && strcmp(argv[1], "-n") == 0)
        return print_lines(strtoll(argv[2], NULL, 10));
    return list_directory(argc > 1 ? argv[1] : ".");
}
