// The manual page against the program: its option list against the option
// table, and every example against a real run.
#include "driver/driver.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::vector<std::string> manual_lines()
{
    std::ifstream page(XFERTIME_MANUAL);
    if (!page)
        throw std::runtime_error("cannot read " XFERTIME_MANUAL);
    std::vector<std::string> lines;
    for (std::string line; std::getline(page, line);)
        lines.push_back(line);
    return lines;
}

// Plain text of a roff line, for the few escapes the page uses in option tags
// and examples. Any other escape fails the test rather than being misread.
std::string plain_text(const std::string& roff)
{
    static const std::pair<std::string, std::string> escapes[] = {
        {"\\-", "-"}, {"\\(aq", "'"}, {"\\e", "\\"}, {"\\&", ""}};
    std::string text;
    for (size_t i = 0; i < roff.size();) {
        bool replaced = false;
        for (const auto& [escape, meaning] : escapes) {
            if (roff.compare(i, escape.size(), escape) == 0) {
                text += meaning;
                i += escape.size();
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        if (roff[i] == '\\')
            ADD_FAILURE() << "unexpected escape in: " << roff;
        text += roff[i++];
    }
    return text;
}

// Words of a shell command line that quotes with single quotes only.
std::vector<std::string> shell_words(const std::string& command)
{
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    bool quoted = false;
    for (char c : command) {
        if (c == '\'') {
            quoted = !quoted;
            in_word = true;
        } else if (c == ' ' && !quoted) {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            EXPECT_NE(c, '"') << "examples quote with single quotes: " << command;
            word += c;
            in_word = true;
        }
    }
    EXPECT_FALSE(quoted) << "unclosed quote: " << command;
    if (in_word)
        words.push_back(word);
    return words;
}

TEST(ManualPage, ListsExactlyTheOptionsOfTheTable)
{
    const std::vector<std::string> lines = manual_lines();
    const auto start = std::find(lines.begin(), lines.end(), ".SH OPTIONS");
    ASSERT_NE(start, lines.end());
    std::vector<std::string> documented;
    for (auto line = start + 1; line != lines.end() && line->rfind(".SH", 0) != 0; ++line) {
        if ((*line != ".TP" && *line != ".TQ") || line + 1 == lines.end())
            continue;
        std::string tag;
        if (line[1].rfind(".B ", 0) == 0) {
            tag = plain_text(line[1].substr(3));
        } else if (line[1].rfind(".BI ", 0) == 0) {
            // The word in bold and its value's name in italics, run together.
            for (const char c : plain_text(line[1].substr(4))) {
                if (c != ' ')
                    tag += c;
            }
        }
        if (!tag.empty()) {
            // Written as typed: an option the shell would expand is quoted.
            if (tag.size() > 2 && tag.front() == '\'' && tag.back() == '\'')
                tag = tag.substr(1, tag.size() - 2);
            documented.push_back(tag);
        }
    }
    std::vector<std::string> table = option_words();
    std::sort(documented.begin(), documented.end());
    std::sort(table.begin(), table.end());
    EXPECT_EQ(std::adjacent_find(documented.begin(), documented.end()), documented.end())
        << "an option is documented twice";
    EXPECT_EQ(documented, table);
}

TEST(ManualPage, HasTheSectionsReadersLookForInTheirUsualOrder)
{
    static const char* const expected[] = {"NAME",        "SYNOPSIS",    "DESCRIPTION", "OPTIONS",
                                           "ESTIMATION MODEL", "EXIT STATUS", "ENVIRONMENT", "FILES",
                                           "EXAMPLES",    "CAVEATS",     "AUTHORS",     "REPORTING BUGS",
                                           "SEE ALSO",    "COPYRIGHT"};
    std::vector<std::string> sections;
    for (const std::string& line : manual_lines()) {
        if (line.rfind(".SH ", 0) == 0)
            sections.push_back(line.substr(4));
    }
    auto next = sections.begin();
    for (const char* section : expected) {
        SCOPED_TRACE(section);
        next = std::find(next, sections.end(), section);
        ASSERT_NE(next, sections.end()) << "missing or out of order";
    }
}

// One entry per status, each status once, in order.
TEST(ManualPage, ExitStatusHasOneEntryPerStatus)
{
    const std::vector<std::string> lines = manual_lines();
    const auto start = std::find(lines.begin(), lines.end(), ".SH EXIT STATUS");
    ASSERT_NE(start, lines.end());
    std::vector<std::string> statuses;
    for (auto line = start + 1; line != lines.end() && line->rfind(".SH", 0) != 0; ++line) {
        if (*line == ".TP" && line + 1 != lines.end())
            statuses.push_back(line[1]);
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{".B 0", ".B 1", ".B 2"}));
}

// '-?' and '/?' are patterns to the shell: in a directory holding a file named
// -k, a bare -? runs xfertime -k. Wherever the page shows them they are quoted.
TEST(ManualPage, QuotesTheQuestionMarkOptions)
{
    for (const std::string& line : manual_lines()) {
        for (const char* bare : {"\\-?", "/?"}) {
            for (size_t at = line.find(bare); at != std::string::npos; at = line.find(bare, at + 1)) {
                const bool quoted_before = at >= 4 && line.compare(at - 4, 4, "\\(aq") == 0;
                const size_t after = at + std::string(bare).size();
                const bool quoted_after = line.compare(after, 4, "\\(aq") == 0;
                EXPECT_TRUE(quoted_before && quoted_after) << line;
            }
        }
    }
}

struct Example {
    std::vector<std::string> arguments;
    std::string output;
};

// Every "$ xfertime ..." line inside an .EX/.EE block, with the lines that
// follow it up to the next command or the end of the block.
std::vector<Example> manual_examples()
{
    std::vector<Example> examples;
    bool in_block = false;
    bool in_example = false; // a command of this block has been seen
    for (const std::string& roff : manual_lines()) {
        if (roff == ".EX" || roff == ".EE") {
            in_block = roff == ".EX";
            in_example = false;
            continue;
        }
        if (!in_block || roff.rfind(".", 0) == 0)
            continue;
        const std::string line = plain_text(roff);
        if (line.rfind("$ ", 0) == 0) {
            std::vector<std::string> words = shell_words(line.substr(2));
            EXPECT_EQ(words.at(0), "xfertime");
            examples.push_back({{words.begin() + 1, words.end()}, ""});
            in_example = true;
        } else if (in_example) {
            examples.back().output += line + "\n";
        }
    }
    return examples;
}

// Runs each example in `directory`: its standard output as shown, nothing on
// standard error.
void expect_examples(const std::vector<Example>& examples, const std::string& directory)
{
    for (const Example& example : examples) {
        std::ostringstream name;
        for (const std::string& argument : example.arguments)
            name << ' ' << argument;
        SCOPED_TRACE("xfertime" + name.str());
        const RunResult run = run_in_directory(directory, example.arguments);
        EXPECT_EQ(run.out, example.output);
        EXPECT_EQ(run.err, "");
        EXPECT_FALSE(run.timed_out);
    }
}

// Every "    $ xfertime ..." line of the README, with the indented lines that
// follow it up to a blank line.
std::vector<Example> readme_examples()
{
    std::ifstream readme(XFERTIME_README);
    EXPECT_TRUE(readme.good()) << "cannot read " XFERTIME_README;
    std::vector<Example> examples;
    bool in_example = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("    $ xfertime", 0) == 0) {
            std::vector<std::string> words = shell_words(line.substr(6));
            examples.push_back({{words.begin() + 1, words.end()}, ""});
            in_example = true;
        } else if (in_example && line.rfind("    ", 0) == 0) {
            examples.back().output += line.substr(4) + "\n";
        } else {
            in_example = false;
        }
    }
    return examples;
}

