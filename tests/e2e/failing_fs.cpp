// A file system for the tests that fails as a bad disk or a locked directory
// does, at the kernel's level: one directory of empty files F01, F02, ...
// changed on 1 June 2024 at 08:00 UTC, listed in name order, whose read fails
// with EIO after a chosen number of files, and whose status requests fail with
// EIO or EACCES for chosen names.
//
//   failing_fs COUNT READ_FAILS_AFTER EIO_NAMES EACCES_NAMES MOUNTPOINT [FUSE OPTION...]
//
// READ_FAILS_AFTER is -1 for a read that never fails; the name lists are
// separated by commas, "-" for none. Runs until it is sent SIGTERM or the mount
// point is unmounted. The kernel is told to keep nothing cached.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Failures {
    int count = 0;
    long read_fails_after = -1;
    std::vector<std::string> eio;
    std::vector<std::string> eacces;
};

Failures failures;

std::vector<std::string> names_in(const char* list)
{
    std::vector<std::string> names;
    std::string name;
    for (const char* c = list;; ++c) {
        if (*c == ',' || *c == '\0') {
            if (!name.empty() && name != "-")
                names.push_back(name);
            name.clear();
            if (*c == '\0')
                return names;
        } else {
            name += *c;
        }
    }
}

bool holds(const std::vector<std::string>& names, const char* name)
{
    for (const std::string& listed : names) {
        if (listed == name)
            return true;
    }
    return false;
}

std::string file_name(int number)
{
    char name[16];
    std::snprintf(name, sizeof name, "F%02d", number);
    return name;
}

void* start(fuse_conn_info* connection, fuse_config* config)
{
    connection->want &= ~FUSE_CAP_READDIRPLUS;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    return nullptr;
}

int get_status(const char* path, struct stat* status, fuse_file_info* /*file*/)
{
    std::memset(status, 0, sizeof *status);
    if (std::strcmp(path, "/") == 0) {
        status->st_mode = S_IFDIR | 0755;
        status->st_nlink = 2;
        return 0;
    }
    const char* name = path + 1;
    if (holds(failures.eio, name))
        return -EIO;
    if (holds(failures.eacces, name))
        return -EACCES;
    for (int number = 1; number <= failures.count; ++number) {
        if (file_name(number) == name) {
            status->st_mode = S_IFREG | 0644;
            status->st_nlink = 1;
            status->st_mtim.tv_sec = 1717228800;
            status->st_ctim.tv_sec = 1717228800;
            return 0;
        }
    }
    return -ENOENT;
}

// Entry `offset` is ".", then "..", then the files; each is given the offset
// of the next, so that a read that fails after some files has returned them
// first, in a read of its own.
int read_directory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, fuse_file_info* /*file*/,
                   fuse_readdir_flags /*flags*/)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOTDIR;
    const long entries = 2L + failures.count;
    const long fails_at = failures.read_fails_after < 0 ? entries : 2 + failures.read_fails_after;
    if (offset >= fails_at && offset < entries)
        return -EIO;
    for (long at = offset; at < entries && at < fails_at; ++at) {
        struct stat kind {};
        kind.st_mode = at < 2 ? S_IFDIR : S_IFREG;
        const std::string name = at == 0 ? "." : at == 1 ? ".." : file_name(static_cast<int>(at - 1));
        if (fill(buffer, name.c_str(), &kind, at + 1, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fputs("usage: failing_fs COUNT READ_FAILS_AFTER EIO_NAMES EACCES_NAMES MOUNTPOINT [FUSE OPTION...]\n",
                   stderr);
        return 2;
    }
    failures.count = std::atoi(argv[1]);
    failures.read_fails_after = std::atol(argv[2]);
    failures.eio = names_in(argv[3]);
    failures.eacces = names_in(argv[4]);
    fuse_operations operations {};
    operations.init = start;
    operations.getattr = get_status;
    operations.readdir = read_directory;
    argv[4] = argv[0];
    return fuse_main(argc - 4, argv + 4, &operations, nullptr);
}
