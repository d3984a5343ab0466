/* The least the kernel's own work for a listing can take: the directory read
 * with getdents64 on one thread, and one statx per name on every core the
 * process may use, made while the read goes on. Nothing is sorted, formatted or
 * printed. The benchmark measures the program against it as the kernel floor
 * (bench/floor.c, one thread that also formats and prints, is the listing floor).
 *
 *   kernel_floor [DIRECTORY]   reads DIRECTORY (default "."); the exit status
 *                              is 0, or 1 when it cannot be opened
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* One getdents64 block, as the kernel filled it: its records are never reused,
 * so that a worker makes the block's statx calls while the reader reads on. */
struct block {
    char *records;
    long filled;
};

struct pipeline {
    pthread_mutex_t lock;
    pthread_cond_t published_more; /* a block was published, or the read ended */
    struct block *blocks;
    size_t capacity, published, taken;
    int read_ended;
    int descriptor;
};

static void status_of_block(int descriptor, const struct block *block)
{
    for (long at = 0; at < block->filled; at += ((struct dirent64 *)(block->records + at))->d_reclen) {
        const char *name = ((struct dirent64 *)(block->records + at))->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        struct statx status;
        statx(descriptor, name, AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME, &status);
    }
}

/* Takes published blocks until the read has ended and none is left. */
static void *status_worker(void *argument)
{
    struct pipeline *pipeline = argument;
    pthread_mutex_lock(&pipeline->lock);
    for (;;) {
        while (pipeline->taken == pipeline->published && !pipeline->read_ended)
            pthread_cond_wait(&pipeline->published_more, &pipeline->lock);
        if (pipeline->taken == pipeline->published)
            break;
        const struct block block = pipeline->blocks[pipeline->taken++];
        pthread_mutex_unlock(&pipeline->lock);
        status_of_block(pipeline->descriptor, &block);
        pthread_mutex_lock(&pipeline->lock);
    }
    pthread_mutex_unlock(&pipeline->lock);
    return NULL;
}

static int usable_cores(void)
{
    cpu_set_t allowed;
    int cores = 1;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        cores = CPU_COUNT(&allowed);
    return cores < 1 ? 1 : cores;
}

int main(int argc, char **argv)
{
    enum { block_size = 32768, most_threads = 1024 };
    const int descriptor = open(argc > 1 ? argv[1] : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return 1;
    struct pipeline pipeline = {.capacity = 64, .descriptor = descriptor};
    pthread_mutex_init(&pipeline.lock, NULL);
    pthread_cond_init(&pipeline.published_more, NULL);
    pipeline.blocks = malloc(pipeline.capacity * sizeof *pipeline.blocks);
    int most_workers = usable_cores() - 1;
    if (most_workers > most_threads)
        most_workers = most_threads;
    pthread_t workers[most_threads];
    int started = 0;
    /* One more worker with each block, until every core but the reader's has one. */
    for (;;) {
        char *records = malloc(block_size);
        const long filled = getdents64(descriptor, records, block_size);
        if (filled <= 0) {
            free(records);
            break;
        }
        pthread_mutex_lock(&pipeline.lock);
        if (pipeline.published == pipeline.capacity) {
            pipeline.capacity *= 2;
            pipeline.blocks = realloc(pipeline.blocks, pipeline.capacity * sizeof *pipeline.blocks);
        }
        pipeline.blocks[pipeline.published++] = (struct block){records, filled};
        pthread_cond_signal(&pipeline.published_more);
        pthread_mutex_unlock(&pipeline.lock);
        if (started < most_workers && pthread_create(&workers[started], NULL, status_worker, &pipeline) == 0)
            ++started;
    }
    pthread_mutex_lock(&pipeline.lock);
    pipeline.read_ended = 1;
    pthread_cond_broadcast(&pipeline.published_more);
    pthread_mutex_unlock(&pipeline.lock);
    status_worker(&pipeline);
    for (int w = 0; w < started; ++w)
        pthread_join(workers[w], NULL);
    close(descriptor);
    return 0;
}
