// Status queries: the one order in which a name is looked for, asked for one
// name at a time or for many at once.
#include "dos/dos.h"
#include "platform/dos_paths.h"
#include "platform/asking_ahead.h"
#include "platform/directory_cache.h"
#include "platform/platform.h"
#include "platform/status_batches.h"

#include <new>

namespace {

// The readings of a name, in the order they are tried.
enum class Reading : unsigned char { as_typed, dos, renewed_dos, none_left };

// One name being looked for: the reading whose host path is being asked and,
// once the host has been asked, its answer.
struct NameLookup {
    const std::string* name = nullptr;
    Reading reading = Reading::none_left;
    std::string dos_path;     // the DOS reading's host path, "" when it had none
    std::string renewed_path; // the same over directories read again after a key wait
    PathStatus answer;        // the host's answer for the reading's path
    // Where a reading could not be made because the host would not read a
    // directory on its way: that directory, and its errno in `answer`.
    std::string refused_directory;
};

// The host path the lookup's reading asks for.
const std::string& path_to_ask(const NameLookup& lookup)
{
    switch (lookup.reading) {
    case Reading::dos:
        return lookup.dos_path;
    case Reading::renewed_dos:
        return lookup.renewed_path;
    case Reading::as_typed:
    case Reading::none_left:
        break;
    }
    return *lookup.name;
}

// What the host is asked for the lookup's reading; its path points into the
// lookup, which is not to be moved until the answer is taken.
PathStatus question_of(const NameLookup& lookup)
{
    PathStatus question;
    question.path = path_to_ask(lookup).c_str();
    return question;
}

void ask(NameLookup& lookup, Reading reading)
{
    lookup.reading = reading;
    lookup.answer = PathStatus{};
}

// Ends the lookup at the refusal of a directory its reading had to read.
void end_at_refused_directory(NameLookup& lookup, HostRefusal& refused)
{
    lookup.reading = Reading::none_left;
    lookup.answer = PathStatus{};
    lookup.answer.error = refused.error;
    lookup.refused_directory = std::move(refused.path);
}

// Names holding '*' or '?' are never found, and "" names nothing.
bool may_be_found(const std::string& name)
{
    return !name.empty() && !holds_wildcard(name);
}

// Begins the lookup of `name`, as typed; one of a name never found ends at once.
void begin_lookup(NameLookup& lookup, const std::string& name)
{
    lookup.name = &name;
    lookup.answer = PathStatus{};
    lookup.reading = may_be_found(name) ? Reading::as_typed : Reading::none_left;
}

// Whether the host's answer ends a lookup: it found the entry, or refused to
// tell (a reading after it could name another entry than the one asked for).
bool ends_lookup(const PathStatus& answer)
{
    return answer.error == 0 || !is_absence(answer.error);
}

// The order of a lookup, stated once: called when the host has answered for the
// reading being asked, it ends the lookup when that answer ends it
// (ends_lookup), and otherwise moves on to the next reading that gives a host path not asked yet,
// or ends the lookup when none is left. The readings: the name as typed, a host
// path in the case it was typed, so that 'Makefile' and 'makefile' stay two
// files; the name read as a DOS path against the kept directory reads; and,
// once the run has waited for a key, the DOS reading made again over the
// directories on its way read anew, since a spelling kept from before the wait
// may name an entry gone or renamed. A DOS reading that cannot be made because
// the host would not read a directory on its way ends the lookup with that
// directory's refusal. The readings read directories; the host
// calls that ask for the paths are the caller's. A batch takes the end of a
// lookup found or refused as typed from the first round's answer, before any lookup is
// begun (take_first_answers): it is the end this gives.
void next_reading(NameLookup& lookup)
{
    const std::string& name = *lookup.name;
    if (ends_lookup(lookup.answer)) {
        lookup.reading = Reading::none_left;
        return;
    }
    HostRefusal refused;
    switch (lookup.reading) {
    case Reading::as_typed:
        if (resolve_dos_path(name, lookup.dos_path, KeptReads::trusted, refused) && lookup.dos_path != name) {
            ask(lookup, Reading::dos);
            return;
        }
        if (refused.error != 0) {
            end_at_refused_directory(lookup, refused);
            return;
        }
        [[fallthrough]];
    case Reading::dos:
        if (key_waits_begun() != 0 &&
            resolve_dos_path(name, lookup.renewed_path, KeptReads::renewed_after_wait, refused) &&
            lookup.renewed_path != name && lookup.renewed_path != lookup.dos_path) {
            ask(lookup, Reading::renewed_dos);
            return;
        }
        if (refused.error != 0) {
            end_at_refused_directory(lookup, refused);
            return;
        }
        [[fallthrough]];
    case Reading::renewed_dos:
    case Reading::none_left:
        lookup.reading = Reading::none_left;
        return;
    }
}

// Makes `status` what a host answer says of an entry, in place: it is the
// status of a lookup once that has ended.
void set_status_of(const PathStatus& answer, FileStatus& status)
{
    status.found = answer.error == 0;
    status.refused = answer.error == 0 || is_absence(answer.error) ? 0 : answer.error;
    status.refused_directory.clear();
    status.is_directory = status.found && answer.is_directory;
    const bool file = status.found && !answer.is_directory;
    status.size = file ? answer.size : 0;
    status.changed = file ? answer.changed : LocalTime{};
}

// The status of a lookup that has ended.
FileStatus status_of(const NameLookup& lookup)
{
    FileStatus status;
    set_status_of(lookup.answer, status);
    status.refused_directory = lookup.refused_directory;
    return status;
}

} // namespace

