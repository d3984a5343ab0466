// Wildcard expansion over the host's directories.
#include "dos/dos.h"
#include "platform/platform.h"
#include "startup/option_words.h"
#include "startup/startup.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

bool is_quoted(const std::string& argument)
{
    return argument.size() >= 2 && argument.front() == '"' && argument.back() == '"';
}

// The end of the pattern's directory part: one past the last '\', ':' or '/'
// before its first wildcard, or 0. A '/' at the very start is the root.
size_t directory_part_length(const std::string& pattern, char& separator)
{
    const size_t first_wildcard = pattern.find_first_of("*?");
    for (size_t i = first_wildcard; i > 0; --i) {
        const char c = pattern[i - 1];
        if (ends_directory_part(c)) {
            separator = c;
            return i;
        }
    }
    separator = '\0';
    return 0;
}

// What goes before each matched name, so that the status query, which asks for a
// name as typed first, finds that very entry. A directory part the host found as
// typed that ends in '\' or ':' gets a '/' after it: without one, 'we\ird\a.txt'
// would be one name in the working directory, and read as a DOS path one in
// we/ird.
std::string name_prefix(const std::string& directory_part, PathReading reading)
{
    if (reading == PathReading::literal && !directory_part.empty() &&
        (directory_part.back() == '\\' || directory_part.back() == ':'))
        return directory_part + '/';
    return directory_part;
}

// What one argument becomes: itself (`entries` is nullptr), or the names in
// `entries` at `matched` behind `prefix`. A pattern stays itself, with
// `refused`, when the host refused to read its directory.
struct ArgumentPlan {
    bool refused = false;
    const std::vector<DirectoryEntry>* entries = nullptr;
    std::string prefix;
    std::string host_prefix; // what leads to the entries on the host, when `prefix` may not
    MatchBits matched;
    size_t match_count = 0;
    uint16_t asked_read = 0; // the statuses asked while the directory was read (AskedAhead)
};

ArgumentPlan plan_pattern(const std::string& pattern, bool ask_while_reading)
{
    ArgumentPlan plan;
    char separator = '\0';
    const size_t directory_length = directory_part_length(pattern, separator);
    // A ':' that is not a drive letter's makes no directory DOS can search.
    if (separator == ':' && directory_length != 2)
        return plan;
    const std::string directory_part = pattern.substr(0, directory_length);
    const std::string file_pattern = pattern.substr(directory_length);
    // A wildcard in a directory component: DOS answers "path not found".
    if (file_pattern.find_first_of("\\/:") != std::string::npos)
        return plan;
    PathReading reading = PathReading::literal;
    std::string host_directory;
    // The matches are asked for by their prefix and name (name_to_ask).
    const AskWhileReading ask{file_pattern, name_prefix(directory_part, PathReading::literal)};
    const std::vector<DirectoryEntry>* entries = read_directory(
        directory_part, reading, host_directory, plan.refused, ask_while_reading ? &ask : nullptr, plan.asked_read);
    if (entries == nullptr)
        return plan;
    plan.matched.words.assign((entries->size() + 63) / 64, 0);
    for (size_t i = 0; i < entries->size(); ++i) {
        const DirectoryEntry& entry = (*entries)[i];
        if (pattern_takes(entry.kind, entry.name) && matches_dos_pattern(file_pattern, entry.name)) {
            mark_match(plan.matched, i);
            ++plan.match_count;
        }
    }
    // Nothing matched: the pattern stays as typed.
    if (plan.match_count != 0) {
        plan.entries = entries;
        plan.prefix = name_prefix(directory_part, reading);
        if (reading == PathReading::dos)
            plan.host_prefix = host_prefix_of(host_directory);
    }
    return plan;
}

} // namespace

bool is_wildcard_pattern(const std::string& argument)
{
    return holds_wildcard(argument) && !slash_starts_option(argument);
}

namespace {

// Whether the matches' statuses are asked while their directories are read:
// not when an option typed makes the run list no status (the size table, help,
// the version) or pause for keys, after which names are asked anew.
bool asks_while_reading(const std::vector<std::string>& arguments)
{
    for (size_t i = 1; i < arguments.size(); ++i) {
        std::string word = is_quoted(arguments[i]) ? arguments[i].substr(1, arguments[i].size() - 2) : arguments[i];
        if (slash_starts_option(word))
            word[0] = '-';
        const OptionWord* option = find_option_word(word);
        if (option == nullptr)
            continue;
        switch (option->meaning) {
        case OptionMeaning::pause:
        case OptionMeaning::size_mode:
        case OptionMeaning::help:
        case OptionMeaning::usage:
        case OptionMeaning::version:
            return false;
        default:
            break;
        }
    }
    return true;
}

// A directory lists nothing, nor does a name holding '*' or '?', which is
// never found.
bool cannot_list(const DirectoryEntry& entry)
{
    return entry.kind == EntryKind::directory || holds_wildcard(entry.name);
}

} // namespace

