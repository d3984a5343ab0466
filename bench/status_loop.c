/* The least time a set of status calls can take when they are made at once: the
 * names are shared out among threads that each take the next name and call
 * fstatat on it, until none is left. Nothing is printed. Over a file system
 * whose every call waits, the benchmark measures the program against it.
 *
 *   status_loop THREADS -d [DIRECTORY]   the names of DIRECTORY (default "."),
 *                                        read first, as a listing must
 *   status_loop THREADS NAME...          the names given, found or not
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

struct work {
    char **names;
    size_t count;
    atomic_size_t next;
    int directory;
};

static void *status_worker(void *argument)
{
    struct work *work = argument;
    for (;;) {
        const size_t index = atomic_fetch_add(&work->next, 1);
        if (index >= work->count)
            return NULL;
        struct stat status;
        fstatat(work->directory, work->names[index], &status, 0);
    }
}

/* The names of `path` but "." and "..", in the directory's order. */
static char **read_names(const char *path, size_t *count)
{
    DIR *directory = opendir(path);
    if (directory == NULL)
        return NULL;
    size_t capacity = 1024;
    char **names = malloc(capacity * sizeof *names);
    *count = 0;
    const struct dirent *entry;
    while ((entry = readdir(directory)) != NULL) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        if (*count == capacity) {
            capacity *= 2;
            names = realloc(names, capacity * sizeof *names);
        }
        names[(*count)++] = strdup(entry->d_name);
    }
    closedir(directory);
    return names;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fputs("usage: status_loop THREADS -d [DIRECTORY] | status_loop THREADS NAME...\n", stderr);
        return 2;
    }
    const int threads = atoi(argv[1]);
    struct work work = {.directory = AT_FDCWD};
    atomic_init(&work.next, 0);
    if (strcmp(argv[2], "-d") == 0) {
        const char *path = argc > 3 ? argv[3] : ".";
        work.names = read_names(path, &work.count);
        if (work.names == NULL) {
            perror(path);
            return 1;
        }
        work.directory = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
        work.names = argv + 2;
        work.count = (size_t)(argc - 2);
    }
    pthread_t *ids = calloc((size_t)(threads > 1 ? threads : 1), sizeof *ids);
    for (int t = 1; t < threads; ++t) {
        if (pthread_create(&ids[t], NULL, status_worker, &work) != 0)
            ids[t] = 0;
    }
    status_worker(&work);
    for (int t = 1; t < threads; ++t) {
        if (ids[t] != 0)
            pthread_join(ids[t], NULL);
    }
    return 0;
}
