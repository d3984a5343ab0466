// Hostile input at the program's edges: names anyone can create, command lines a
// script can build, and an environment that is not what the program hopes for.
// Each run compares the whole of standard output and the exit status; whatever
// is listed shows its own size, so a file can never stand for another.
#include "run_program.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// 3 February 2001, 04:05:00 UTC. The expected lines show it as "2-03-01   4:05a", so a change here
// has to be made in february_tail as well. The time zone tests work out their shifted times from
// the same moment.
const time_t february_2001 = utc_time(2001, 2, 3, 4, 5);

// The columns after the size of a file changed in February 2001, in UTC, small
// enough to take one second with Xmodem at 1200 baud.
const std::string february_tail = "   2-03-01   4:05a     0 minutes,  1 seconds.\n";

// Reserving the full length first keeps the 100,000-line expectation from growing by repeated
// copying. Zero times gives an empty string.
std::string repeated(const std::string& text, size_t times)
{
    std::string result;
    result.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

// Removes a tree however deep, by descriptors, so that no call sees a path
// longer than the host allows.
void remove_tree_at(int parent, const char* name)
{
    // The failed open is how anything but a directory is recognised: O_DIRECTORY refuses a file
    // and O_NOFOLLOW refuses a symbolic link, even one to a directory. Both are then unlinked by
    // name, so a link such as one to "." is removed itself and never walked through.
    const int descriptor = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        unlinkat(parent, name, 0);
        return;
    }
    // From here the stream owns the descriptor and closedir() closes both. Only when fdopendir()
    // fails is the descriptor still this function's to close.
    DIR* directory = fdopendir(descriptor);
    if (directory == nullptr) {
        close(descriptor);
        return;
    }
    // The names are copied out before anything is removed: an entry's record may be overwritten by
    // the next readdir(), and what a read returns while its directory is being emptied is not
    // settled.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(directory)) {
        const std::string entry_name = entry->d_name;
        // Following "." would recurse into the same directory without end, and ".." would climb
        // out of the tree to be removed.
        if (entry_name != "." && entry_name != "..")
            names.push_back(entry_name);
    }
    // The stream stays open during the recursion because dirfd() lends its descriptor as the
    // parent of the next level. One descriptor is therefore held for each level, some 25 for the
    // deepest tree made here.
    for (const std::string& entry_name : names)
        remove_tree_at(dirfd(directory), entry_name.c_str());
    closedir(directory);
    // AT_REMOVEDIR works on an empty directory only, so this has to follow the removal of the
    // children.
    unlinkat(parent, name, AT_REMOVEDIR);
}

// Removes `top` under `base` when it goes out of scope. Declare it after the ScratchDirectory, so
// that it is destroyed first and `base` is still there, and before the tree is made, so that an
// exception or a failed ASSERT half way still clears the levels already made.
struct DeepTreeRemoval {
    std::string base;
    std::string top;
    ~DeepTreeRemoval()
    {
        // Only `base`, a short path, is opened by its full name; everything below is reached from
        // its descriptor. If the open fails, nothing is removed and nothing is reported, as a
        // destructor must not throw.
        const int descriptor = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor >= 0) {
            remove_tree_at(descriptor, top.c_str());
            close(descriptor);
        }
    }
};

