// Everything the program asks of the host: file status, directories, local time,
// keys, output, its own path and starting a program. Nothing outside this folder
// calls the operating system.
//
// Finding a name is split in two: what a DOS name, path or pattern means is
// decided by the plain rules of dos/dos.h (the components of a path, the
// spelling chosen among a directory's names, the trailing-dot reading); this
// layer only asks the host what they say to ask, reads directories and keeps
// those reads for the run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Last change of an entry in local time, as the host's time-zone setting gives it.
struct LocalTime {
    int year_since_1900 = 0;
    int month = 0; // 0 to 11
    int day = 1;
    int hour = 0; // 0 to 23
    int minute = 0;
    bool unconvertible = false; // the host could not express the time in local time
};

struct FileStatus {
    bool found = false;
    // Not found: 0 when the host has no such entry (ENOENT, ENOTDIR, a broken
    // or looping link, a name too long), otherwise the errno with which the
    // host refused to tell (EIO, EACCES, ...).
    int refused = 0;
    // For a refusal of a directory a DOS reading of the name had to read
    // rather than of the name's own status: that directory, as a HostRefusal
    // names it.
    std::string refused_directory;
    bool is_directory = false;
    int64_t size = 0;
    LocalTime changed;
};

enum class EntryKind : unsigned char { file, directory, other };

struct DirectoryEntry {
    std::string name; // exactly as the host stores it
    EntryKind kind = EntryKind::other; // after following symbolic links
    uint32_t read_position = 0;        // its place in the order the host returned the names
};

// Whether a pattern takes an entry when its name matches: files and
// directories, no name that begins with '.'.
inline bool pattern_takes(EntryKind kind, std::string_view name)
{
    return kind != EntryKind::other && !name.empty() && name[0] != '.';
}

// Where a pattern's match had its status asked while its directory was read
// (read_directory): `read` is 0 when it was not.
struct AskedAhead {
    uint32_t position = 0; // the name's read_position
    uint16_t read = 0;
};

// Status of the entry a command-line name stands for. The host is always asked
// for the name first, as a host path in the case it was typed; failing that the
// name is read as a DOS path (split_dos_path), each component spelled with
// choose_spelling against the directory's kept read, or, in a directory that can
// be searched but not read, asked for as spellings_to_try_unread says; after a
// key wait, failing that too, it is read so once more over the directories on
// its way read anew. Names holding '*' or '?' are never found. Symbolic links
// are followed. A reading the host refuses to answer ends the lookup with
// that refusal, and so does a DOS reading through a directory whose open
// (other than with EACCES) or read failed, when the component is not there by
// name: the refusal of that directory.
FileStatus query_file_status(const std::string& name);

// A name to look up and, once `answered`, what query_file_status gives for it.
struct StatusQuery {
    const std::string* name = nullptr;
    FileStatus status;
    bool answered = false;
    // The answer of the host call that asks for `name` as typed, when it was
    // asked ahead: the lookup takes it in place of that call.
    AskedAhead ahead;
};

// Answers the queries as query_file_status answers each when the names are
// asked one after another in this order; the lookups follow the same one order
// for each name, and only the host calls are made differently: the status calls
// of many names are made at once, on threads of this layer's own, which also
// take the local times of what they find and are never seen outside it; to the
// rest of the program the run stays one thread.
// Under a limit on the process's memory it makes no thread. Everything is asked
// before this returns. When memory runs short, the queries from some point on
// are left unanswered, to be asked one by one.
void query_file_statuses(const std::vector<StatusQuery*>& queries);

// query_file_statuses in two halves, so that the caller can work while the host
// is asked: start_file_statuses begins the lookups and may leave the first host
// calls running on the layer's threads; finish_file_statuses answers the
// queries as query_file_statuses would. Between the two the caller must not
// touch the queries or ask for any other status; every start is finished
// before the next one. Nothing is asked past a key wait that way: a caller that
// waits for a key starts no batch before it.
struct StatusRounds; // the layer's own
struct StatusesAhead {
    std::shared_ptr<StatusRounds> rounds;
};
void start_file_statuses(const std::vector<StatusQuery*>& queries, StatusesAhead& ahead);
void finish_file_statuses(StatusesAhead& ahead);

// How a directory part was found: as a host path the way it was typed, or read
// as a DOS path.
enum class PathReading : unsigned char { literal, dos };

