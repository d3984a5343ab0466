// Status queries: the one order in which a name is looked for, asked for one
// name at a time or for many at once.
#include "dos/dos.h"
#include "platform/dos_paths.h"
#include "platform/directory_cache.h"
#include "platform/platform.h"
#include "platform/status_pool.h"

#include <new>

namespace {

// The readings of a name, in the order they are tried.
enum class Reading : unsigned char { as_typed, dos, renewed_dos, none_left };

// One name being looked for: the reading whose host path is being asked and,
// once the host has been asked, its answer. Its strings are pointed into by
// `asked`, so a lookup is not moved once begun.
struct NameLookup {
    const std::string* name = nullptr;
    Reading reading = Reading::none_left;
    std::string dos_path;     // the DOS reading's host path, "" when it had none
    std::string renewed_path; // the same over directories read again after a key wait
    PathStatus asked;
};

void ask(NameLookup& lookup, Reading reading, const std::string& host_path)
{
    lookup.reading = reading;
    lookup.asked = PathStatus{};
    lookup.asked.path = host_path.c_str();
}

// Names holding '*' or '?' are never found, and "" names nothing.
bool may_be_found(const std::string& name)
{
    return !name.empty() && !holds_wildcard(name);
}

void begin_lookup(NameLookup& lookup, const std::string& name)
{
    lookup.name = &name;
    lookup.asked = PathStatus{};
    if (!may_be_found(name)) {
        lookup.reading = Reading::none_left; // never found
        return;
    }
    ask(lookup, Reading::as_typed, name);
}

// The order of a lookup, stated once: called when the host has answered for the
// reading being asked, it ends the lookup when that found the entry, and
// otherwise moves on to the next reading that gives a host path not asked yet,
// or ends the lookup when none is left. The readings: the name as typed, a host
// path in the case it was typed, so that 'Makefile' and 'makefile' stay two
// files; the name read as a DOS path against the kept directory reads; and,
// once the run has waited for a key, the DOS reading made again over the
// directories on its way read anew, since a spelling kept from before the wait
// may name an entry gone or renamed. The readings read directories; the host
// calls that ask for the paths are the caller's. A batch takes the end of a
// lookup found as typed from the first round's answer, before any lookup is
// begun (take_first_answers): it is the end this gives.
void next_reading(NameLookup& lookup)
{
    const std::string& name = *lookup.name;
    if (lookup.asked.found) {
        lookup.reading = Reading::none_left;
        return;
    }
    switch (lookup.reading) {
    case Reading::as_typed:
        if (resolve_dos_path(name, lookup.dos_path, KeptReads::trusted) && lookup.dos_path != name) {
            ask(lookup, Reading::dos, lookup.dos_path);
            return;
        }
        [[fallthrough]];
    case Reading::dos:
        if (key_waits_begun() != 0 && resolve_dos_path(name, lookup.renewed_path, KeptReads::renewed_after_wait) &&
            lookup.renewed_path != name && lookup.renewed_path != lookup.dos_path) {
            ask(lookup, Reading::renewed_dos, lookup.renewed_path);
            return;
        }
        [[fallthrough]];
    case Reading::renewed_dos:
    case Reading::none_left:
        lookup.reading = Reading::none_left;
        lookup.asked.found = false;
        return;
    }
}

// What a host answer says of an entry; it is the status of a lookup once that
// has ended.
FileStatus status_of(const PathStatus& answer)
{
    FileStatus status;
    if (!answer.found)
        return status;
    status.found = true;
    status.is_directory = answer.is_directory;
    if (!status.is_directory) {
        status.size = answer.size;
        status.changed = answer.changed;
    }
    return status;
}

} // namespace

FileStatus query_file_status(const std::string& name)
{
    NameLookup lookup;
    begin_lookup(lookup, name);
    while (lookup.reading != Reading::none_left) {
        stat_path_status(lookup.asked);
        next_reading(lookup);
    }
    return status_of(lookup.asked);
}

// A batch of queries started ahead of their answers. The first round of host
// calls asks every name as typed, in the queries' order, and may still run on
// the pool's threads; a name found so is answered from its call alone. Only the
// lookups of the names it missed go on, in rounds, in finish_file_statuses.
struct StatusRounds {
    std::vector<StatusQuery*> queries;
    std::vector<PathStatus> asked;
    bool first_round_started = false;
    std::vector<NameLookup> lookups; // the names still looked for after the first round
    std::vector<size_t> looked_up;   // which query each of them answers

    StatusRounds() = default;
    StatusRounds(const StatusRounds&) = delete;
    StatusRounds& operator=(const StatusRounds&) = delete;
    // Dropped unfinished (memory ran out while the caller worked), the calls
    // still running into `asked` are waited for.
    ~StatusRounds()
    {
        if (first_round_started)
            finish_stat_paths(asked);
    }
};