namespace {

std::vector<Argument> expand(const std::vector<std::string>& arguments, std::vector<AskedMatches>* asked)
{
    // The matches of every pattern are found first, so that the list is made
    // once at its full size: a list of many names that doubled as it grew
    // would hold the old copy and the new one at once. Memory that runs out here
    // ends the run as it would anywhere else: a pattern left unexpanded would
    // name nothing and start a re-run.
    std::vector<ArgumentPlan> plans(arguments.size());
    size_t total = 0;
    const bool ask_while_reading = asked != nullptr && asks_while_reading(arguments);
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (i != 0 && !is_quoted(argument) && is_wildcard_pattern(argument))
            plans[i] = plan_pattern(argument, ask_while_reading);
        total += plans[i].entries != nullptr ? plans[i].match_count : 1;
    }
    std::vector<Argument> expanded;
    reserve_faulted_in(expanded, total);
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const ArgumentPlan& plan = plans[i];
        if (plan.entries != nullptr) {
            // A pattern none of whose matches can list is told as itself once,
            // by its first match.
            bool lists_none = true;
            const size_t end = plan.entries->size();
            for (size_t index = next_match(plan.matched, 0, end); index < end && lists_none;
                 index = next_match(plan.matched, index + 1, end))
                lists_none = cannot_list((*plan.entries)[index]);
            bool first = true;
            // Entries come sorted by name, and every match shares the prefix,
            // so the matches are already in byte order.
            if (plan.asked_read != 0)
                asked->push_back({expanded.size(), plan.match_count, plan.asked_read, plan.entries, plan.matched});
            for (size_t index = next_match(plan.matched, 0, end); index < end;
                 index = next_match(plan.matched, index + 1, end)) {
                const DirectoryEntry& entry = (*plan.entries)[index];
                Argument& match = expanded.emplace_back();
                match.text = plan.prefix + entry.name;
                // Neither was typed, so neither is told by its own name.
                const bool silent = cannot_list(entry);
                const bool tells_pattern = lists_none && first;
                first = false;
                const bool like_long_option = match.text.size() > 2 && match.text.starts_with("--");
                if (plan.host_prefix.empty() && !silent && !like_long_option)
                    continue;
                match.extra = std::make_unique<ArgumentExtra>();
                match.extra->named_like_long_option = like_long_option;
                if (!plan.host_prefix.empty())
                    match.extra->host_path = plan.host_prefix + entry.name;
                match.extra->silent_when_missed = silent && !tells_pattern;
                if (tells_pattern)
                    match.extra->unlisted_pattern = argument;
            }
            continue;
        }
        if (i != 0 && is_quoted(argument)) {
            expanded.emplace_back().text = argument.substr(1, argument.size() - 2);
        } else {
            Argument& kept = expanded.emplace_back();
            kept.text = argument;
            if (plan.refused) {
                kept.extra = std::make_unique<ArgumentExtra>();
                kept.extra->silent_when_missed = true;
            }
        }
    }
    return expanded;
}

} // namespace

std::vector<Argument> expand_arguments(const std::vector<std::string>& arguments)
{
    return expand(arguments, nullptr);
}

std::vector<Argument> expand_arguments(const std::vector<std::string>& arguments, std::vector<AskedMatches>& asked)
{
    return expand(arguments, &asked);
}

void mark_match(MatchBits& bits, size_t index)
{
    bits.words[index / 64] |= uint64_t{1} << (index % 64);
}

size_t next_match(const MatchBits& bits, size_t from, size_t end)
{
    size_t word = from / 64;
    if (word >= bits.words.size())
        return end;
    uint64_t rest = bits.words[word] & (~uint64_t{0} << (from % 64));
    while (rest == 0) {
        if (++word == bits.words.size())
            return end;
        rest = bits.words[word];
    }
    return std::min(end, word * 64 + static_cast<size_t>(__builtin_ctzll(rest)));
}

AskedAhead asked_ahead_at(const std::vector<AskedMatches>& asked, AskedCursor& cursor, size_t argument)
{
    while (cursor.matches < asked.size() &&
           argument >= asked[cursor.matches].first_argument + asked[cursor.matches].count) {
        ++cursor.matches;
        cursor.placed = false;
    }
    if (cursor.matches == asked.size() || argument < asked[cursor.matches].first_argument)
        return {};
    const AskedMatches& matches = asked[cursor.matches];
    if (!cursor.placed || argument < cursor.argument) {
        cursor.argument = matches.first_argument;
        cursor.entry = next_match(matches.matched, 0, matches.entries->size());
        cursor.placed = true;
    }
    for (; cursor.argument < argument; ++cursor.argument)
        cursor.entry = next_match(matches.matched, cursor.entry + 1, matches.entries->size());
    return {(*matches.entries)[cursor.entry].read_position, matches.read};
}