// The entries of the directory a typed directory part names ("" for the working
// directory), found as query_file_status finds a path, sorted by their bytes.
// Returns nullptr when the directory cannot be found or opened; a read that
// failed part-way gives the entries read before the failure. A failure other
// than absence (ENOENT, ENOTDIR, ELOOP) is kept for take_directory_refusals,
// and so is that of a directory on the way of the part's DOS reading
// (query_file_status), for which nullptr is returned.
// A directory is read once and kept; it is read again only after a key wait, when a lookup
// misses in it or a spelling taken from it names nothing on the host any more,
// and then the list returned before is replaced.
// `host_directory` is set to the host path of the directory read ("" for the
// working directory). `refused` says whether the host refused to open or to
// read it (this time or before), which take_directory_refusals reports.
//
// With `ask`, when the directory is read now and is large, the status of each
// name that matches `ask->file_pattern` and that the pattern takes
// (pattern_takes) is asked on the threads of query_file_statuses while the
// directory is read and sorted, by `ask->literal_prefix` and the name when the
// directory part was found as typed and by host_prefix_of(host_directory) and
// the name otherwise; `asked_read` is then set to the number by which the
// answers are kept (AskedAhead), and to 0 when nothing was asked.
struct AskWhileReading {
    std::string_view file_pattern;
    std::string literal_prefix;
};
const std::vector<DirectoryEntry>* read_directory(const std::string& directory_part, PathReading& reading,
                                                  std::string& host_directory, bool& refused,
                                                  const AskWhileReading* ask, uint16_t& asked_read);

// What leads to a directory's names on the host, given its host path ("" for
// the working directory): the path and a '/'.
std::string host_prefix_of(const std::string& host_directory);

// Forgets the answers asked ahead (AskedAhead): every name is asked anew.
void forget_statuses_asked_ahead();

// A read the host refused: what was asked for, as the run names it (a host
// path for a directory, "." for the working one), and the host's errno.
struct HostRefusal {
    std::string path;
    int error = 0;
};

// The directory reads of patterns (read_directory) the host has refused since
// the last call, in the order they were met, each directory once in the run
// however often it is read.
std::vector<HostRefusal> take_directory_refusals();

// Tells the kept directory reads that a key wait begins: the user may change the
// directories meanwhile. wait_for_key calls it.
void count_key_wait();

// The columns a character takes on a terminal, as the C library's wcwidth gives
// it under the C.UTF-8 locale whatever the user's locale: 2 for an East Asian
// wide character, 0 for a combining mark, -1 for one that is unprintable (a
// control character, U+0085). Without that locale on the host, -1 for the C0
// and C1 controls and 1 for every other character.
int character_width(char32_t code_point);

bool standard_output_is_terminal();

// Writes all of `data` to standard output; returns 0 or the errno of the failure.
int write_standard_output(const char* data, size_t length);

// Prints one line on standard error.
void write_standard_error(const std::string& line);

// Waits for one key. On a terminal it is read without echo, and a UTF-8
// character or an escape sequence whose bytes follow each other at once is
// taken whole; a signal that ends the process (the break key's SIGINT among
// them, unless ignored from the start) ends it with the terminal as it was
// found, and Ctrl-Z gives the terminal back until the run is continued.
// Continued after any stop while it waits, it sets the terminal for the wait
// again and, when standard output is a terminal it has in the foreground,
// writes a carriage return and `prompt` again, since the shell has written over
// the line meanwhile; redirected output gains nothing. `prompt` is the text the
// caller has just printed on a line of its own, without a line end.
// Off a terminal one byte is read (two when the first is NUL); end of input ends
// the wait.
void wait_for_key(std::string_view prompt);

// The running program's absolute path, or "" when the host cannot tell it or it
// holds a blank, a tab or a double quote.
std::string own_program_path(const char* invoked_name);

// Runs the program at the absolute path words[0] with the other words as its
// arguments, with the same standard streams, and waits for it. No shell and no
// PATH search are involved; the outcome is not looked at. While it runs, this
// process stops when the program stops, never before, and continues it when
// continued itself; a signal that would end this process (and is not ignored)
// is passed to the program, and ends this process once the program has ended.
// Throws std::bad_alloc when there is no memory to start the program (ENOMEM,
// EAGAIN); returns 0, or the errno with which the host refused to start it.
int run_program_and_wait(const std::vector<std::string>& words);

// Memory just allocated for a large list that is about to be filled, and that
// holds nothing yet: a zero byte is written into each of its whole pages, on
// the threads of query_file_statuses at once when the run has them already (a
// large directory read makes them), so that the pages are faulted in together
// rather than one by one as the list is first written. Nothing is done for a
// small span, while a batch of statuses is started, or where there are no
// threads.
void fault_in_by_zeroing(void* data, size_t bytes);