// Nested directories named `component` under `base`, `depth` deep, with a file
// of `size` bytes called `file_name` in the deepest; made by descriptors, so the
// whole path may be longer than the host allows. Returns the relative path.
std::string make_deep_file(const std::string& base, const std::string& component, int depth,
                           const std::string& file_name, int64_t size)
{
    // Walks down one level at a time, closing each parent once its child is open, so at most two
    // descriptors are held however deep the tree goes.
    int directory = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string path;
    for (int i = 0; i < depth && directory >= 0; ++i) {
        // The result is not looked at, because a level may exist already: a second call with the
        // same component goes through the levels of the first and adds its own below. A real
        // failure shows in the openat() that follows, which gives -1 and ends the loop.
        mkdirat(directory, component.c_str(), 0755);
        const int inner = openat(directory, component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(directory);
        directory = inner;
        path += component + "/";
    }
    if (directory < 0)
        throw std::runtime_error("cannot make the deep directories");
    // Opened relative to the deepest directory, since a single open() of the whole path would be
    // refused once it passes the host's limit. The directory is closed before the result is
    // checked, so neither outcome leaks it.
    const int file = openat(directory, file_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    close(directory);
    if (file < 0)
        throw std::runtime_error("cannot make the deep file");
    // The first entry is the access time, the second the time of the last change, which is the one
    // listed.
    const struct timespec times[2] = {{february_2001, 0}, {february_2001, 0}};
    // The size is set first: ftruncate() itself moves the time of the last change, so the other
    // order would leave the present time on the file. The bytes are never written, which makes the
    // file a hole of the given size.
    const bool made = ftruncate(file, size) == 0 && futimens(file, times) == 0;
    close(file);
    if (!made)
        throw std::runtime_error("cannot size the deep file");
    // The path is relative to `base`. 19 levels of a 199-byte component and its slash make 3,800
    // bytes, and a 200-byte file name brings it to 4,000.
    return path + file_name;
}

// Most rows put decoys beside the awkward name, each with a size of its own. If "two words.txt"
// (11 bytes) were split at its blank, the sizes 12 or 13 of "two" and "words.txt" would show up in
// place of 11.
TEST(HostileNames, EachIsListedWithItsOwnSizeOrSkipped)
{
    struct Row {
        const char* name;
        std::vector<std::string> directories;
        std::vector<PlannedFile> files;
        std::vector<std::string> arguments;
        std::string out;
        // The default lets a row that expects an empty standard error leave the field out.
        std::string err = std::string();
    };
    // 251 + 4 = 255 bytes, the longest name common Linux file systems accept. The listing cuts it
    // to its first eight letters.
    const std::string long_name = std::string(251, 'n') + ".txt";
    // Names are expected in byte order, not in the order the files are made: "caf\xe9" comes
    // before "\xff\xfe\x80", which a comparison of signed characters would turn round. The name
    // column holds eight bytes, control bytes counted, so "bell\a\x1b[2J" loses its J. After a
    // backslash or colon only the last part is shown, hence "B" and "X".
    const Row rows[] = {
        {"a blank inside a name does not split it",
         {},
         {{"two words.txt", 11, february_2001}, {"two", 12, february_2001}, {"words.txt", 13, february_2001}},
         {"TWO*.TXT"},
         "TWO WORD TXT       11" + february_tail},
        {"a tab inside a name is written as it is",
         {},
         {{"tab\there.txt", 14, february_2001}, {"tab", 15, february_2001}, {"here.txt", 16, february_2001}},
         {"TAB?HERE.TXT"},
         "TAB\tHERE TXT       14" + february_tail},
        {"double quotes inside a name",
         {},
         {{"say\"hi\".txt", 17, february_2001}, {"say", 18, february_2001}},
         {"SAY*.TXT"},
         "SAY\"HI\"  TXT       17" + february_tail},
        {"a found name that begins with a quote keeps it",
         {},
         {{"\"q\".txt", 18, february_2001}, {"q.txt", 19, february_2001}},
         {"?Q?.TXT"},
         "\"Q\"      TXT       18" + february_tail},
        {"a found name holding a backslash is found literally, not in the directory it seems to name",
         {"a"},
         {{"a\\b.txt", 19, february_2001}, {"a/b.txt", 20, february_2001}},
         {"A?B.TXT"},
         "B        TXT       19" + february_tail},
        {"a typed name holding a backslash, in the host's case, is found literally",
         {"a"},
         {{"a\\b.txt", 19, february_2001}, {"a/b.txt", 20, february_2001}},
         {"a\\b.txt"},
         "B        TXT       19" + february_tail},
        {"a found name holding a colon is found literally, not as a drive",
         {},
         {{"c:x.txt", 21, february_2001}, {"x.txt", 22, february_2001}},
         {"C?X.TXT"},
         "X        TXT       21" + february_tail},
        {"names holding '*' or '?' are skipped, the names beside them listed",
         {},
         {{"a*b.txt", 23, february_2001}, {"plain.txt", 25, february_2001}, {"q?.txt", 24, february_2001}},
         {"*.TXT"},
         "PLAIN    TXT       25" + february_tail},
        {"newlines and control bytes are written byte for byte off a terminal",
         {},
         {{"bell\a\x1b[2J.txt", 27, february_2001},
          {"del\x7f.txt", 28, february_2001},
          {"new\nline.txt", 26, february_2001}},
         {"*.TXT"},
         "BELL\a\x1b[2 TXT       27" + february_tail + "DEL\x7f     TXT       28" + february_tail +
             "NEW\nLINE TXT       26" + february_tail},
        {"bytes that are not UTF-8",
         {},
         {{"\xff\xfe\x80.txt", 29, february_2001}, {"caf\xe9.txt", 30, february_2001}},
         {"*.TXT"},
         "CAF\xe9     TXT       30" + february_tail + "\xff\xfe\x80      TXT       29" + february_tail},
        {"a name of 255 bytes",
         {},
         {{long_name, 31, february_2001}},
         {"*.TXT"},
         "NNNNNNNN TXT       31" + february_tail},
        {"a typed name longer than the host allows is skipped",
         {},
         {{"short.txt", 32, february_2001}},
         {std::string(300, 'n') + ".txt", "short.txt"},
         "SHORT    TXT       32" + february_tail,
         "xfertime: " + std::string(300, 'n') + ".txt: No such file or directory\n"},
    };
    // Each row gets a fresh directory, as a pattern such as "*.TXT" would otherwise match the
    // files of the rows before it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        make_tree(dir, row.directories, row.files);
        expect_run(run_in_directory(dir.path, row.arguments), row.out, 0, row.err);
    }
}

// The program pauses after the 23rd argument; while it waits for the key, the
// 24th file is changed. The listing must show the file as it is after the
// change: there is no time when the program holds a stale size.
TEST(HostileNames, FileChangedBetweenExpansionAndStatusIsTakenAsItIsThen)
{
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the path is
        // passed in when the prompt appears.
        void (*change)(const std::string& path);
        std::string last_line;
        std::string err; // a match gone or changed into a directory is told as any name is
    };
    const Row rows[] = {
        {"removed", [](const std::string& path) { unlink(path.c_str()); }, "",
         "xfertime: F24.TXT: No such file or directory\n"},
        {"replaced by a directory",
         [](const std::string& path) {
             // The file has to go first, as a directory cannot be made under a name that is taken.
             unlink(path.c_str());
             make_directory(path);
         },
         "", "xfertime: F24.TXT: Is a directory\n"},
        {"replaced by a larger file", [](const std::string& path) { make_file(path, 91, february_2001); },
         "F24      TXT       91" + february_tail, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        std::string listed;
        // Each file's size is its own number. The first 23 lines are the same in all rows and are
        // gathered here; F24 is left out because its line depends on the change made at the
        // prompt.
        for (int i = 1; i <= 24; ++i) {
            const std::string size = std::to_string(i);
            // The leading zero makes name order and number order agree. Without it F10 would sort
            // before F2 and the 24th file listed would not be F24. The size itself is padded to
            // eight columns: "7" gets seven blanks, "23" gets six.
            const std::string number = (i < 10 ? "0" : "") + size;
            make_file(dir.path + "/F" + number + ".TXT", i, february_2001);
            if (i <= 23)
                listed += "F" + number + "      TXT " + std::string(8 - size.size(), ' ') + size + february_tail;
        }
        RunRequest request;
        request.directory = dir.path;
        request.arguments = {"-p", "*.TXT"};
        // The change runs inside the call, while the program waits, so the captured references
        // outlive their use.
        const PromptedRun run = run_acting_at_prompt(request, [&] { row.change(dir.path + "/F24.TXT"); });
        EXPECT_TRUE(run.prompted);
        // The prompt ends in a carriage return and no newline, so on a screen the line of F24,
        // where there is one, starts in the same row. When F24 is gone or has become a directory,
        // nothing follows the prompt.
        EXPECT_EQ(run.screen, listed + "Strike a key when ready . . .\r" + row.last_line);
        // The listing was compared as the screen's content above, so standard output is expected
        // empty here and the row's own message on standard error.
        expect_run(run.run, "", 0, row.err);
    }
}

// Both files have the same long name and differ in size, 41 and 42 bytes, so a line with 41 can
// only come from the shallower one. "here.txt" follows every argument to show that a refused path
// does not stop the run.
TEST(HostilePaths, DeepPathsAreListedUpToTheHostsLimit)
{
    ScratchDirectory dir;
    // 19 levels of 200 bytes and a 200-byte name make a path of 4,000 bytes;
    // 24 levels make one of 5,000, past the host's 4,096.
    const std::string component(199, 'd');
    // 196 + 4 = 200 bytes, the same as one level with its slash, which keeps the sums round: 20 x
    // 200 = 4,000 and 25 x 200 = 5,000.
    const std::string file_name = std::string(196, 'f') + ".txt";
    const DeepTreeRemoval removal{dir.path, component};
    const std::string deep = make_deep_file(dir.path, component, 19, file_name, 41);
    // Shares its first 19 levels with the tree above, so the directory that holds the 41-byte file
    // also holds the next level down. That one has no extension, and the "*.TXT" row must not list
    // it.
    const std::string deeper = make_deep_file(dir.path, component, 24, file_name, 42);
    ASSERT_EQ(deep.size(), 4000u);
    ASSERT_EQ(deeper.size(), 5000u);
    make_tree(dir, {}, {{"here.txt", 9, february_2001}});
    std::string dos_deep = deep;
    // The cast to unsigned char is needed because toupper() is undefined for negative values,
    // which a plain char may hold.
    for (char& c : dos_deep)
        c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The trailing slash stays, 4,000 - 200 = 3,800 bytes, so that a pattern can be appended
    // directly.
    const std::string deep_directory = deep.substr(0, deep.size() - file_name.size());
    const std::string deeper_directory = deeper.substr(0, deeper.size() - file_name.size());

    struct Row {
        const char* name;
        std::string argument;
        std::string out;
        std::string err = std::string();
    };
    const std::string here_line = "HERE     TXT        9" + february_tail;
    const std::string deep_line = "FFFFFFFF TXT       41" + february_tail;
    const Row rows[] = {
        {"a path of 4,000 bytes as the host writes it", deep, deep_line + here_line},
        {"the same path as a DOS path in capitals", dos_deep, deep_line + here_line},
        {"a pattern in the directory 3,800 bytes down", deep_directory + "*.TXT", deep_line + here_line},
        {"a path of 5,000 bytes is skipped", deeper, here_line, "xfertime: " + deeper + ": No such file or directory\n"},
        {"a pattern in a directory past the host's limit matches nothing", deeper_directory + "*.TXT", here_line,
         "xfertime: " + deeper_directory + "*.TXT: No such file or directory\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expect_run(run_in_directory(dir.path, {row.argument, "here.txt"}), row.out, 0, row.err);
    }
}

TEST(HostilePaths, LinkLoopsAreSkippedWithoutHanging)
{
    ScratchDirectory dir;
    make_tree(dir, {}, {{"here.txt", 9, february_2001}});
    // Pairs of link name and target. symlink() does not look at its target, so "ping" can be made
    // before "pong" exists and "broken" can point to nothing. "around" leads back to the directory
    // it stands in, so a path can pass through it any number of times.
    for (const auto& [link, target] : std::vector<std::pair<std::string, std::string>>{
             {"self", "self"}, {"ping", "pong"}, {"pong", "ping"}, {"broken", "nowhere"}, {"around", "."}})
        ASSERT_EQ(symlink(target.c_str(), (dir.path + "/" + link).c_str()), 0);

    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
        std::string err = std::string();
    };
    const std::string here_line = "HERE     TXT        9" + february_tail;
    const std::string absent = ": No such file or directory\n";
    // Linux gives up on a path after following 40 links, so 41 times "around/" is the shortest
    // chain that fails, while three pass. A link named on the command line is reported when it
    // leads nowhere; the same links met by "*.*" are passed over in silence.
    const Row rows[] = {
        {"links that loop, named", {"self", "SELF", "ping", "pong", "broken", "here.txt"}, here_line,
         "xfertime: self" + absent + "xfertime: SELF" + absent + "xfertime: ping" + absent + "xfertime: pong" + absent +
             "xfertime: broken" + absent},
        {"a pattern over looping links", {"*.*"}, here_line},
        {"a directory link followed three times", {"around/around\\AROUND/here.txt"}, here_line},
        {"a directory link followed past the host's limit", {repeated("around/", 41) + "here.txt", "here.txt"},
         here_line, "xfertime: " + repeated("around/", 41) + "here.txt" + absent},
        {"a pattern through a directory link followed past the host's limit",
         {repeated("around/", 41) + "*.TXT", "here.txt"},
         here_line, "xfertime: " + repeated("around/", 41) + "*.TXT" + absent},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expect_run(run_in_directory(dir.path, row.arguments), row.out, 0, row.err);
    }
}

// In all rows but the first and the last, the huge argument stands before "a.txt", whose line
// shows that the program got past it.
TEST(HostileArguments, HugeArgumentListsAndArguments)
{
    ScratchDirectory dir;
    make_tree(dir, {}, {{"a.txt", 3, february_2001}});
    const std::string a_line = "A        TXT        3" + february_tail;

    std::vector<std::string> many = {"-s"};
    many.insert(many.end(), 100000, "a.txt");
    // The largest argument Linux passes: 128 kB with its terminating NUL.
    const size_t largest = 131071;

    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
        std::string err = std::string();
    };
    // The first row's total is 100,000 files of 3 bytes at 1 second each: 100,000 s = 27 x 3,600 +
    // 46 x 60 + 40. The other lengths are chosen to reach the limit without passing it: 65,535
    // pairs and a "?" make 131,071 bytes, and "C:" with 43,689 steps of three bytes makes 131,069,
    // where one more step would be too long to pass.
    const Row rows[] = {
        {"100,000 short arguments",
         many,
         repeated(a_line, 100000) + "--- Total of 100000 files, 300000 bytes.\n"
                                    "--- Xmodem transmit time (1200 baud) is: 27 hours, 46 minutes, 40 seconds.\n"},
        {"a name of 131,071 bytes", {std::string(largest, 'n'), "a.txt"}, a_line,
         "xfertime: " + std::string(largest, 'n') + ": No such file or directory\n"},
        {"a pattern of 131,071 bytes", {std::string(largest - 1, 'n') + "*", "a.txt"}, a_line,
         "xfertime: " + std::string(largest - 1, 'n') + "*: No such file or directory\n"},
        {"a pattern of 131,071 bytes of wildcards and separators", {repeated("*\\", largest / 2) + "?", "a.txt"},
         a_line, "xfertime: " + repeated("*\\", largest / 2) + "?: No such file or directory\n"},
        {"an option of 131,071 bytes",
         {"-" + std::string(largest - 1, 's'), "a.txt"},
         a_line,
         "xfertime: -" + std::string(largest - 1, 's') + ": not an option, ignored\n"},
        // Read as a DOS path, it names the root.
        {"a DOS path of 131,071 separators", {std::string(largest, '\\'), "a.txt"}, a_line,
         "xfertime: " + std::string(largest, '\\') + ": Is a directory\n"},
        {"a DOS path of 43,689 parent steps", {"C:" + repeated("..\\", 43689), "a.txt"}, a_line,
         "xfertime: C:" + repeated("..\\", 43689) + ": No such file or directory\n"},
        {"a size of 131,071 digits",
         {"-size", std::string(largest, '7'), "3"},
         "File size        3,   0 minutes,  1 seconds.\n--- Total of 1 files, 3 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 0 minutes, 1 seconds.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunRequest request;
        request.directory = dir.path;
        request.arguments = row.arguments;
        // Set by hand for these rows, as 100,000 lookups may be slow, above all under a sanitizer
        // or valgrind.
        request.time_limit_seconds = 120;
        expect_run(run_program(request), row.out, 0, row.err);
    }
}

// None of the arguments yields a file, which is when the program would run a copy of itself.
// Status 1 with empty standard output shows that no copy ran: it would have listed "seen.txt" or
// said that no file was found.
TEST(HostileArguments, RerunFromArgumentsFarBeyondItsBufferStartsNothing)
{
    ScratchDirectory dir;
    // A copy that did start would list this file.
    make_tree(dir, {}, {{"seen.txt", 4, february_2001}});
    // The rows overflow in three ways: by the number of arguments, by one long name, and by one
    // long word that looks like an option after a real one.
    const std::vector<std::vector<std::string>> rows = {
        std::vector<std::string>(100000, "x"),
        {std::string(131071, 'x')},
        {"-s", "-" + std::string(131070, 'p')},
    };
    for (const std::vector<std::string>& arguments : rows) {
        // The trace gives counts and lengths because the arguments themselves would flood a
        // failure message.
        SCOPED_TRACE(std::to_string(arguments.size()) + " arguments, the last of " +
                     std::to_string(arguments.back().size()) + " bytes");
        RunRequest request;
        request.directory = dir.path;
        request.arguments = arguments;
        request.time_limit_seconds = 120;
        // Each name, however often it stands, is told once.
        const std::string& last = arguments.back();
        // A word with a leading '-' is told as an unknown option, any other as a missing name.
        // "-s" in the third row is a real option and draws no message, so the last argument alone
        // decides the text.
        expect_run(run_program(request), "", 1,
                   "xfertime: " + last + (last[0] == '-' ? ": not an option, ignored\n" : ": No such file or directory\n"));
    }
}

TEST(HostileArguments, GarbageBytesAmongOptionsAndSizes)
{
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
        int status;
        std::string err = std::string();
    };
    // 219 seconds at the program's defaults, Xmodem and 1200 baud. Rows whose options are spoilt
    // must still give this result, which shows that "-2400\xff" changed neither speed nor
    // protocol.
    const std::string xmodem_20000 = "File size    20000,   3 minutes, 39 seconds.\n--- Total of 1 files, 20000 bytes.\n"
                                     "--- Xmodem transmit time (1200 baud) is: 3 minutes, 39 seconds.\n";
    // In messages a control byte is written as '?', while \xff passes through unchanged. The
    // literal "\xff" "45000" is in two pieces because a hex escape takes in every hex digit after
    // it. Options apply wherever they stand: "/2400" and "/Y" come after the size and still bring
    // it down to 88 seconds.
    const Row rows[] = {
        {"an option followed by a garbage byte is no option",
         {"-size", "20000", "-2400\xff", "-y\x01"},
         xmodem_20000,
         0,
         "xfertime: -2400\xff: not an option, ignored; did you mean -2400?\n"
         "xfertime: -y?: not an option, ignored; did you mean -y?\n"},
        {"options in capitals and with '/' apply among garbage",
         {"-size", "\x1b[2J", "20000", "/2400", "\xff", "/Y"},
         "File size    20000,   1 minutes, 28 seconds.\n--- Total of 1 files, 20000 bytes.\n"
         "--- Ymodem transmit time (2400 baud) is: 1 minutes, 28 seconds.\n",
         0},
        {"garbage after a size's digits ends the size",
         {"-size", "20000\xff\x1b[2J"},
         xmodem_20000,
         0,
         "xfertime: 20000\xff?[2J: read as 20000 bytes\n"},
        {"garbage before the digits makes no size", {"-size", "\xff" "45000", " 45000", "+45000", "20000"}, xmodem_20000,
         0},
        {"the size option with a garbage byte is no option, so nothing is found",
         {"-size\xff", "20000"},
         "xfertime: File(s) not found.\n",
         1,
         "xfertime: -size\xff: not an option, ignored; did you mean -size?\n"
         "xfertime: 20000: No such file or directory\n"},
    };
    // The directory is left empty, so a size that is taken for a file name finds nothing.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        expect_run(run_in_directory(dir.path, row.arguments), row.out, row.status, row.err);
    }
}