namespace {

// Collects the host paths of the open lookups among the first `carried`.
void gather_open(StatusRounds& rounds, size_t carried)
{
    rounds.asked.clear();
    for (size_t i = 0; i < carried; ++i) {
        if (rounds.lookups[i].reading != Reading::none_left)
            rounds.asked.push_back(rounds.lookups[i].asked);
    }
}

// Gives the open lookups among the first `carried` their answers from `asked`
// and moves each on to its next reading, in order; returns how many are still
// carried on (fewer when memory ran short).
size_t take_answers(StatusRounds& rounds, size_t carried)
{
    size_t answer = 0;
    for (size_t i = 0; i < carried; ++i) {
        if (rounds.lookups[i].reading != Reading::none_left)
            rounds.lookups[i].asked = rounds.asked[answer++];
    }
    size_t i = 0;
    try {
        for (; i < carried; ++i) {
            if (rounds.lookups[i].reading != Reading::none_left)
                next_reading(rounds.lookups[i]);
        }
    } catch (const std::bad_alloc&) {
        // Short of memory: from this lookup on, the names are left to be
        // asked alone.
        return i;
    }
    return carried;
}

// Leaves the queries from `first` on unanswered, to be asked one by one.
void leave_unanswered(StatusRounds& rounds, size_t first)
{
    for (size_t i = first; i < rounds.queries.size(); ++i)
        rounds.queries[i]->answered = false;
}

// Answers the queries the first round has ended, in order, and begins the
// lookups of the others with that round's answer; returns how many of those
// are carried on (fewer when memory ran short).
size_t take_first_answers(StatusRounds& rounds)
{
    const size_t count = rounds.queries.size();
    size_t open = 0;
    size_t first_open = count;
    for (size_t i = 0; i < count; ++i) {
        // Found as typed, or a name never found (begin_lookup): the lookup ends here.
        const PathStatus& answer = rounds.asked[i];
        if (answer.found || answer.path == nullptr) {
            rounds.queries[i]->status = status_of(answer);
            rounds.queries[i]->answered = true;
        } else {
            first_open = open++ == 0 ? i : first_open;
        }
    }
    if (open == 0)
        return 0;
    try {
        rounds.lookups.resize(open);
        rounds.looked_up.resize(open);
    } catch (const std::bad_alloc&) {
        leave_unanswered(rounds, first_open);
        return 0;
    }
    size_t i = 0;
    try {
        for (size_t query = first_open; i < open; ++query) {
            if (rounds.queries[query]->answered)
                continue;
            NameLookup& begun = rounds.lookups[i];
            rounds.looked_up[i] = query;
            begun.name = rounds.queries[query]->name;
            begun.reading = Reading::as_typed;
            begun.asked = rounds.asked[query];
            next_reading(begun);
            ++i;
        }
    } catch (const std::bad_alloc&) {
        leave_unanswered(rounds, rounds.looked_up[i]);
        return i;
    }
    return open;
}

} // namespace

void start_file_statuses(const std::vector<StatusQuery*>& queries, StatusesAhead& ahead)
{
    for (StatusQuery* query : queries)
        query->answered = false;
    ahead.rounds.reset();
    try {
        auto rounds = std::make_shared<StatusRounds>();
        rounds->queries = queries;
        rounds->asked.resize(queries.size());
        for (size_t i = 0; i < queries.size(); ++i) {
            const std::string& name = *queries[i]->name;
            if (may_be_found(name))
                rounds->asked[i].path = name.c_str();
        }
        ahead.rounds = std::move(rounds);
    } catch (const std::bad_alloc&) {
        // None is answered: the caller asks them one by one.
        return;
    }
    start_stat_paths(ahead.rounds->asked);
    ahead.rounds->first_round_started = true;
}

void finish_file_statuses(StatusesAhead& ahead)
{
    if (ahead.rounds == nullptr)
        return;
    StatusRounds& rounds = *ahead.rounds;
    finish_stat_paths(rounds.asked);
    rounds.first_round_started = false;
    // The lookups still carried on here: the first `carried`. Each round asks
    // the host for every open lookup's reading at once, then moves each on to
    // its next reading, in order, on this thread.
    size_t carried = take_first_answers(rounds);
    try {
        while (carried > 0) {
            gather_open(rounds, carried);
            if (rounds.asked.empty())
                break;
            stat_paths(rounds.asked);
            const size_t still = take_answers(rounds, carried);
            if (still < carried)
                leave_unanswered(rounds, rounds.looked_up[still]);
            carried = still;
        }
    } catch (const std::bad_alloc&) {
        // The names still looked for are asked alone, from the first of them on.
        leave_unanswered(rounds, rounds.looked_up[0]);
        carried = 0;
    }
    for (size_t i = 0; i < carried; ++i) {
        StatusQuery& query = *rounds.queries[rounds.looked_up[i]];
        query.status = status_of(rounds.lookups[i].asked);
        query.answered = true;
    }
    ahead.rounds.reset();
}

void query_file_statuses(const std::vector<StatusQuery*>& queries)
{
    StatusesAhead ahead;
    start_file_statuses(queries, ahead);
    finish_file_statuses(ahead);
}
