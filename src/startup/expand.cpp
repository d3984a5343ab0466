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

// Entries matched, or matches made arguments, at a time by one thread: whole
// words of the match bits, which each thread then writes alone.
constexpr size_t words_a_share = 32;

size_t shares_of(const MatchBits& bits)
{
    return (bits.words.size() + words_a_share - 1) / words_a_share;
}

// Marks in `bits` the entries of the share of words from `first_word` on that
// the pattern takes and `file_pattern` matches.
void mark_matches(std::string_view file_pattern, const std::vector<DirectoryEntry>& entries, MatchBits& bits,
                  size_t first_word)
{
    const size_t end_word = std::min(bits.words.size(), first_word + words_a_share);
    for (size_t word = first_word; word < end_word; ++word) {
        uint64_t marked = 0;
        const size_t end = std::min(entries.size(), (word + 1) * 64);
        for (size_t i = word * 64; i < end; ++i) {
            const DirectoryEntry& entry = entries[i];
            if (pattern_takes(entry.kind, entry.name) && matches_dos_pattern(file_pattern, entry.name))
                marked |= uint64_t{1} << (i % 64);
        }
        bits.words[word] = marked;
    }
}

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
    auto match_shares = [&](size_t first, size_t end) {
        for (size_t share = first; share < end; ++share)
            mark_matches(file_pattern, *entries, plan.matched, share * words_a_share);
    };
    run_in_slices(shares_of(plan.matched), 1, match_shares);
    for (const uint64_t word : plan.matched.words)
        plan.match_count += static_cast<size_t>(__builtin_popcountll(word));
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

bool like_long_option(const std::string& text)
{
    return text.size() > 2 && text.starts_with("--");
}

// Makes the matches of the share of words from `first_word` on arguments from
// `expanded[first_argument]` on, each `prefix` and the entry's name where that
// fits the room of the argument's text without allocating; a longer one is
// left empty. Returns how many of them still need the caller: those left
// empty, and those that carry an extra record (a directory, a name holding
// '*' or '?', one like a long option).
uint32_t make_texts(const ArgumentPlan& plan, std::vector<Argument>& expanded, size_t first_word,
                    size_t first_argument)
{
    const std::vector<DirectoryEntry>& entries = *plan.entries;
    const size_t end = std::min(entries.size(), (first_word + words_a_share) * 64);
    uint32_t needing = 0;
    size_t argument = first_argument;
    for (size_t index = next_match(plan.matched, first_word * 64, end); index < end;
         index = next_match(plan.matched, index + 1, end)) {
        const DirectoryEntry& entry = entries[index];
        std::string& text = expanded[argument++].text;
        if (plan.prefix.size() + entry.name.size() > text.capacity()) {
            ++needing;
            continue;
        }
        text.assign(plan.prefix);
        text.append(entry.name);
        if (cannot_list(entry) || like_long_option(text))
            ++needing;
    }
    return needing;
}

// Fills the arguments from `expanded[first]` on with the matches of `plan`, in
// the order of their entries, which come sorted by name; every match shares
// the prefix, so the matches are in byte order. `argument` is the pattern as
// typed.
void make_matches(const std::string& argument, const ArgumentPlan& plan, std::vector<Argument>& expanded,
                  size_t first)
{
    const std::vector<DirectoryEntry>& entries = *plan.entries;
    const size_t end = entries.size();
    // A pattern none of whose matches can list is told as itself once, by its
    // first match.
    bool lists_none = true;
    for (size_t index = next_match(plan.matched, 0, end); index < end && lists_none;
         index = next_match(plan.matched, index + 1, end))
        lists_none = cannot_list(entries[index]);
    // Where each share's matches begin among the arguments.
    const size_t shares = shares_of(plan.matched);
    std::vector<size_t> starts(shares);
    std::vector<uint32_t> needing(shares);
    for (size_t share = 0, start = first; share < shares; ++share) {
        starts[share] = start;
        const size_t end_word = std::min(plan.matched.words.size(), (share + 1) * words_a_share);
        for (size_t word = share * words_a_share; word < end_word; ++word)
            start += static_cast<size_t>(__builtin_popcountll(plan.matched.words[word]));
    }
    auto make_shares = [&](size_t first_share, size_t end_share) {
        for (size_t share = first_share; share < end_share; ++share)
            needing[share] = make_texts(plan, expanded, share * words_a_share, starts[share]);
    };
    run_in_slices(shares, 1, make_shares);
    // The rest allocates, and is done here, in the arguments' order.
    for (size_t share = 0; share < shares; ++share) {
        if (needing[share] == 0 && plan.host_prefix.empty())
            continue;
        const size_t share_end = std::min(end, (share + 1) * words_a_share * 64);
        size_t at = starts[share];
        for (size_t index = next_match(plan.matched, share * words_a_share * 64, share_end); index < share_end;
             index = next_match(plan.matched, index + 1, share_end)) {
            const DirectoryEntry& entry = entries[index];
            Argument& match = expanded[at];
            if (match.text.empty())
                match.text = plan.prefix + entry.name;
            // Neither was typed, so neither is told by its own name.
            const bool silent = cannot_list(entry);
            const bool tells_pattern = lists_none && at == first;
            ++at;
            const bool long_option = like_long_option(match.text);
            if (plan.host_prefix.empty() && !silent && !long_option)
                continue;
            match.extra = std::make_unique<ArgumentExtra>();
            match.extra->named_like_long_option = long_option;
            if (!plan.host_prefix.empty())
                match.extra->host_path = plan.host_prefix + entry.name;
            match.extra->silent_when_missed = silent && !tells_pattern;
            if (tells_pattern)
                match.extra->unlisted_pattern = argument;
        }
    }
}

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
    expanded.resize(total);
    size_t next = 0;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const ArgumentPlan& plan = plans[i];
        if (plan.entries != nullptr) {
            if (plan.asked_read != 0)
                asked->push_back({next, plan.match_count, plan.asked_read, plan.entries, plan.matched});
            make_matches(argument, plan, expanded, next);
            next += plan.match_count;
            continue;
        }
        if (i != 0 && is_quoted(argument)) {
            expanded[next++].text = argument.substr(1, argument.size() - 2);
        } else {
            Argument& kept = expanded[next++];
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
