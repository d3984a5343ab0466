/* What this host can do for the very output of `xfertime -s '*.*'` over one
 * directory: one directory read, the names sorted by their bytes, one fstatat
 * per name, localtime_r, the 8 + 3 fields in capitals, the Xmodem estimate at
 * 1200 baud, the totals, all through one large buffer written in blocks. The
 * lines are formatted by hand, not by printf, as a program tuned for this one
 * output would. The benchmark checks that its output equals the program's byte
 * for byte.
 *
 *   reference [DIRECTORY]      one thread
 *   reference -j [DIRECTORY]   the status calls spread over the cores the
 *                              process may use; nothing else differs
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

struct entry {
    const char *name;
    int found;
    mode_t mode;
    int64_t size;
    time_t changed;
};

struct names {
    struct entry *entries;
    size_t count;
    int descriptor;
};

static int compare_names(const void *a, const void *b)
{
    return strcmp(((const struct entry *)a)->name, ((const struct entry *)b)->name);
}

static int read_names(const char *path, struct names *names, DIR **opened)
{
    DIR *directory = opendir(path);
    if (directory == NULL)
        return 1;
    size_t capacity = 1024;
    names->entries = malloc(capacity * sizeof *names->entries);
    names->count = 0;
    const struct dirent *entry;
    while ((entry = readdir(directory)) != NULL) {
        if (entry->d_name[0] == '.')
            continue;
        if (names->count == capacity) {
            capacity *= 2;
            names->entries = realloc(names->entries, capacity * sizeof *names->entries);
        }
        names->entries[names->count++].name = strdup(entry->d_name);
    }
    qsort(names->entries, names->count, sizeof *names->entries, compare_names);
    names->descriptor = dirfd(directory);
    *opened = directory;
    return 0;
}

static void status_of(struct names *names, size_t first, size_t end)
{
    for (size_t i = first; i < end; ++i) {
        struct entry *e = &names->entries[i];
        struct stat st;
        e->found = fstatat(names->descriptor, e->name, &st, 0) == 0;
        if (e->found) {
            e->mode = st.st_mode;
            e->size = st.st_size;
            e->changed = st.st_mtime;
        }
    }
}

struct slice {
    struct names *names;
    size_t first, end;
};

static void *status_of_slice(void *argument)
{
    struct slice *slice = argument;
    status_of(slice->names, slice->first, slice->end);
    return NULL;
}

static void status_on_all_cores(struct names *names)
{
    cpu_set_t allowed;
    int threads = 1;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        threads = CPU_COUNT(&allowed);
    if (threads < 1)
        threads = 1;
    pthread_t *ids = calloc((size_t)threads, sizeof *ids);
    struct slice *slices = calloc((size_t)threads, sizeof *slices);
    const size_t per_thread = (names->count + (size_t)threads - 1) / (size_t)threads;
    for (int t = 0; t < threads; ++t) {
        size_t first = (size_t)t * per_thread;
        size_t end = first + per_thread;
        if (first > names->count)
            first = names->count;
        if (end > names->count)
            end = names->count;
        slices[t] = (struct slice){names, first, end};
    }
    for (int t = 1; t < threads; ++t) {
        if (pthread_create(&ids[t], NULL, status_of_slice, &slices[t]) != 0) {
            ids[t] = 0;
            status_of_slice(&slices[t]);
        }
    }
    status_of_slice(&slices[0]);
    for (int t = 1; t < threads; ++t) {
        if (ids[t] != 0)
            pthread_join(ids[t], NULL);
    }
    free(slices);
    free(ids);
}

/* --- the output ------------------------------------------------------------ */

enum { buffer_size = 1 << 20 };
static char buffer[buffer_size];
static size_t used;

static void flush_buffer(void)
{
    size_t done = 0;
    while (done < used) {
        const ssize_t written = write(STDOUT_FILENO, buffer + done, used - done);
        if (written <= 0)
            exit(1);
        done += (size_t)written;
    }
    used = 0;
}

static void put(const char *text, size_t length)
{
    if (used + length > buffer_size)
        flush_buffer();
    memcpy(buffer + used, text, length);
    used += length;
}

static void put_field(const char *text, size_t length, size_t width)
{
    char field[16];
    memset(field, ' ', width);
    for (size_t i = 0; i < length && i < width; ++i) {
        const char c = text[i];
        field[i] = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
    }
    put(field, width);
}

/* printf's "%W.Dlld" for the values a listing line holds (none is negative but
 * the size, which a file system never reports so), written at `p`. */
