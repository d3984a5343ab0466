// The bash completion, run in a non-interactive bash that sources it and calls
// its function as bash would for the word under the cursor; once in a plain
// bash and once over the bash-completion package's helpers, where they exist.
#include "driver/driver.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

const char bash_completion_helpers[] = "/usr/share/bash-completion/bash_completion";

enum class Helpers { none, bash_completion };

// Sets up COMP_WORDS as bash does for `xfertime WORDS...` with the cursor at the
// end of word `cursor` (a count of words after the program's name, from 1),
// calls the completion function and prints what it offers, one per line.
const char completion_script[] = R"(
[ "$1" = bash_completion ] && . /usr/share/bash-completion/bash_completion
. "$2" || exit 2
cursor=$3
shift 3
COMP_WORDS=(xfertime "$@")
COMP_CWORD=$cursor
COMP_LINE="${COMP_WORDS[*]}"
COMP_POINT=${#COMP_LINE}
_xfertime xfertime "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" || exit 3
for word in "${COMPREPLY[@]}"; do printf '%s\n' "$word"; done
)";

RunResult run_bash(const std::vector<std::string>& arguments, const std::string& directory)
{
    RunRequest request;
    request.program = "/bin/bash";
    request.arguments = arguments;
    request.directory = directory;
    request.environment = {"TZ=UTC", "HOME=/nonexistent"};
    return run_program(request);
}