FileStatus query_file_status(const std::string& name)
{
    NameLookup lookup;
    begin_lookup(lookup, name);
    while (lookup.reading != Reading::none_left) {
        lookup.answer = question_of(lookup);
        ask_status_of_path(lookup.answer);
        next_reading(lookup);
    }
    return status_of(lookup);
}

// A lookup of a batch, and the query it answers.
struct OpenLookup {
    size_t query = 0; // its place among the batch's queries
    NameLookup lookup;
};

// A batch of queries started ahead of their answers. The first round of host
// calls asks every name as typed, in the queries' order, and may still run on
// the pool's threads; a name found so is answered from its call alone. The
// lookups of the names it missed go on in rounds, in finish_file_statuses:
// `open` holds those not ended yet, in the queries' order, and each round asks
// for `open[i]`'s reading in `asked[i]`.
struct StatusRounds {
    std::vector<StatusQuery*> queries;
    std::vector<PathStatus> asked;
    bool first_round_started = false;
    std::vector<OpenLookup> open;

    StatusRounds() = default;
    StatusRounds(const StatusRounds&) = delete;
    StatusRounds& operator=(const StatusRounds&) = delete;
    // Dropped unfinished (memory ran out while the caller worked), the calls
    // still running into `asked` are waited for.
    ~StatusRounds()
    {
        if (first_round_started)
            finish_asking_statuses(asked);
    }
};

