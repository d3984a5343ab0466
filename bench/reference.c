/* What this host can do for the very output of `xfertime -s '*.*'` over one
 * directory: one directory read, the names sorted by their bytes, one fstatat
 * per name, localtime_r, the 8 + 3 fields in capitals, the Xmodem estimate at
 * 1200 baud, the totals, all through one large buffer written in blocks. The
 * lines are formatted by hand, not by printf, as a program tuned for this one
 * output would. The benchmark checks that its output equals the program's byte
 * for byte.
 *
 *   reference [DIRECTORY]      one thread: read, sort, status calls, print
 *   reference -j [DIRECTORY]   the status calls of the names already read run
 *                              on every core the process may use while the
 *                              directory is still being read; then the names
 *                              are sorted by a radix pass and printed
 */
#define _GNU_SOURCE
/* Files of 2 GiB and more and times past 2038 on 32-bit hosts too. */
#define _FILE_OFFSET_BITS 64
#define _TIME_BITS 64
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

/* --- all cores: status calls while the directory is read ------------------- */

/* The names of one directory read, pointing into the records the kernel filled,
 * which are never reused: a worker makes their status calls while the main
 * thread reads on. */
struct batch {
    struct entry *entries;
    size_t count;
};

struct pipeline {
    pthread_mutex_t lock;
    pthread_cond_t published_more; /* a batch was published, or the read ended */
    pthread_cond_t all_finished;
    struct batch *batches;
    size_t capacity, published, taken, finished;
    int read_ended;
    int descriptor;
    const char *first_name;
    size_t common; /* bytes every name read so far begins with, as the first does */
};