TEST(Readme, ExamplesShowTheProgramsRealOutput)
{
    const std::vector<Example> examples = readme_examples();
    ASSERT_GE(examples.size(), 3u);
    // The directory the README's Usage section describes.
    ScratchDirectory dir;
    make_file(dir.path + "/readme.txt", 1234, utc_time(1986, 3, 5, 14, 7));
    make_file(dir.path + "/xfer.com", 48213, utc_time(1992, 11, 20, 9, 15));
    make_file(dir.path + "/archive.zip", 360000, utc_time(2026, 12, 29, 23, 40));
    make_directory(dir.path + "/old");
    expect_examples(examples, dir.path);
}

TEST(ManualPage, ExamplesShowTheProgramsRealOutput)
{
    const std::vector<Example> examples = manual_examples();
    ASSERT_GE(examples.size(), 6u);
    // The directory the EXAMPLES section describes.
    ScratchDirectory dir;
    make_file(dir.path + "/README.TXT", 1234, utc_time(2026, 3, 5, 14, 7));
    make_file(dir.path + "/GAME.EXE", 20000, utc_time(2026, 12, 1, 0, 30));
    make_file(dir.path + "/notes.txt", 45000, utc_time(2025, 7, 4, 16, 30));
    make_directory(dir.path + "/OLD.TXT");
    make_directory(dir.path + "/src");
    make_file(dir.path + "/src/main.c", 3000, utc_time(2024, 1, 15, 9, 5));
    expect_examples(examples, dir.path);
}

} // namespace
