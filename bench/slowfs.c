/* A slow file system for the benchmark: it shows one directory's entries under
 * a mount point and waits a fixed time in every lookup and every status request
 * before it answers, as a file system over a network would. The kernel is told
 * to keep no entry, attribute or missing name cached, so every status call made
 * under the mount point pays the wait (a lookup and a status request each), and
 * the requests are served on many threads, so calls made at once wait at once.
 * It lists and describes entries only: nothing can be read, written or changed.
 *
 *   slowfs SOURCE DELAY_MICROSECONDS MOUNTPOINT [FUSE OPTION...]
 *
 * Runs until the mount point is unmounted (fusermount3 -u) or it is sent
 * SIGTERM, and unmounts on its way out. Built by bench/run.sh where libfuse3 is
 * installed.
 */
#define _GNU_SOURCE
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

struct slow_source {
    int directory;
    struct timespec delay;
};

static struct slow_source *source_of_request(void)
{
    return fuse_get_context()->private_data;
}

/* The path below the source directory; FUSE paths begin with '/'. */
static const char *relative_path(const char *path)
{
    return path[1] == '\0' ? "." : path + 1;
}

static void *slow_init(struct fuse_conn_info *connection, struct fuse_config *config)
{
    (void)connection;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    return source_of_request();
}

/* Every lookup, found or not, comes here as well as every status request. */
static int slow_getattr(const char *path, struct stat *status, struct fuse_file_info *file)
{
    (void)file;
    struct slow_source *source = source_of_request();
    clock_nanosleep(CLOCK_MONOTONIC, 0, &source->delay, NULL);
    if (fstatat(source->directory, relative_path(path), status, AT_SYMLINK_NOFOLLOW) != 0)
        return -errno;
    return 0;
}

static int slow_readdir(const char *path, void *buffer, fuse_fill_dir_t fill, off_t offset,
                        struct fuse_file_info *file, enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)file;
    (void)flags;
    struct slow_source *source = source_of_request();
    const int descriptor = openat(source->directory, relative_path(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return -errno;
    DIR *directory = fdopendir(descriptor);
    if (directory == NULL) {
        const int error = errno;
        close(descriptor);
        return -error;
    }
    const struct dirent *entry;
    while ((entry = readdir(directory)) != NULL) {
        struct stat kind = {.st_ino = entry->d_ino, .st_mode = (mode_t)DTTOIF(entry->d_type)};
        if (fill(buffer, entry->d_name, &kind, 0, 0) != 0)
            break;
    }
    closedir(directory);
    return 0;
}

static const struct fuse_operations slow_operations = {
    .init = slow_init,
    .getattr = slow_getattr,
    .readdir = slow_readdir,
};

int main(int argc, char **argv)
{
    if (argc < 4) {
        fputs("usage: slowfs SOURCE DELAY_MICROSECONDS MOUNTPOINT [FUSE OPTION...]\n", stderr);
        return 2;
    }
    static struct slow_source source;
    source.directory = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (source.directory < 0) {
        perror(argv[1]);
        return 2;
    }
    const long delay = strtol(argv[2], NULL, 10);
    source.delay = (struct timespec){delay / 1000000, delay % 1000000 * 1000};
    /* The request threads inherit this; the kernel's default slack would add
     * some 50 microseconds to every wait. */
    prctl(PR_SET_TIMERSLACK, 1UL);
    argv[2] = argv[0];
    return fuse_main(argc - 2, argv + 2, &slow_operations, &source);
}