/* Takes published batches until the read has ended and none is left. */
static void *status_worker(void *argument)
{
    struct pipeline *pipeline = argument;
    pthread_mutex_lock(&pipeline->lock);
    for (;;) {
        while (pipeline->taken == pipeline->published && !pipeline->read_ended)
            pthread_cond_wait(&pipeline->published_more, &pipeline->lock);
        if (pipeline->taken == pipeline->published)
            break;
        struct batch batch = pipeline->batches[pipeline->taken++];
        pthread_mutex_unlock(&pipeline->lock);
        struct names view = {batch.entries, batch.count, pipeline->descriptor};
        status_of(&view, 0, batch.count);
        pthread_mutex_lock(&pipeline->lock);
        if (++pipeline->finished == pipeline->published && pipeline->read_ended)
            pthread_cond_broadcast(&pipeline->all_finished);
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

/* Reads the directory in blocks of records and publishes each block's names as
 * a batch, starting one more worker with each batch until every core but the
 * reader's has one; then helps with what is left and waits for the rest. */
static int read_and_status_on_all_cores(const char *path, struct pipeline *pipeline)
{
    enum { block_size = 32768 };
    const int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return 1;
    pthread_mutex_init(&pipeline->lock, NULL);
    pthread_cond_init(&pipeline->published_more, NULL);
    pthread_cond_init(&pipeline->all_finished, NULL);
    pipeline->capacity = 64;
    pipeline->batches = malloc(pipeline->capacity * sizeof *pipeline->batches);
    pipeline->published = pipeline->taken = pipeline->finished = 0;
    pipeline->read_ended = 0;
    pipeline->descriptor = descriptor;
    pipeline->first_name = NULL;
    pipeline->common = 0;
    const int most_workers = usable_cores() - 1;
    int workers = 0;
    for (;;) {
        char *records = malloc(block_size);
        const ssize_t filled = getdents64(descriptor, records, block_size);
        if (filled <= 0) {
            free(records);
            break;
        }
        size_t count = 0;
        for (ssize_t at = 0; at < filled; at += ((struct dirent64 *)(records + at))->d_reclen)
            ++count;
        struct batch batch = {malloc(count * sizeof *batch.entries), 0};
        for (ssize_t at = 0; at < filled; at += ((struct dirent64 *)(records + at))->d_reclen) {
            const char *name = ((struct dirent64 *)(records + at))->d_name;
            if (name[0] == '.')
                continue;
            batch.entries[batch.count++].name = name;
            if (pipeline->first_name == NULL) {
                pipeline->first_name = name;
                pipeline->common = strlen(name);
            }
            size_t k = 0;
            while (k < pipeline->common && name[k] == pipeline->first_name[k])
                ++k;
            pipeline->common = k;
        }
        if (batch.count == 0) {
            free(batch.entries);
            free(records);
            continue;
        }
        pthread_mutex_lock(&pipeline->lock);
        if (pipeline->published == pipeline->capacity) {
            pipeline->capacity *= 2;
            pipeline->batches = realloc(pipeline->batches, pipeline->capacity * sizeof *pipeline->batches);
        }
        pipeline->batches[pipeline->published++] = batch;
        pthread_cond_signal(&pipeline->published_more);
        pthread_mutex_unlock(&pipeline->lock);
        if (workers < most_workers) {
            pthread_t id;
            if (pthread_create(&id, NULL, status_worker, pipeline) == 0) {
                pthread_detach(id);
                ++workers;
            }
        }
    }
    pthread_mutex_lock(&pipeline->lock);
    pipeline->read_ended = 1;
    pthread_cond_broadcast(&pipeline->published_more);
    pthread_mutex_unlock(&pipeline->lock);
    status_worker(pipeline);
    pthread_mutex_lock(&pipeline->lock);
    while (pipeline->finished != pipeline->published)
        pthread_cond_wait(&pipeline->all_finished, &pipeline->lock);
    pthread_mutex_unlock(&pipeline->lock);
    return 0;
}

struct keyed_entry {
    uint64_t key; /* the eight bytes after the names' common beginning, big-endian */
    struct entry *entry;
};

/* Where the names' bytes after the key begin, for qsort's comparison. */
static size_t tail_offset;

/* Only for equal keys, which two different names share only when both go on
 * past the key. */
static int compare_keyed_tails(const void *a, const void *b)
{
    return strcmp(((const struct keyed_entry *)a)->entry->name + tail_offset,
                  ((const struct keyed_entry *)b)->entry->name + tail_offset);
}

/* The batches' entries in the order of their names' bytes: a least-significant-
 * byte radix pass over the eight bytes after the common beginning (skipping the
 * bytes every key shares), then equal keys ordered by the rest of their names. */
static const struct entry **sort_batches(const struct pipeline *pipeline, size_t *count)
{
    size_t total = 0;
    for (size_t b = 0; b < pipeline->published; ++b)
        total += pipeline->batches[b].count;
    *count = total;
    if (total == 0)
        return NULL;
    struct keyed_entry *keyed = malloc(total * sizeof *keyed);
    struct keyed_entry *spare = malloc(total * sizeof *spare);
    size_t counts[8][256];
    memset(counts, 0, sizeof counts);
    const size_t common = pipeline->common;
    size_t n = 0;
    for (size_t b = 0; b < pipeline->published; ++b) {
        const struct batch *batch = &pipeline->batches[b];
        for (size_t i = 0; i < batch->count; ++i) {
            const unsigned char *tail = (const unsigned char *)batch->entries[i].name + common;
            uint64_t key = 0;
            int k = 0;
            for (; k < 8 && tail[k] != 0; ++k)
                key = key << 8 | tail[k];
            key <<= 8 * (8 - k);
            for (int digit = 0; digit < 8; ++digit)
                ++counts[digit][(key >> (8 * digit)) & 0xff];
            keyed[n++] = (struct keyed_entry){key, &batch->entries[i]};
        }
    }
    for (int digit = 0; digit < 8; ++digit) {
        if (counts[digit][(keyed[0].key >> (8 * digit)) & 0xff] == total)
            continue;
        size_t start[256], sum = 0;
        for (int v = 0; v < 256; ++v) {
            start[v] = sum;
            sum += counts[digit][v];
        }
        for (size_t i = 0; i < total; ++i)
            spare[start[(keyed[i].key >> (8 * digit)) & 0xff]++] = keyed[i];
        struct keyed_entry *swap = keyed;
        keyed = spare;
        spare = swap;
    }
    tail_offset = common + 8;
    for (size_t i = 0; i < total;) {
        size_t end = i + 1;
        while (end < total && keyed[end].key == keyed[i].key)
            ++end;
        if (end - i > 1)
            qsort(keyed + i, end - i, sizeof *keyed, compare_keyed_tails);
        i = end;
    }
    const struct entry **order = malloc(total * sizeof *order);
    for (size_t i = 0; i < total; ++i)
        order[i] = keyed[i].entry;
    free(keyed);
    free(spare);
    return order;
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

/* The program's Xmodem estimate at 1200 baud, in 64-bit steps that cannot
 * overflow: below 2^20 bytes s * 560 / 128 * 300 / 1200 / 100 (every product
 * under 2^33); from 2^20 on s / 128 * 560 / 1200 * 300 / 100, where
 * floor(a * 560 / 1200) is floor(a * 7 / 15) and b * 300 / 100 is 3 * b exactly,
 * so no product passes 2^59. */
static int64_t xmodem_seconds_at_1200(int64_t size)
{
    if (size < 1048576)
        return size * 560 / 128 * 300 / 1200 / 100;
    return size / 128 * 7 / 15 * 3;
}

/* --- local times by hour ------------------------------------------------------ */

/* The all-cores mode's local times: the UTC offset of each hour applied by
 * arithmetic where the hour holds no change of offset and no leap second. */

/* The calendar fields of `local` seconds counted from 1970 in local time, by
 * the proleptic Gregorian calendar (days to civil date after Hinnant). */
static void civil_fields(int64_t local, struct tm *fields)
{
    int64_t days = local / 86400, second_of_day = local % 86400;
    if (second_of_day < 0) {
        second_of_day += 86400;
        --days;
    }
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t day_of_era = z - era * 146097;
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t shifted_month = (5 * day_of_year + 2) / 153;
    const int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    fields->tm_year = (int)(year_of_era + era * 400 + (month <= 2) - 1900);
    fields->tm_mon = (int)month - 1;
    fields->tm_mday = (int)(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    fields->tm_hour = (int)(second_of_day / 3600);
    fields->tm_min = (int)(second_of_day % 3600 / 60);
    fields->tm_sec = (int)(second_of_day % 60);
}

/* Whether localtime_r at `moment` is plain arithmetic on its offset (no leap
 * second counted in), and that offset. */
static int offset_at(int64_t moment, long *offset)
{
    const time_t t = (time_t)moment;
    struct tm local, civil;
    if (localtime_r(&t, &local) == NULL)
        return 0;
    civil_fields(moment + local.tm_gmtoff, &civil);
    *offset = local.tm_gmtoff;
    return civil.tm_year == local.tm_year && civil.tm_mon == local.tm_mon && civil.tm_mday == local.tm_mday &&
           civil.tm_hour == local.tm_hour && civil.tm_min == local.tm_min && civil.tm_sec == local.tm_sec;
}

enum { cached_hours = 65536 };
static struct hour_start {
    int64_t hour;
    int plain; /* offset_at's answer */
    long offset;
    int known;
} hour_starts[cached_hours];

static const struct hour_start *start_of_hour(int64_t hour)
{
    struct hour_start *slot = &hour_starts[(uint64_t)hour % cached_hours];
    if (!slot->known || slot->hour != hour) {
        slot->hour = hour;
        slot->known = 1;
        slot->plain = offset_at(hour * 3600, &slot->offset);
    }
    return slot;
}

/* An hour whose start and the next hour's start have the same plain offset is
 * taken to hold no change; any other goes to localtime_r. */
static void local_fields_by_hour(time_t changed, struct tm *fields)
{
    const int64_t moment = changed;
    const int64_t hour = (moment >= 0 ? moment : moment - 3599) / 3600;
    const struct hour_start *start = start_of_hour(hour);
    const int plain = start->plain;
    const long offset = start->offset;
    const struct hour_start *next = start_of_hour(hour + 1);
    if (plain && next->plain && next->offset == offset)
        civil_fields(moment + offset, fields);
    else
        localtime_r(&changed, fields);
}

static void print_totals(int64_t count, int64_t bytes, int64_t minutes, int64_t seconds)
{
    char line[256];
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

/* The one-thread mode's lines. */
static void print_listing(const struct entry *const *order, size_t entries)
{
    int64_t count = 0, bytes = 0, minutes = 0, seconds = 0;
    char line[256];
    for (size_t i = 0; i < entries; ++i) {
        const struct entry *e = order[i];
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
    print_totals(count, bytes, minutes, seconds);
}

/* "%2d" (leading space) or "%02d" of a value from 0 to 99. */
static char *put_two_digits(char *p, int value, char leading)
{
    p[0] = value < 10 ? leading : (char)('0' + value / 10);
    p[1] = (char)('0' + value % 10);
    return p + 2;
}

/* The 8 or 3 characters of a name's field, in capitals, space-filled. */
static char *put_capitals(char *p, const char *text, size_t length, size_t width)
{
    memset(p, ' ', width);
    for (size_t i = 0; i < length && i < width; ++i) {
        const char c = text[i];
        p[i] = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
    }
    return p + width;
}

/* The all-cores mode's lines, the same bytes as print_listing's: each line is
 * composed in place in the output buffer in one pass over its name, and the
 * entries, which lie anywhere in memory, are fetched ahead. */
static void print_listing_tuned(const struct entry *const *order, size_t entries)
{
    enum { longest_line = 128 };
    int64_t count = 0, bytes = 0, minutes = 0, seconds = 0;
    for (size_t i = 0; i < entries; ++i) {
        if (i + 16 < entries)
            __builtin_prefetch(order[i + 16]);
        if (i + 8 < entries)
            __builtin_prefetch(order[i + 8]->name);
        const struct entry *e = order[i];
        if (!e->found || !S_ISREG(e->mode))
            continue;
        const char *name = e->name;
        size_t length = 0, first_dot = SIZE_MAX, last_dot = SIZE_MAX;
        for (; name[length] != '\0'; ++length) {
            if (name[length] == '.') {
                if (first_dot == SIZE_MAX)
                    first_dot = length;
                last_dot = length;
            }
        }
        if (used + longest_line > buffer_size)
            flush_buffer();
        char *p = buffer + used;
        p = put_capitals(p, name, first_dot != SIZE_MAX ? first_dot : length, 8);
        *p++ = ' ';
        if (last_dot == SIZE_MAX)
            p = put_capitals(p, "", 0, 3);
        else
            p = put_capitals(p, name + last_dot + 1, length - (last_dot + 1), 3);
        struct tm changed;
        local_fields_by_hour(e->changed, &changed);
        const int hour = changed.tm_hour % 12 == 0 ? 12 : changed.tm_hour % 12;
        const int64_t t = xmodem_seconds_at_1200(e->size) + 1;
        *p++ = ' ';
        p = put_decimal(p, e->size, 8, 1);
        *p++ = ' ';
        *p++ = ' ';
        p = put_two_digits(p, changed.tm_mon + 1, ' ');
        *p++ = '-';
        p = put_two_digits(p, changed.tm_mday, '0');
        *p++ = '-';
        p = put_two_digits(p, ((1900 + changed.tm_year) % 100 + 100) % 100, '0');
        *p++ = ' ';
        *p++ = ' ';
        p = put_two_digits(p, hour, ' ');
        *p++ = ':';
        p = put_two_digits(p, changed.tm_min, '0');
        *p++ = changed.tm_hour < 12 ? 'a' : 'p';
        memcpy(p, "   ", 3);
        p = put_decimal(p + 3, t / 60, 3, 1);
        memcpy(p, " minutes, ", 10);
        p = put_two_digits(p + 10, (int)(t % 60), ' ');
        memcpy(p, " seconds.\n", 10);
        p += 10;
        used = (size_t)(p - buffer);
        count = saturating_add(count, 1);
        bytes = saturating_add(bytes, e->size);
        minutes = saturating_add(minutes, t / 60);
        seconds = saturating_add(seconds, t % 60);
    }
    print_totals(count, bytes, minutes, seconds);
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
    if (all_cores) {
        /* Kept past main's return: the workers are detached, and one may still
         * be letting go of the lock as the process ends. */
        static struct pipeline pipeline;
        if (read_and_status_on_all_cores(path, &pipeline) != 0)
            return 1;
        size_t count = 0;
        const struct entry **order = sort_batches(&pipeline, &count);
        print_listing_tuned(order, count);
        return 0;
    }
    struct names names;
    DIR *directory = NULL;
    if (read_names(path, &names, &directory) != 0)
        return 1;
    status_of(&names, 0, names.count);
    const struct entry **order = malloc((names.count ? names.count : 1) * sizeof *order);
    for (size_t i = 0; i < names.count; ++i)
        order[i] = &names.entries[i];
    print_listing(order, names.count);
    closedir(directory);
    return 0;
}