TEST(HostileArguments, HundredDigitSizes)
{
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
        int status;
    };
    // Value and not length decides: 95 zeros and "45000" are also a hundred digits, yet count as
    // 45,000 bytes, 493 seconds. The nines are beyond any size the program can hold and are left
    // out of the total.
    const Row rows[] = {
        {"a hundred nines are no size, the size beside them counts",
         {"-size", std::string(100, '9'), "20000"},
         "File size    20000,   3 minutes, 39 seconds.\n--- Total of 1 files, 20000 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 3 minutes, 39 seconds.\n",
         0},
        {"a hundred digits with leading zeros are read by their value",
         {"-size", std::string(95, '0') + "45000"},
         "File size    45000,   8 minutes, 13 seconds.\n--- Total of 1 files, 45000 bytes.\n"
         "--- Xmodem transmit time (1200 baud) is: 8 minutes, 13 seconds.\n",
         0},
        // Nothing counted, and the command that would re-run is too long to start.
        {"a hundred nines alone count nothing", {"-size", std::string(100, '9')}, "", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        expect_run(run_in_directory(dir.path, row.arguments), row.out, row.status);
    }
}

TEST(HostileEnvironment, TimeZoneSettingsThatAreEmptyOrWrongFallBackToUniversalTime)
{
    ScratchDirectory dir;
    make_tree(dir, {}, {{"a.txt", 3, february_2001}});
    // `time_zone` is the whole environment entry, "TZ=" included, so that a row can also give the
    // variable an empty value.
    struct Row {
        const char* name;
        std::string time_zone;
        std::string out;
    };
    const std::string universal = "A        TXT        3" + february_tail;
    // A zone file's header and a few bytes, counting 858,993,459 times and one
    // character: 44 + 858993459 x 5 + 1 bytes is 2^32 + 44, which a 32-bit
    // host's sum of the counts would wrap to 44, within the file, and then read
    // the times far past its end.
    ScratchDirectory zones;
    const std::string wrapping_zone = zones.path + "/wrapping";
    {
        // The explicit lengths matter: built from the bare literal, the 12-byte string would end
        // at its first NUL. 4 + 28 + 12 bytes make the header of 44, and 20 more make a file of
        // 64, so that a sum wrapped to 44 would look as if it fitted.
        std::string header("TZif", 4);
        header.append(28, '\0');
        header += std::string("\x33\x33\x33\x33\0\0\0\0\0\0\0\x01", 12);
        header.append(20, '\0');
        std::FILE* file = std::fopen(wrapping_zone.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(header.data(), 1, header.size(), file), header.size());
        // The data is buffered, so a full disk may show only when the file is closed.
        ASSERT_EQ(std::fclose(file), 0);
    }
    // In a POSIX rule a positive offset lies west of Greenwich. "5" takes 04:05 back five hours to
    // 11:05p on 2 February; "-5:30" moves it forward to 9:35a on the 3rd. These two rows show that
    // valid rules are obeyed, so the fallback is not simply what happens to every setting.
    const Row rows[] = {
        {"empty", "TZ=", universal},
        {"a zone file whose counts add up past 32 bits", "TZ=:" + wrapping_zone, universal},
        {"a zone that does not exist", "TZ=Nowhere/Invalid", universal},
        {"garbage bytes", "TZ=\xff\xfe\x1b[2J", universal},
        {"a device for a zone file", "TZ=:/dev/zero", universal},
        {"a rule whose zone name is 5,000 bytes", "TZ=" + std::string(5000, 'A') + "5",
         "A        TXT        3   2-02-01  11:05p     0 minutes,  1 seconds.\n"},
        {"a rule with a half-hour offset", "TZ=<+0530>-5:30",
         "A        TXT        3   2-03-01   9:35a     0 minutes,  1 seconds.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunRequest request;
        request.directory = dir.path;
        request.arguments = {"a.txt"};
        request.environment = {row.time_zone};
        expect_run(run_program(request), row.out, 0);
    }
}

TEST(HostileEnvironment, TimeZoneUnsetFollowsTheHostsZoneFile)
{
    std::error_code error;
    // With an error code given, canonical() returns an empty path in place of throwing. The links
    // are resolved because /etc/localtime is usually one, and the name of the zone stands only in
    // its target.
    const std::string zone = std::filesystem::canonical("/etc/localtime", error).string();
    // Without the file the C library uses universal time, so the test can run. A file that exists
    // but cannot be resolved counts as not universal. The slash in each ending makes it match a
    // whole last component.
    const bool universal = error ? !std::filesystem::exists("/etc/localtime")
                                 : zone.ends_with("/UTC") || zone.ends_with("/UCT") || zone.ends_with("/Zulu") ||
                                       zone.ends_with("/Universal");
    if (!universal)
        GTEST_SKIP() << "this host's zone file is " << zone << ", not universal time";
    ScratchDirectory dir;
    make_tree(dir, {}, {{"a.txt", 3, february_2001}});
    RunRequest request;
    request.directory = dir.path;
    request.arguments = {"a.txt"};
    // No TZ entry at all, unlike the "TZ=" row of the test above, which sets the variable to
    // nothing.
    request.environment = {};
    expect_run(run_program(request), "A        TXT        3" + february_tail, 0);
}

TEST(HostileEnvironment, TimesAtTheEdgesOfThirtyTwoBitClocks)
{
    struct Row {
        const char* name;
        time_t changed;
        std::string columns; // date and time as listed
    };
    // The casts widen before the addition: INT32_MAX + 1 would overflow an int, and UINT32_MAX + 1
    // would wrap to 0, which is 1970. Years are listed by their last two digits, so 2106 appears
    // as "06".
    const Row rows[] = {
        {"one second before 1970, the value that signals failure", -1, "12-31-69  11:59p"},
        {"the earliest 32-bit time", INT32_MIN, "12-13-01   8:45p"},
        {"one second past the latest 32-bit time", static_cast<time_t>(INT32_MAX) + 1, " 1-19-38   3:14a"},
        {"past the latest unsigned 32-bit time", static_cast<time_t>(UINT32_MAX) + 1, " 2-07-06   6:28a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        const std::string path = dir.path + "/a.txt";
        make_file(path, 3, row.changed);
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The time is read back because a file system may clamp it without an error, and the
        // listing would then be compared with a date the file does not have. It counts as a
        // failure, not a skip, and the remaining rows still run.
        if (st.st_mtim.tv_sec != row.changed) {
            ADD_FAILURE() << "the file system of " << dir.path << " cannot hold this time; set TMPDIR to one that can";
            continue;
        }
        expect_run(run_in_directory(dir.path, {"a.txt"}),
                   "A        TXT        3  " + row.columns + "     0 minutes,  1 seconds.\n", 0);
    }
}

// tmpfs keeps a last-change time of any 64-bit value, where most disk file
// systems clamp it.
TEST(HostileEnvironment, TimesAtTheEndOfWhatLocalTimeCanHold)
{
    // A missing directory and one that cannot be written to both fail this check.
    if (access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "/dev/shm is missing or not writable";
    // The last second whose local year (2147485547) an int still holds, and the
    // first whose year it does not.
    const time_t last_convertible = 67768036191676799;
    struct Stamp {
        const char* name;
        time_t changed;
    };
    // One second apart, on either side of the limit: a broken-down time keeps the year less 1900
    // in an int, and 2147485547 - 1900 = 2147483647 is the largest it holds.
    const Stamp stamps[] = {{"last.txt", last_convertible}, {"beyond.txt", last_convertible + 1}};
    ScratchDirectory dir("/dev/shm");
    for (const Stamp& stamp : stamps) {
        const std::string path = dir.path + "/" + stamp.name;
        make_file(path, 3, stamp.changed);
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // Skips the whole test, unlike the 32-bit one above, because the time lies outside what
        // many file systems can store at all.
        if (st.st_mtim.tv_sec != stamp.changed)
            GTEST_SKIP() << "/dev/shm does not keep the time " << stamp.changed;
    }
    // The year 2147485547 is listed as "47". The file past the limit keeps its line, with blanks
    // as wide as the date and time, so the transmit time stays in its column.
    expect_run(run_in_directory(dir.path, {"last.txt", "beyond.txt"}),
               "LAST     TXT        3  12-31-47  11:59p     0 minutes,  1 seconds.\n"
               "BEYOND   TXT        3                       0 minutes,  1 seconds.\n",
               0);
}

TEST(HostileEnvironment, RunningOutOfMemoryEndsWithOneLineAfterTheCompleteLines)
{
    // Those tools reserve far more address space than the limit set below.
    if (running_under_memory_tools())
        GTEST_SKIP() << "a memory limit would stop the sanitizer or valgrind before the program";
    ScratchDirectory dir;
    make_file(dir.path + "/A.TXT", 3, february_2001);
    make_file(dir.path + "/B.TXT", 4, february_2001);
    // Names as long as most file systems allow: reading them all takes some
    // 14 MB, past the limit below, while the program itself starts in about 6.
    for (int number = 0; number < 40000; ++number) {
        // Six digits make each name unique, and 244 letters bring it to 250 bytes, so 40,000 names
        // are 10 MB of text before any bookkeeping.
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%06d", number);
        make_file(dir.path + "/" + prefix + std::string(244, 'x'), 0, february_2001);
    }
    RunRequest request;
    request.directory = dir.path;
    // No entry is called 'c.txt': looking for it the DOS way reads the directory.
    request.arguments = {"A.TXT", "B.TXT", "c.txt"};
    // 12 MiB, between what the program needs to start and what the names need. If either changes
    // much, this number and the file count have to be weighed again. The type is widened before
    // the shift.
    request.address_space_limit = uint64_t{12} << 20;
    // The two files named first are listed in full before the search for the third runs out of
    // memory; no partial line may follow them.
    expect_run(run_program(request), "A        TXT        3" + february_tail + "B        TXT        4" + february_tail, 1,
               "xfertime: out of memory\n");
}

TEST(HostileEnvironment, WorkingDirectoryRemovedBeforeTheProgramLooks)
{
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
        int status;
        std::string err = std::string();
    };
    ScratchDirectory dir;
    make_tree(dir, {"gone"}, {{"kept.txt", 5, february_2001}});
    // "kept.txt" lies beside the removed directory, not in it. Its path is absolute once the drive
    // is taken off, so it needs no working directory to be found.
    const Row rows[] = {
        {"the bare invocation finds nothing and its copy says so", {}, "xfertime: File(s) not found.\n", 1},
        {"a pattern finds nothing", {"*.*"}, "xfertime: File(s) not found.\n", 1,
         "xfertime: *.*: No such file or directory\n"},
        {"a file named by a DOS path from the root is listed",
         {"C:" + dir.path + "/KEPT.TXT"},
         "KEPT     TXT        5" + february_tail,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, because the shell removes it every time.
        make_directory(dir.path + "/gone");
        RunRequest request;
        request.directory = dir.path + "/gone";
        request.program = "/bin/sh";
        // After "-c" the shell takes the word behind the script as $0, here the program's path,
        // and the rest as "$@", so the row's arguments arrive unsplit. "&&" keeps the program from
        // running in a directory that was not removed, and exec makes the exit status the
        // program's own.
        request.arguments = {"-c", "rmdir \"$PWD\" && exec \"$0\" \"$@\"", xfertime_path()};
        request.arguments.insert(request.arguments.end(), row.arguments.begin(), row.arguments.end());
        expect_run(run_program(request), row.out, row.status, row.err);
    }
}

TEST(HostileEnvironment, DirectoryThatCanBeSearchedButNotRead)
{
    // Root is not held back by permission bits, so the directory would be readable and the rows
    // would prove nothing.
    if (!can_run_unprivileged())
        GTEST_SKIP() << "setpriv is missing, so the program cannot be run as an unprivileged user";
    ScratchDirectory dir;
    make_tree(dir, {"locked"}, {{"open.txt", 6, february_2001}, {"locked/a.txt", 7, february_2001}});
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    // 0311 leaves other users search permission alone: a file inside can be opened by its exact
    // name, but the names cannot be read. The directory above is opened to 0755 so that the
    // unprivileged user can get this far.
    ASSERT_EQ(chmod((dir.path + "/locked").c_str(), 0311), 0);

    struct Row {
        const char* name;
        std::string directory;
        std::vector<std::string> arguments;
        std::string out;
        int status;
        std::string err;
    };
    const std::string open_line = "OPEN     TXT        6" + february_tail;
    // The first two rows differ only in spelling. "locked/a.txt" can be opened as it stands, while
    // "LOCKED\A.TXT" has to be matched against the names in the directory, which may not be read.
    const Row rows[] = {
        {"a name spelt as the host stores it is found", dir.path, {"locked/a.txt", "open.txt"},
         "A        TXT        7" + february_tail + open_line, 0, ""},
        {"a name in another case cannot be resolved", dir.path, {"LOCKED\\A.TXT", "open.txt"}, open_line, 0,
         "xfertime: LOCKED\\A.TXT: No such file or directory\n"},
        // The copy cannot read the directory: it says so, and never that nothing is there.
        {"the bare invocation in it cannot be listed and its copy says why", dir.path + "/locked", {}, "", 1,
         "xfertime: .: Permission denied\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expect_run(run_program(unprivileged_request(row.directory, row.arguments)), row.out, row.status, row.err);
    }
    // Read permission is given back because its owner, unless root, could not otherwise list the
    // directory to clear it away.
    chmod((dir.path + "/locked").c_str(), 0755);
}

} // namespace