std::vector<std::string> offered(Helpers helpers, const std::string& directory,
                                 const std::vector<std::string>& words, size_t cursor = 0)
{
    std::vector<std::string> arguments = {"--norc", "--noprofile", "-c", completion_script, "completion-test",
                                          helpers == Helpers::bash_completion ? "bash_completion" : "none",
                                          XFERTIME_COMPLETION,
                                          std::to_string(cursor == 0 ? words.size() : cursor)};
    arguments.insert(arguments.end(), words.begin(), words.end());
    const RunResult run = run_bash(arguments, directory);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(run.timed_out);
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The words the completion must offer for a lone '-': the option table's,
// without the internal -recurse and the pattern character -?, and with the
// long --help and --version (a set, so it holds with or without them in the
// table).
std::vector<std::string> offered_options(char lead)
{
    std::set<std::string> words;
    for (const std::string& word : option_words()) {
        if (word != "-recurse" && word != "-?")
            words.insert(word);
    }
    words.insert("--help");
    words.insert("--version");
    std::vector<std::string> spelled;
    for (std::string word : words) {
        word[0] = lead;
        spelled.push_back(word);
    }
    std::sort(spelled.begin(), spelled.end());
    return spelled;
}

// The directory the file-name cases complete in.
void make_names(const ScratchDirectory& dir)
{
    const time_t changed = utc_time(2026, 3, 5, 14, 7);
    make_tree(dir, {"nested"},
              {{"notes.txt", 100, changed},
               {"NOTES.BAK", 100, changed},
               {"numbers.dat", 100, changed},
               {"two words.txt", 100, changed}});
}

TEST(BashCompletionFile, RegistersTheFunctionForTheProgram)
{
    const RunResult run = run_bash({"--norc", "--noprofile", "-c", ". \"$1\" && complete -p xfertime",
                                    "completion-test", XFERTIME_COMPLETION},
                                   "");
    expect_run(run, "complete -F _xfertime xfertime\n", 0);
}

class BashCompletion : public testing::TestWithParam<Helpers> {
protected:
    void SetUp() override
    {
        if (GetParam() == Helpers::bash_completion && access(bash_completion_helpers, R_OK) != 0)
            GTEST_SKIP() << "the bash-completion package is not installed";
    }
};

// A lone '/' is also the root, whose entries come beside the options.
TEST_P(BashCompletion, OffersTheOptionWordsInTheSpellingStarted)
{
    ScratchDirectory dir;
    make_names(dir);
    EXPECT_EQ(offered(GetParam(), dir.path, {"-"}), offered_options('-'));
    const std::vector<std::string> from_slash = offered(GetParam(), dir.path, {"/"});
    for (const std::string& option : offered_options('/'))
        EXPECT_NE(std::find(from_slash.begin(), from_slash.end(), option), from_slash.end()) << option;
    EXPECT_NE(std::find(from_slash.begin(), from_slash.end(), "/proc"), from_slash.end());
}

struct CompletionRow {
    const char* name;
    std::vector<std::string> words; // after the program's name
    size_t cursor;                   // the word completed, from 1; 0 for the last
    std::vector<std::string> expected;
};

const CompletionRow completion_rows[] = {
    {"a prefix of two options", {"-s"}, 0, {"-s", "-size"}},
    {"a slash option in capitals stays in capitals", {"/K"}, 0, {"/K"}},
    {"a slash option in small letters", {"/k"}, 0, {"/k"}},
    {"the rest is given in capitals", {"/S"}, 0, {"/S", "/SIZE"}},
    {"mixed case goes on in small letters", {"-Si"}, 0, {"-Size"}},
    {"the internal option is not offered", {"-r"}, 0, {"-r"}},
    {"the long options", {"--"}, 0, {"--help", "--version"}},
    {"a speed", {"-19"}, 0, {"-19200"}},
    {"a dash word that is no option offers nothing", {"-q"}, 0, {}},
    {"a partial file name", {"no"}, 0, {"notes.txt"}},
    {"file names match in the case typed", {"NO"}, 0, {"NOTES.BAK"}},
    {"files and directories", {"n"}, 0, {"nested", "notes.txt", "numbers.dat"}},
    {"a name with a blank", {"tw"}, 0, {"two words.txt"}},
    {"after a file name", {"notes.txt", "nu"}, 0, {"numbers.dat"}},
    {"no file names in size mode", {"-size", "n"}, 0, {}},
    {"size mode spelled with a slash in capitals", {"/SIZE", "n"}, 0, {}},
    {"size mode later on the line", {"n", "-size"}, 1, {}},
    {"options are still offered in size mode", {"-size", "-s"}, 0, {"-s", "-size"}},
    {"a near miss of -size is no size mode", {"-sizes", "no"}, 0, {"notes.txt"}},
    {"the word under the cursor is not the mode", {"-size"}, 0, {"-size"}},
};

TEST_P(BashCompletion, CompletesOptionsAndFileNames)
{
    ScratchDirectory dir;
    make_names(dir);
    for (const CompletionRow& row : completion_rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(offered(GetParam(), dir.path, row.words, row.cursor), row.expected);
    }
}

// A word that begins with '/' is completed as an absolute path, also when it
// is the start of an option: '/p' may be heading for /proc (which every Linux
// root holds) as well as for the option. In size mode only the option is left.
TEST_P(BashCompletion, CompletesAnAbsolutePath)
{
    ScratchDirectory dir;
    make_names(dir);
    const std::vector<std::string> expected = {dir.path + "/notes.txt"};
    EXPECT_EQ(offered(GetParam(), "", {dir.path + "/no"}), expected);
    EXPECT_EQ(offered(GetParam(), "", {"-size", dir.path + "/no"}), std::vector<std::string>{});
    const std::vector<std::string> from_p = offered(GetParam(), "", {"/p"});
    for (const char* word : {"/p", "/proc"})
        EXPECT_NE(std::find(from_p.begin(), from_p.end(), word), from_p.end()) << word;
    EXPECT_EQ(offered(GetParam(), "", {"-size", "/p"}), std::vector<std::string>{"/p"});
}

INSTANTIATE_TEST_SUITE_P(Shells, BashCompletion, testing::Values(Helpers::none, Helpers::bash_completion),
                         [](const testing::TestParamInfo<Helpers>& info) {
                             return info.param == Helpers::none ? "PlainBash" : "WithBashCompletion";
                         });

} // namespace
