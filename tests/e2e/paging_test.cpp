// Paging: a prompt after every 23 file arguments, one key per prompt, and a wait
// that always ends when standard input is not a terminal.
#include "run_program.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const char prompt[] = "Strike a key when ready . . .";

struct KeySource {
    const char* name;
    std::string input;
    std::string input_file;
    bool closed;
};

TEST(Paging, PromptFollowsThe23rdArgumentWhateverTheInput)
{
    // The 23rd argument is itself a missing name, and a directory stands
    // among the first 23: every argument counts towards the page.
    const std::set<int> missing = {5, 23};
    const std::set<int> directories = {10};
    const std::set<int> absent = {5, 10, 23};
    const std::string expected = numbered_lines(1, 22, absent) + prompt + "\r" + numbered_lines(24, 25, absent);

    const KeySource sources[] = {
        {"OneKeyFromPipe", "x", "", false},
        {"TwoByteKeyFromPipe", std::string("\0H", 2), "", false},
        {"InputAtEnd", "", "", false},
        {"InputClosed", "", "", true},
        {"EndlessNulBytes", "", "/dev/zero", false},
        {"InputIsNullDevice", "", "/dev/null", false},
    };
    for (const KeySource& source : sources) {
        SCOPED_TRACE(source.name);
        ScratchDirectory dir;
        RunRequest request;
        request.directory = dir.path;
        request.arguments = paged(make_numbered_files(dir.path, 25, missing, directories));
        request.input = source.input;
        request.input_file = source.input_file;
        request.close_input = source.closed;
        request.time_limit_seconds = 10;
        expect_run(run_program(request), expected, 0,
                   "xfertime: F05: No such file or directory\nxfertime: F10: Is a directory\n"
                   "xfertime: F23: No such file or directory\n");
    }
}

// The program runs under a shell that hands what is left of standard input to
// cat afterwards, so the output shows exactly how many bytes the prompts took.
RunResult run_then_show_unread_input(const std::string& directory, const std::vector<std::string>& arguments,
                                     const std::string& input)
{
    RunRequest request;
    request.directory = directory;
    request.program = "/bin/sh";
    request.arguments = {"-c", "\"$0\" \"$@\"; echo \"status $?\"; cat", xfertime_path()};
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    request.input = input;
    request.time_limit_seconds = 10;
    return run_program(request);
}

struct KeysCase {
    const char* name;
    std::string input;
    std::string unread;
};

TEST(Paging, EachPromptTakesExactlyOneKey)
{
    const std::set<int> absent = {30, 46};
    const std::string listing =
        numbered_lines(1, 23, absent) + prompt + "\r" + numbered_lines(24, 46, absent) + prompt + "\r" + "status 0\n";
    const KeysCase cases[] = {
        {"OneByteKeys", "abREST", "REST"},
        {"NulLedKeyIsTwoBytes", std::string("\0Hb", 3) + "REST", "REST"},
        {"NulAfterNulStillEndsTheKey", std::string("\0\0b", 3) + "REST", "REST"},
        // Off a terminal only NUL joins bytes: what is one key on a terminal
        // is a key per byte here.
        {"CharacterIsTwoKeys", "\xc3\xa9REST", "REST"},
        {"EscapeSequenceIsAKeyPerByte", "\x1b[REST", "REST"},
    };
    for (const KeysCase& row : cases) {
        SCOPED_TRACE(row.name);
        ScratchDirectory dir;
        const std::vector<std::string> names = make_numbered_files(dir.path, 46, absent);
        expect_run(run_then_show_unread_input(dir.path, paged(names), row.input), listing + row.unread, 0,
                   "xfertime: F30: No such file or directory\nxfertime: F46: No such file or directory\n");
    }
}

TEST(Paging, SizeModeNeverPauses)
{
    ScratchDirectory dir;
    std::vector<std::string> arguments = {"-p", "-size"};
    std::string table;
    for (int i = 0; i < 25; ++i) {
        arguments.push_back("0");
        table += "File size        0,   0 minutes,  1 seconds.\n";
    }
    expect_run(run_then_show_unread_input(dir.path, arguments, "REST"),
               table +
                   "--- Total of 25 files, 0 bytes.\n"
                   "--- Xmodem transmit time (1200 baud) is: 0 minutes, 25 seconds.\n"
                   "status 0\n"
                   "REST",
               0);
}

} // namespace
