// The completions for bash, zsh and fish, each run in its own shell as that
// shell would run it for the word under the cursor: bash's function called
// over a COMP_WORDS it is given, once plain and once over the bash-completion
// package's helpers where they exist; zsh's in an interactive zsh on a
// pseudo-terminal, which puts every match on the line; fish's through its
// `complete -C`. One table of cases serves all four. The values after an
// option's '=' are completed in a real interactive bash too, since bash breaks
// its words at the '='.
#include "run_program.h"
#include "startup/option_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

const char bash_completion_helpers[] = "/usr/share/bash-completion/bash_completion";

enum class Shell { plain_bash, bash_completion, zsh, fish };

// What is to be completed: the words after the program's name, and the word
// under the cursor (from 1; 0 for the last, with the cursor at its end).
struct CompletionRequest {
    std::vector<std::string> words;
    size_t cursor = 0;
};

// Sets up COMP_WORDS as bash does for `xfertime WORDS...` with the cursor at the
// end of word `cursor`, calls the completion function and prints what it
// offers, one per line.
const char bash_script[] = R"(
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

RunResult run_shell(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& directory)
{
    RunRequest request;
    request.program = program;
    request.arguments = arguments;
    request.directory = directory;
    request.environment = {"TZ=UTC", "HOME=/nonexistent"};
    return run_program(request);
}

// The shells differ in how they mark a directory; the cases do not look at it.
std::vector<std::string> sorted_without_directory_marks(std::vector<std::string> words)
{
    for (std::string& word : words) {
        if (word.size() > 1 && word.back() == '/')
            word.pop_back();
    }
    std::sort(words.begin(), words.end());
    return words;
}

size_t cursor_word(const CompletionRequest& request)
{
    return request.cursor == 0 ? request.words.size() : request.cursor;
}

std::vector<std::string> bash_offers(Shell shell, const std::string& directory, const CompletionRequest& request)
{
    std::vector<std::string> arguments = {"--norc", "--noprofile", "-c", bash_script, "completion-test",
                                          shell == Shell::bash_completion ? "bash_completion" : "none",
                                          XFERTIME_COMPLETION_DIR "/xfertime.bash",
                                          std::to_string(cursor_word(request))};
    arguments.insert(arguments.end(), request.words.begin(), request.words.end());
    const RunResult run = run_shell("/bin/bash", arguments, directory);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(run.timed_out);
    return lines_of(run.out);
}

std::string typed_line(const CompletionRequest& request)
{
    std::string line = "xfertime";
    for (const std::string& word : request.words)
        line += " " + word;
    return line;
}

// completion_lines.zsh types every request into one interactive shell on a
// pseudo-terminal: `arguments` are the driver's up to the output file's,
// which goes after them.
// The matches are the words that took the place of the word under the
// cursor; a line left as it was had none.
std::vector<std::vector<std::string>> line_offers(std::vector<std::string> arguments, const std::string& directory,
                                                  const std::vector<CompletionRequest>& requests)
{
    ScratchDirectory scratch;
    const std::string output = scratch.path + "/lines";
    arguments.push_back(output);
    for (const CompletionRequest& request : requests) {
        std::string keys = typed_line(request);
        size_t after = 0; // characters after the cursor
        for (size_t word = cursor_word(request); word < request.words.size(); ++word)
            after += 1 + request.words[word].size();
        keys += std::string(after, '\x02');
        arguments.push_back(keys);
    }
    const RunResult run = run_shell("/usr/bin/zsh", arguments, directory);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(run.timed_out);
    std::ifstream in(output);
    std::vector<std::vector<std::string>> offers;
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        const std::string buffer = line.substr(0, tab);
        const CompletionRequest& request = requests.at(offers.size());
        std::vector<std::string> matches;
        if (buffer != typed_line(request)) {
            std::vector<std::string> words;
            std::istringstream fields(line.substr(tab + 1));
            for (std::string word; std::getline(fields, word, '\t');)
                words.push_back(word);
            const size_t words_after = request.words.size() - cursor_word(request);
            if (words.size() < cursor_word(request) + words_after) {
                ADD_FAILURE() << "the shell left too few words: " << buffer;
                words.resize(cursor_word(request) + words_after);
            }
            matches.assign(words.begin() + static_cast<long>(cursor_word(request)),
                           words.end() - static_cast<long>(words_after));
        }
        offers.push_back(matches);
    }
    EXPECT_EQ(offers.size(), requests.size()) << "the shell wrote a line for each request";
    offers.resize(requests.size());
    return offers;
}