namespace {

// Leaves the queries from `first` on unanswered, to be asked one by one, and
// drops the lookups of those.
void leave_unanswered(StatusRounds& rounds, size_t first)
{
    for (size_t i = first; i < rounds.queries.size(); ++i)
        rounds.queries[i]->answered = false;
    while (!rounds.open.empty() && rounds.open.back().query >= first)
        rounds.open.pop_back();
}

// Answers the queries whose lookups have ended and keeps the others open, in order.
void answer_ended(StatusRounds& rounds)
{
    size_t kept = 0;
    for (size_t i = 0; i < rounds.open.size(); ++i) {
        OpenLookup& open = rounds.open[i];
        if (open.lookup.reading == Reading::none_left) {
            rounds.queries[open.query]->status = status_of(open.lookup);
            rounds.queries[open.query]->answered = true;
            continue;
        }
        if (kept != i)
            rounds.open[kept] = std::move(open);
        ++kept;
    }
    rounds.open.resize(kept);
}

// Moves each open lookup on to its next reading, in order, and answers those
// that end. Short of memory, the names from the lookup that ran short on are
// left to be asked alone.
void take_next_readings(StatusRounds& rounds)
{
    for (OpenLookup& open : rounds.open) {
        try {
            next_reading(open.lookup);
        } catch (const std::bad_alloc&) {
            const size_t first_left = open.query;
            answer_ended(rounds);
            leave_unanswered(rounds, first_left);
            return;
        }
    }
    answer_ended(rounds);
}

// Answers the queries the first round has ended, in order, and begins the
// lookups of the others with that round's answer.
void take_first_answers(StatusRounds& rounds)
{
    size_t missed = 0;
    for (size_t i = 0; i < rounds.queries.size(); ++i) {
        StatusQuery& query = *rounds.queries[i];
        // A name never found, or one whose answer asked ahead ended its
        // lookup, was answered as the batch was started; found or refused as
        // typed, the lookup ends here.
        if (query.answered)
            continue;
        if (ends_lookup(rounds.asked[i])) {
            set_status_of(rounds.asked[i], query.status);
            query.answered = true;
        } else {
            ++missed;
        }
    }
    if (missed == 0)
        return;
    try {
        rounds.open.reserve(missed);
    } catch (const std::bad_alloc&) {
        size_t first_missed = 0;
        while (rounds.queries[first_missed]->answered)
            ++first_missed;
        leave_unanswered(rounds, first_missed);
        return;
    }
    for (size_t i = 0; i < rounds.queries.size(); ++i) {
        if (rounds.queries[i]->answered)
            continue;
        OpenLookup& open = rounds.open.emplace_back();
        open.query = i;
        open.lookup.name = rounds.queries[i]->name;
        open.lookup.reading = Reading::as_typed;
        open.lookup.answer = rounds.asked[i];
    }
    take_next_readings(rounds);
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
        ahead.rounds = std::move(rounds);
    } catch (const std::bad_alloc&) {
        // None is answered: the caller asks them one by one.
        return;
    }
    std::vector<PathStatus>& asked = ahead.rounds->asked;
    constexpr size_t looked_ahead = 16;
    for (size_t i = 0; i < queries.size(); ++i) {
        if (i + looked_ahead < queries.size())
            prefetch_kept_answer(queries[i + looked_ahead]->ahead);
        StatusQuery& query = *queries[i];
        const std::string& name = *query.name;
        // A name never found asks nothing: its lookup ends before it begins.
        if (!may_be_found(name)) {
            set_status_of(PathStatus{}, query.status);
            query.answered = true;
            continue;
        }
        // An answer asked ahead is that of this round's call: none is made,
        // and one that ends the lookup answers the query here.
        PathStatus kept;
        if (!kept_answer(query.ahead, kept)) {
            asked[i].path = name.c_str();
        } else if (ends_lookup(kept)) {
            set_status_of(kept, query.status);
            query.answered = true;
        } else {
            asked[i] = kept;
        }
    }
    start_asking_statuses(ahead.rounds->asked);
    ahead.rounds->first_round_started = true;
}

void finish_file_statuses(StatusesAhead& ahead)
{
    if (ahead.rounds == nullptr)
        return;
    StatusRounds& rounds = *ahead.rounds;
    finish_asking_statuses(rounds.asked);
    rounds.first_round_started = false;
    take_first_answers(rounds);
    // Each round asks the host for every open lookup's reading at once, then
    // moves each on to its next reading, in order, on this thread.
    try {
        while (!rounds.open.empty()) {
            rounds.asked.clear();
            for (const OpenLookup& open : rounds.open)
                rounds.asked.push_back(question_of(open.lookup));
            ask_statuses_of_paths(rounds.asked);
            for (size_t i = 0; i < rounds.open.size(); ++i)
                rounds.open[i].lookup.answer = rounds.asked[i];
            take_next_readings(rounds);
        }
    } catch (const std::bad_alloc&) {
        // The names still looked for are asked alone, from the first of them on.
        if (!rounds.open.empty())
            leave_unanswered(rounds, rounds.open.front().query);
    }
    ahead.rounds.reset();
}

void query_file_statuses(const std::vector<StatusQuery*>& queries)
{
    StatusesAhead ahead;
    start_file_statuses(queries, ahead);
    finish_file_statuses(ahead);
}