// Room for `count` items in `list`, faulted in as fault_in_by_zeroing says
// when the list holds no item yet; a list that holds some only gets the room,
// since the zeros would be written over them.
template <class Item>
void reserve_faulted_in(std::vector<Item>& list, size_t count)
{
    list.reserve(count);
    if (list.empty())
        fault_in_by_zeroing(list.data(), count * sizeof(Item));
}

// Runs `work(context, first, end)` over the items [0, count), `slice` at a
// time, and returns when all are done: on the calling thread alone, or, when
// the run has the threads of query_file_statuses already (a large directory
// read makes them) and no batch of statuses is started, on those threads and
// the calling one at once, each slice on whichever takes it, in no order.
// `work` must not allocate, throw, or touch what only the calling thread uses
// (the output, the kept reads, a batch of statuses being asked).
void run_in_slices(size_t count, size_t slice, void (*work)(void* context, size_t first, size_t end),
                   void* context);

// run_in_slices with `work(first, end)`.
template <class Work>
void run_in_slices(size_t count, size_t slice, Work& work)
{
    run_in_slices(
        count, slice, [](void* context, size_t first, size_t end) { (*static_cast<Work*>(context))(first, end); },
        &work);
}

// run_in_slices in two halves, so that the calling thread can go on with
// other work while the threads do this: start_in_slices hands the work to the
// threads, which start on it at once, where run_in_slices would spread it, and
// returns; finish_in_slices does the slices left on the calling thread (all of
// them when none was handed over) and returns when every slice is done. Until
// then the caller must not change what the work reads nor touch what it
// writes, and starts no other such work; a batch of statuses started
// meanwhile (start_file_statuses) is asked when it is finished instead.
// Dropped unfinished (an exception on the way), the work is waited for.
struct SlicedWork; // the layer's own
struct SlicesAhead {
    std::shared_ptr<SlicedWork> work;
};
void start_in_slices(SlicesAhead& ahead, size_t count, size_t slice,
                     void (*work)(void* context, size_t first, size_t end), void* context);
void finish_in_slices(SlicesAhead& ahead);

// start_in_slices with `work(first, end)`, which must outlive the work.
template <class Work>
void start_in_slices(SlicesAhead& ahead, size_t count, size_t slice, Work& work)
{
    start_in_slices(
        ahead, count, slice,
        [](void* context, size_t first, size_t end) { (*static_cast<Work*>(context))(first, end); }, &work);
}

// Gives closed standard descriptors /dev/null, restores SIGPIPE's default action.
void prepare_standard_streams();

[[noreturn]] void exit_process(int status);

// Standard output of the run, buffered here. On a terminal every print is written
// at once (and the reports show what a terminal cannot print in names as '?');
// elsewhere the text is written in large blocks and at flush_output. After the
// first failed write nothing more is written and write_error holds its errno.
struct Output {
    std::string pending;
    bool to_terminal = false;
    int write_error = 0;
    int refusals = 0; // reported by report_refusal
};

void append_output(Output& out, const std::string& text);
// Ends a print whose text the caller appended to `pending` itself: it is then
// written as append_output would write it.
void finish_print(Output& out);
void flush_output(Output& out);
// Writes what `out` holds and then each of `blocks` in turn, as flush_output
// after appending them would, but without copying them.
void write_output_blocks(Output& out, const std::vector<std::string_view>& blocks);

// Reports a read the host refused in one line on standard error,
// "xfertime: PATH: REASON" (the host's words), after writing out what `out`
// holds, and counts it in `out`. A refusal for want of memory (ENOMEM) ends
// the run instead, as exit_out_of_memory does.
void report_refusal(Output& out, const HostRefusal& refusal);

// Reports the refusal a name's status holds as report_refusal does: the name
// as the run gives it, or the directory the lookup could not read, which is
// reported once in the run (not again after take_directory_refusals gave it).
void report_status_refusal(Output& out, const std::string& name, const FileStatus& status);

// Thrown by a directory read where no file descriptor is left (`error` is
// EMFILE or ENFILE), as std::bad_alloc is where no memory is.
struct DescriptorShortage {
    int error = 0;
};

// Ends a run that has no file descriptor left as exit_out_of_memory does, with
// the host's words for it ("xfertime: Too many open files").
[[noreturn]] void exit_short_of_descriptors(Output& out, const DescriptorShortage& shortage);

// Ends a run that has run out of memory, allocating nothing: writes the complete
// lines `out` holds (a cut line never), then "xfertime: out of memory" on
// standard error, and exits with status 1. The key wait allocates nothing, so
// the terminal is never left changed here.
[[noreturn]] void exit_out_of_memory(Output& out);