std::vector<std::vector<std::string>> zsh_offers(const std::string& directory,
                                                 const std::vector<CompletionRequest>& requests)
{
    return line_offers({"-f", XFERTIME_LINES_DRIVER, "zsh", XFERTIME_COMPLETION_DIR}, directory, requests);
}

// bash: an interactive bash, over the bash-completion package's helpers or not.
std::vector<std::vector<std::string>> interactive_bash_offers(Shell shell, const std::string& directory,
                                                              const std::vector<CompletionRequest>& requests)
{
    return line_offers({"-f", XFERTIME_LINES_DRIVER, "bash", XFERTIME_COMPLETION_DIR "/xfertime.bash",
                        shell == Shell::bash_completion ? bash_completion_helpers : ""},
                       directory, requests);
}

// fish: `complete -C` completes at the end of the line it is given.
std::vector<std::string> fish_offers(const std::string& directory, const CompletionRequest& request)
{
    EXPECT_EQ(request.cursor, 0u) << "fish completes at the end of the line";
    const RunResult run = run_shell("/usr/bin/fish",
                                    {"--no-config", "-c", "source $argv[1]; and complete -C $argv[2]",
                                     XFERTIME_COMPLETION_DIR "/xfertime.fish", typed_line(request)},
                                    directory);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(run.timed_out);
    std::vector<std::string> words;
    for (const std::string& line : lines_of(run.out))
        words.push_back(line.substr(0, line.find('\t')));
    return words;
}

std::vector<std::vector<std::string>> offers(Shell shell, const std::string& directory,
                                             const std::vector<CompletionRequest>& requests)
{
    std::vector<std::vector<std::string>> all;
    if (shell == Shell::zsh) {
        all = zsh_offers(directory, requests);
    } else {
        for (const CompletionRequest& request : requests)
            all.push_back(shell == Shell::fish ? fish_offers(directory, request)
                                               : bash_offers(shell, directory, request));
    }
    for (std::vector<std::string>& words : all)
        words = sorted_without_directory_marks(words);
    return all;
}

// The option words offered for a lone '-', as the option table has them: every
// word but the internal -recurse and one the shell would take for a pattern
// ('-?'), a word that takes a value up to its '=', where the value goes.
std::vector<std::string> dash_words()
{
    std::vector<std::string> words;
    for (const OptionWord& word : option_word_list) {
        if (word.place != HelpPlace::internal && word.text.find_first_of("*?") == std::string_view::npos)
            words.push_back(std::string(word.text) + (takes_value(word) ? "=" : ""));
    }
    std::sort(words.begin(), words.end());
    return words;
}

// The same in their '/' spelling; the words that take a value have none.
std::vector<std::string> slash_words()
{
    std::vector<std::string> words;
    for (const std::string& word : dash_words()) {
        if (word.back() != '=')
            words.push_back(std::string("/").append(word, 1));
    }
    std::sort(words.begin(), words.end());
    return words;
}

// The directory the file-name cases complete in.
void make_names(const ScratchDirectory& dir)
{
    const time_t changed = utc_time(2026, 3, 5, 14, 7);
    make_tree(dir, {"nested", "src"},
              {{"notes.txt", 100, changed},
               {"NOTES.BAK", 100, changed},
               {"numbers.dat", 100, changed},
               {"two words.txt", 100, changed},
               {"prog20.com", 100, changed},
               {"src/main.c", 100, changed}});
}

