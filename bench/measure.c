/* Runs one command with standard input and output on /dev/null and prints
 * "SECONDS PEAK_KIB STATUS": the wall time from start to end, the peak resident
 * memory that wait4 reports (the largest of the command and the children it
 * waited for) and its exit status. The benchmark starts every command through
 * this small program because a child forked from a large interpreter would be
 * charged the interpreter's memory as its own peak.
 *
 *   measure PROGRAM [ARGUMENT...]
 *   measure -k KEYS PROGRAM [ARGUMENT...]   standard input is a pipe that holds
 *                                           KEYS key bytes, then its end
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* A pipe whose reading end holds `keys` bytes and then reports its end; -1 on failure. */
static int key_stream(long keys)
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    if (keys > 4096)
        fcntl(ends[1], F_SETPIPE_SZ, (int)keys);
    char block[4096];
    memset(block, 'y', sizeof block);
    while (keys > 0) {
        const size_t part = keys < (long)sizeof block ? (size_t)keys : sizeof block;
        if (write(ends[1], block, part) != (ssize_t)part)
            return -1;
        keys -= (long)part;
    }
    close(ends[1]);
    return ends[0];
}

int main(int argc, char **argv)
{
    long keys = -1;
    if (argc >= 3 && strcmp(argv[1], "-k") == 0) {
        keys = strtol(argv[2], NULL, 10);
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        fputs("usage: measure [-k KEYS] PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const int null_device = open("/dev/null", O_RDWR);
    if (null_device < 0) {
        perror("measure: /dev/null");
        return 2;
    }
    const int input = keys >= 0 ? key_stream(keys) : null_device;
    if (input < 0) {
        perror("measure: key stream");
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child < 0) {
        perror("measure: fork");
        return 2;
    }
    if (child == 0) {
        dup2(input, STDIN_FILENO);
        dup2(null_device, STDOUT_FILENO);
        close(null_device);
        execvp(argv[1], argv + 1);
        perror("measure: exec");
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) < 0) {
        perror("measure: wait4");
        return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double seconds = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
    const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    printf("%.6f %ld %d\n", seconds, usage.ru_maxrss, exit_status);
    return 0;
}