static char *put_decimal(char *p, int64_t value, int width, int digits)
{
    char text[24];
    int length = 0;
    uint64_t magnitude = value < 0 ? 0 - (uint64_t)value : (uint64_t)value;
    do {
        text[length++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (length < digits)
        text[length++] = '0';
    if (value < 0)
        text[length++] = '-';
    while (width-- > length)
        *p++ = ' ';
    while (length > 0)
        *p++ = text[--length];
    return p;
}

static int64_t saturating_add(int64_t total, int64_t amount)
{
    return amount > INT64_MAX - total ? INT64_MAX : total + amount;
}

__extension__ typedef __int128 wide_integer;

static int64_t xmodem_seconds_at_1200(int64_t size)
{
    wide_integer s = size;
    if (size < 1048576) {
        s = s * 560 / 128 * 300 / 1200;
    } else {
        s = s / 128 * 560 / 1200 * 300;
    }
    return (int64_t)(s / 100);
}

static void print_listing(const struct names *names)
{
    int64_t count = 0, bytes = 0, minutes = 0, seconds = 0;
    char line[256];
    for (size_t i = 0; i < names->count; ++i) {
        const struct entry *e = &names->entries[i];
        if (!e->found || !S_ISREG(e->mode))
            continue;
        const char *name = e->name;
        const size_t length = strlen(name);
        const char *first_dot = strchr(name, '.');
        const char *last_dot = strrchr(name, '.');
        put_field(name, first_dot != NULL ? (size_t)(first_dot - name) : length, 8);
        put(" ", 1);
        if (last_dot == NULL)
            put_field("", 0, 3);
        else
            put_field(last_dot + 1, length - (size_t)(last_dot + 1 - name), 3);
        struct tm changed;
        localtime_r(&e->changed, &changed);
        const int hour = changed.tm_hour % 12 == 0 ? 12 : changed.tm_hour % 12;
        const int64_t t = xmodem_seconds_at_1200(e->size) + 1;
        char *p = line;
        *p++ = ' ';
        p = put_decimal(p, e->size, 8, 1);
        *p++ = ' ';
        *p++ = ' ';
        p = put_decimal(p, changed.tm_mon + 1, 2, 1);
        *p++ = '-';
        p = put_decimal(p, changed.tm_mday, 2, 2);
        *p++ = '-';
        p = put_decimal(p, ((1900 + changed.tm_year) % 100 + 100) % 100, 2, 2);
        *p++ = ' ';
        *p++ = ' ';
        p = put_decimal(p, hour, 2, 1);
        *p++ = ':';
        p = put_decimal(p, changed.tm_min, 2, 2);
        *p++ = changed.tm_hour < 12 ? 'a' : 'p';
        memcpy(p, "   ", 3);
        p = put_decimal(p + 3, t / 60, 3, 1);
        memcpy(p, " minutes, ", 10);
        p = put_decimal(p + 10, t % 60, 2, 1);
        memcpy(p, " seconds.\n", 10);
        p += 10;
        put(line, (size_t)(p - line));
        count = saturating_add(count, 1);
        bytes = saturating_add(bytes, e->size);
        minutes = saturating_add(minutes, t / 60);
        seconds = saturating_add(seconds, t % 60);
    }
    minutes = saturating_add(minutes, seconds / 60);
    seconds %= 60;
    int n = snprintf(line, sizeof line, "--- Total of %lld files, %lld bytes.\n--- Xmodem transmit time (1200 baud) is: ",
                     (long long)count, (long long)bytes);
    put(line, (size_t)n);
    if (minutes <= 60)
        n = snprintf(line, sizeof line, "%lld minutes, %lld seconds.\n", (long long)minutes, (long long)seconds);
    else
        n = snprintf(line, sizeof line, "%lld hours, %lld minutes, %lld seconds.\n", (long long)(minutes / 60),
                     (long long)(minutes % 60), (long long)seconds);
    put(line, (size_t)n);
    flush_buffer();
}

int main(int argc, char **argv)
{
    int all_cores = 0;
    int next = 1;
    if (next < argc && strcmp(argv[next], "-j") == 0) {
        all_cores = 1;
        ++next;
    }
    const char *path = next < argc ? argv[next] : ".";
    struct names names;
    DIR *directory = NULL;
    if (read_names(path, &names, &directory) != 0)
        return 1;
    if (all_cores)
        status_on_all_cores(&names);
    else
        status_of(&names, 0, names.count);
    print_listing(&names);
    closedir(directory);
    return 0;
}