TEST(BashCompletionFile, RegistersTheFunctionForTheProgram)
{
    const RunResult run = run_shell("/bin/bash",
                                    {"--norc", "--noprofile", "-c", ". \"$1\" && complete -p xfertime",
                                     "completion-test", XFERTIME_COMPLETION_DIR "/xfertime.bash"},
                                    "");
    expect_run(run, "complete -F _xfertime xfertime\n", 0);
}

TEST(ZshCompletionFile, IsLoadedByCompinitForTheProgram)
{
    std::ifstream file(XFERTIME_COMPLETION_DIR "/_xfertime");
    std::string first;
    std::getline(file, first);
    EXPECT_EQ(first, "#compdef xfertime");
}

// What bash lists after two Tabs, read from a real interactive bash: readline
// shows file names by their last part, which would drop the '/' of the option
// words and mix them in among the root's names, so a word that begins with '/'
// is listed whole; any other keeps the file-name listing, directories marked.
TEST(BashCompletionListing, ShowsASlashWordWholeAndAFileNameByItsLastPart)
{
    // zsh drives the interactive bash.
    if (access("/usr/bin/zsh", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/zsh is missing: apt-get install zsh";
    ScratchDirectory dir;
    make_names(dir);
    ScratchDirectory scratch;
    const std::string output = scratch.path + "/listings";
    const RunResult run = run_shell("/usr/bin/zsh",
                                    {"-f", XFERTIME_BASH_LISTING_DRIVER, XFERTIME_COMPLETION_DIR "/xfertime.bash",
                                     output, "xfertime /p", "xfertime n"},
                                    dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.timed_out);
    std::ifstream in(output);
    std::vector<std::vector<std::string>> listings(1);
    for (std::string line; std::getline(in, line);) {
        if (line == "--")
            listings.emplace_back();
        else
            listings.back().push_back(line);
    }
    ASSERT_EQ(listings.size(), 3u) << "a listing for each line";
    for (const char* word : {"/p", "/proc/"})
        EXPECT_NE(std::find(listings[0].begin(), listings[0].end(), word), listings[0].end()) << word;
    for (const std::string& shown : listings[0])
        EXPECT_EQ(shown.front(), '/') << shown;
    EXPECT_EQ(listings[1], (std::vector<std::string>{"NOTES.BAK", "nested/", "notes.txt", "numbers.dat"}));
}

class Completion : public testing::TestWithParam<Shell> {
protected:
    void SetUp() override
    {
        if (GetParam() == Shell::bash_completion && access(bash_completion_helpers, R_OK) != 0)
            GTEST_SKIP() << "the bash-completion package is not installed";
        // zsh also drives the interactive bash.
        for (const char* shell : {"/bin/bash", "/usr/bin/zsh", GetParam() == Shell::fish ? "/usr/bin/fish" : ""}) {
            if (*shell != '\0' && access(shell, X_OK) != 0)
                GTEST_SKIP() << shell << " is missing: apt-get install zsh fish";
        }
    }
};

// A lone '/' is also the root, whose entries come beside the options.
TEST_P(Completion, OffersTheOptionWordsInTheSpellingStarted)
{
    ScratchDirectory dir;
    make_names(dir);
    const std::vector<std::vector<std::string>> got = offers(GetParam(), dir.path, {{{"-"}}, {{"/"}}});
    EXPECT_EQ(got[0], dash_words());
    for (const std::string& option : slash_words())
        EXPECT_NE(std::find(got[1].begin(), got[1].end(), option), got[1].end()) << option;
    EXPECT_NE(std::find(got[1].begin(), got[1].end(), "/proc"), got[1].end());
    for (const char* line_option : {"/-rtt=", "/-frame="})
        EXPECT_EQ(std::find(got[1].begin(), got[1].end(), line_option), got[1].end()) << line_option;
}

struct CompletionRow {
    const char* name;
    CompletionRequest request;
    std::vector<std::string> expected;
};

const CompletionRow completion_rows[] = {
    {"a prefix of two options", {{"-s"}}, {"-s", "-size"}},
    {"a slash option in capitals stays in capitals", {{"/K"}}, {"/K"}},
    {"a slash option in small letters", {{"/k"}}, {"/k"}},
    {"the rest is given in capitals", {{"/S"}}, {"/S", "/SIZE"}},
    {"mixed case goes on in small letters", {{"-Si"}}, {"-Size"}},
    {"the internal option is not offered", {{"-r"}}, {"-r"}},
    {"the long options", {{"--"}}, {"--baud=", "--compare=", "--frame=", "--help", "--packet=", "--prefixing=", "--rtt=", "--version",
                              "--window="}},
    {"Xmodem and Xmodem-1K", {{"-x"}}, {"-x", "-x1k"}},
    {"Xmodem-1K in its slash spelling in capitals", {{"/X1"}}, {"/X1K"}},
    {"Zmodem", {{"-z"}}, {"-z"}},
    {"a line option in capitals", {{"--R"}}, {"--RTT="}},
    {"a speed", {{"-19"}}, {"-19200"}},
    {"the speeds above 19200", {{"-11"}}, {"-115200"}},
    {"a speed in its slash spelling", {{"/92"}}, {"/921600"}},
    {"a dash word that is no option offers nothing", {{"-q"}}, {}},
    {"options come after file names", {{"notes.txt", "-y"}}, {"-y"}},
    {"a partial file name", {{"nu"}}, {"numbers.dat"}},
    {"file names in another case", {{"PROG2"}}, {"prog20.com"}},
    {"a directory in another case", {{"SRC/MA"}}, {"src/main.c"}},
    {"files and directories", {{"n"}}, {"NOTES.BAK", "nested", "notes.txt", "numbers.dat"}},
    {"a name with a blank", {{"tw"}}, {"two words.txt"}},
    {"after a file name", {{"notes.txt", "nu"}}, {"numbers.dat"}},
    {"no file names in size mode", {{"-size", "n"}}, {}},
    {"size mode spelled with a slash in capitals", {{"/SIZE", "n"}}, {}},
    {"options are still offered in size mode", {{"-size", "-s"}}, {"-s", "-size"}},
    {"a near miss of -size is no size mode", {{"-sizes", "nu"}}, {"numbers.dat"}},
    {"the word under the cursor is not the mode", {{"-size"}}, {"-size"}},
};

// A word that begins with '/' is an absolute path too; what the rows look at
// is the options among what it offers, whatever the root of this host holds.
std::vector<std::string> without_host_paths(std::vector<std::string> words)
{
    words.erase(std::remove_if(words.begin(), words.end(),
                               [](const std::string& word) { return access(word.c_str(), F_OK) == 0; }),
                words.end());
    return words;
}

// fish completes only at the end of the line its `complete -C` is given.
const CompletionRow cursor_rows[] = {
    {"size mode later on the line", {{"n", "-size"}, 1}, {}},
    {"a word after the cursor that is no mode", {{"nu", "-s"}, 1}, {"numbers.dat"}},
};

TEST_P(Completion, CompletesOptionsAndFileNames)
{
    ScratchDirectory dir;
    make_names(dir);
    std::vector<CompletionRow> rows(std::begin(completion_rows), std::end(completion_rows));
    if (GetParam() != Shell::fish)
        rows.insert(rows.end(), std::begin(cursor_rows), std::end(cursor_rows));
    std::vector<CompletionRequest> requests;
    for (const CompletionRow& row : rows)
        requests.push_back(row.request);
    const std::vector<std::vector<std::string>> got = offers(GetParam(), dir.path, requests);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const std::string& completed = rows[i].request.words.at(cursor_word(rows[i].request) - 1);
        EXPECT_EQ(completed[0] == '/' ? without_host_paths(got[i]) : got[i], rows[i].expected);
    }
}

// Names are found as xfertime finds them, in any case; a word typed in
// capitals offers those in small letters too. fish is the exception: among
// names that differ only in case it offers those in the case typed, by a rule
// of its own for every command.
TEST_P(Completion, OffersNamesInEveryCase)
{
    ScratchDirectory dir;
    make_names(dir);
    const std::vector<std::vector<std::string>> got = offers(GetParam(), dir.path, {{{"NO"}}, {{"no"}}});
    const std::vector<std::string> both = {"NOTES.BAK", "notes.txt"};
    EXPECT_EQ(got[0], GetParam() == Shell::fish ? std::vector<std::string>{"NOTES.BAK"} : both);
    EXPECT_EQ(got[1], both);
}

// A word that begins with '/' is completed as an absolute path, also when it
// is the start of an option: '/p' may be heading for /proc (which every Linux
// root holds) as well as for the option, and both keep their '/'. In size
// mode only the option is left. The directories on the way are found in any
// case too (the scratch directory's name is typed in small letters, as fish
// offers names in every case only for a word without capitals).
TEST_P(Completion, CompletesAnAbsolutePath)
{
    ScratchDirectory dir;
    make_names(dir);
    std::string typed_dir = dir.path;
    for (char& c : typed_dir)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::vector<std::vector<std::string>> got =
        offers(GetParam(), "",
               {{{typed_dir + "/no"}}, {{dir.path + "/SRC/M"}}, {{"-size", dir.path + "/no"}}, {{"/p"}}, {{"-size", "/p"}}});
    EXPECT_EQ(got[0], (std::vector<std::string>{dir.path + "/NOTES.BAK", dir.path + "/notes.txt"}));
    EXPECT_EQ(got[1], std::vector<std::string>{dir.path + "/src/main.c"});
    EXPECT_EQ(got[2], std::vector<std::string>{});
    for (const char* word : {"/p", "/proc"})
        EXPECT_NE(std::find(got[3].begin(), got[3].end(), word), got[3].end()) << word;
    EXPECT_EQ(got[4], std::vector<std::string>{"/p"});
}

// After an option's '=' its usual values are offered, the value typed kept and
// the rest given as the value is written, or in capitals after capitals; never
// a file name, after an unknown option's '=' either. The words are compared
// without the option and its '=' that fish and zsh give each.
TEST_P(Completion, OffersAnOptionsValuesAndNoFileNameAfterItsEquals)
{
    ScratchDirectory dir;
    make_names(dir);
    const CompletionRow rows[] = {
        {"the framings", {{"--frame="}}, {"7E1", "7O1", "8E1", "8N1", "8N2", "8O1"}},
        {"the framings of 7 data bits", {{"--frame=7"}}, {"7E1", "7O1"}},
        {"a framing typed in small letters", {{"--frame=7e"}}, {"7e1"}},
        {"no framing begins so", {{"--frame=n"}}, {}},
        {"the round trips, the option in capitals", {{"--RTT="}}, {"0", "1", "10", "100", "16"}},
        {"the round trips after a 1", {{"-s", "--rtt=1"}}, {"1", "10", "100", "16"}},
        {"the ways of prefixing", {{"--prefixing="}}, {"all", "cautious", "minimal"}},
        {"a way of prefixing in capitals", {{"--prefixing=CA"}}, {"CAUTIOUS"}},
        {"no name after an unknown option's '='", {{"--name=n"}}, {}},
        {"no name after a one-dash word's '='", {{"-rtt="}}, {}},
        {"in size mode too", {{"-size", "--frame=8N"}}, {"8N1", "8N2"}},
    };
    std::vector<CompletionRequest> requests;
    for (const CompletionRow& row : rows)
        requests.push_back(row.request);
    std::vector<std::vector<std::string>> got;
    if (GetParam() == Shell::plain_bash || GetParam() == Shell::bash_completion) {
        got = interactive_bash_offers(GetParam(), dir.path, requests);
        for (std::vector<std::string>& words : got)
            words = sorted_without_directory_marks(words);
    } else {
        got = offers(GetParam(), dir.path, requests);
    }
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        const std::string& typed = rows[i].request.words.back();
        const std::string option = typed.substr(0, typed.find('=') + 1);
        std::vector<std::string> values;
        for (const std::string& word : got[i])
            values.push_back(word.starts_with(option) ? word.substr(option.size()) : word);
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, rows[i].expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Shells, Completion,
                         testing::Values(Shell::plain_bash, Shell::bash_completion, Shell::zsh, Shell::fish),
                         [](const testing::TestParamInfo<Shell>& info) {
                             switch (info.param) {
                             case Shell::plain_bash:
                                 return "bash";
                             case Shell::bash_completion:
                                 return "bash_completion";
                             case Shell::zsh:
                                 return "zsh";
                             case Shell::fish:
                                 return "fish";
                             }
                             return "unknown";
                         });

// What fish shows beside an option word: the help the option table gives it;
// in a list, the list's heading with the item's help, or with the word itself
// when its help is only a note on it ("Speed in baud: 1200 (the default)").
std::string table_description(const OptionWord& word)
{
    const std::string help = help_of(word);
    if (word.place != HelpPlace::in_list)
        return help;
    std::string described(word.list);
    if (help.empty() || help.front() == '(')
        described.append(" ").append(word.text.substr(1));
    if (!help.empty())
        described.append(" ").append(help);
    return described;
}

TEST(FishCompletion, DescribesEachOptionAsTheOptionTableDoes)
{
    if (access("/usr/bin/fish", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/fish is missing: apt-get install fish";
    const RunResult run =
        run_shell("/usr/bin/fish",
                  {"--no-config", "-c", "source $argv[1]; and complete -C $argv[2]",
                   XFERTIME_COMPLETION_DIR "/xfertime.fish", "xfertime -"},
                  "");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> described;
    for (const std::string& line : lines_of(run.out))
        described.push_back(line);
    std::sort(described.begin(), described.end());
    std::vector<std::string> expected;
    for (const OptionWord& word : option_word_list) {
        if (word.place != HelpPlace::internal && word.text.find_first_of("*?") == std::string_view::npos) {
            const std::string description = table_description(word);
            EXPECT_NE(description, "") << word.text << " has no help in the option table";
            expected.push_back(std::string(word.text) + (takes_value(word) ? "=" : "") + "\t" + description);
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(described, expected);
}

// zsh puts on the line only what is spelt as the directory has it: 'zo' over
// Zork1.dat and ZORK2.DAT stays 'zo' under one Tab (zsh's own matching would
// write 'zoRK', which names neither), while every match offered is one of the
// two, and a prefix of only one name becomes that name.
TEST(ZshCompletion, KeepsTheSpellingOfTheNamesItCompletes)
{
    if (access("/usr/bin/zsh", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/zsh is missing: apt-get install zsh";
    ScratchDirectory dir;
    const time_t changed = utc_time(2026, 3, 5, 14, 7);
    make_tree(dir, {"Games"}, {{"Zork1.dat", 100, changed}, {"ZORK2.DAT", 100, changed}, {"Games/Pac.com", 1, changed}});
    const std::vector<std::vector<std::string>> got =
        zsh_offers(dir.path, {{{"zo\t"}}, {{"zo"}}, {{"ZORK1\t"}}, {{"games/p\t"}}, {{"ZO\t"}}});
    // A word that ends in a Tab is what that Tab left on the line.
    EXPECT_EQ(got[0], std::vector<std::string>{"zo"});
    EXPECT_EQ(sorted_without_directory_marks(got[1]), (std::vector<std::string>{"ZORK2.DAT", "Zork1.dat"}));
    EXPECT_EQ(got[2], std::vector<std::string>{"Zork1.dat"});
    EXPECT_EQ(got[3], std::vector<std::string>{"Games/Pac.com"});
    EXPECT_EQ(got[4], std::vector<std::string>{"ZO"});
}

} // namespace
