// The pool's threads ask for the names of a directory as its read hands them
// over, and the answers wait, one compact record a name, for the listing.
#include "platform/asking_ahead.h"
#include "dos/dos.h"
#include "platform/caller_only.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr size_t names_a_slice = 64;
// A status call takes some times longer than reading a name: this many
// threads keep up with the read, and more only wait on one another in the
// host's locks of the directory.
constexpr unsigned most_threads_asking = 5;

// The 8 bytes of an answer: what they hold in their top two bits; the time of
// a file (a year since 1900 in 8 bits, month, day, hour and minute: 28 bits,
// the month 15 when the host could not express it) above its size (34 bits);
// the errno of a failure (0 for a directory found); a wide answer's place.
enum Holds : uint64_t { not_asked = 0, file_found = 1, failure_or_directory = 2, wide_answer = 3 };
constexpr int holds_shift = 62;
constexpr int size_bits = 34;
constexpr uint64_t size_mask = (uint64_t{1} << size_bits) - 1;
constexpr uint64_t unconvertible_month = 15;
constexpr int latest_year_packed = 255;

// A pattern that takes fewer than one name in this many, of the first names
// read or of those the threads have been handed, asks few.
constexpr size_t few_asked_share = 8;

// A wide answer's room for each this many names.
constexpr size_t wide_share = 64;

struct FreeRoom {
    void operator()(void* room) const { std::free(room); }
};

// One read's answers: those of the first `asked` read positions are filled in
// where a name was asked.
struct KeptRead {
    std::unique_ptr<KeptStatus[], FreeRoom> answers;
    std::unique_ptr<WideStatus[], FreeRoom> wide;
    size_t asked = 0;
};

std::vector<KeptRead>& kept_reads()
{
    static CallerOnly<std::vector<KeptRead>> held;
    return caller_only(held);
}

uint64_t holding(Holds holds, uint64_t bits)
{
    return uint64_t{holds} << holds_shift | bits;
}

// The packed time, or false when it does not fit.
bool pack_time(const LocalTime& time, uint64_t& packed)
{
    if (time.unconvertible) {
        packed = unconvertible_month << 16;
        return true;
    }
    if (time.year_since_1900 < 0 || time.year_since_1900 > latest_year_packed)
        return false;
    packed = static_cast<uint64_t>(time.year_since_1900) << 20 | static_cast<uint64_t>(time.month) << 16 |
             static_cast<uint64_t>(time.day) << 11 | static_cast<uint64_t>(time.hour) << 6 |
             static_cast<uint64_t>(time.minute);
    return true;
}

LocalTime unpack_time(uint64_t packed)
{
    LocalTime time;
    if ((packed >> 16 & 15) == unconvertible_month) {
        time.unconvertible = true;
        return time;
    }
    time.year_since_1900 = static_cast<int>(packed >> 20 & 255);
    time.month = static_cast<int>(packed >> 16 & 15);
    time.day = static_cast<int>(packed >> 11 & 31);
    time.hour = static_cast<int>(packed >> 6 & 31);
    time.minute = static_cast<int>(packed & 63);
    return time;
}

// The answer in its 8 bytes, or in a wide answer; left not asked when no wide
// one is left.
KeptStatus kept_of(const PathStatus& answer, AskingAhead& asking)
{
    if (answer.error != 0 || answer.is_directory)
        return holding(failure_or_directory, static_cast<uint64_t>(answer.error));
    uint64_t time = 0;
    if (answer.size >= 0 && static_cast<uint64_t>(answer.size) <= size_mask && pack_time(answer.changed, time))
        return holding(file_found, time << size_bits | static_cast<uint64_t>(answer.size));
    const size_t place = asking.wide_taken.fetch_add(1, std::memory_order_relaxed);
    if (place >= asking.wide_room)
        return not_asked;
    asking.wide[place] = {answer.size, answer.changed};
    return holding(wide_answer, place);
}

std::string_view name_at(const NamesSoFar& names, size_t i)
{
    const size_t begin = i == 0 ? 0 : names.ends[i - 1];
    return {names.bytes + begin, names.ends[i] - begin};
}

// Whether the pattern takes the name at read position `i`.
bool takes(std::string_view file_pattern, const NamesSoFar& names, size_t i)
{
    const std::string_view name = name_at(names, i);
    return pattern_takes(names.kinds[i], name) && matches_dos_pattern(file_pattern, name);
}

void ask_slice(void* context, unsigned worker, size_t first, size_t end)
{
    AskingAhead& asking = *static_cast<AskingAhead*>(context);
    const NamesSoFar& names = asking.names;
    char path[PATH_MAX];
    const size_t prefix_length = asking.prefix.size();
    if (prefix_length >= sizeof path)
        return;
    std::memcpy(path, asking.prefix.data(), prefix_length);
    size_t asked = 0;
    for (size_t i = first; i < end; ++i) {
        const std::string_view name = name_at(names, i);
        if (!takes(asking.file_pattern, names, i) || prefix_length + name.size() >= sizeof path)
            continue;
        std::memcpy(path + prefix_length, name.data(), name.size());
        path[prefix_length + name.size()] = '\0';
        PathStatus answer;
        answer.path = path;
        ask_status_on_worker(answer, worker);
        asking.answers[i] = kept_of(answer, asking);
        ++asked;
    }
    asking.asked.fetch_add(asked, std::memory_order_relaxed);
}

template <class Item>
std::unique_ptr<Item[], FreeRoom> untouched_room(size_t count)
{
    return std::unique_ptr<Item[], FreeRoom>(static_cast<Item*>(std::calloc(count, sizeof(Item))));
}

} // namespace

bool begin_asking_ahead(AskingAhead& asking, std::string_view file_pattern, std::string prefix, size_t room,
                        const NamesSoFar& names, size_t count)
{
    size_t taken = 0;
    for (size_t i = 0; i < count; ++i)
        taken += takes(file_pattern, names, i) ? 1 : 0;
    std::vector<KeptRead>& reads = kept_reads();
    if (taken * few_asked_share < count || room < fewest_names_asked_ahead || reads.size() >= UINT16_MAX || !ready_threads_for_statuses())
        return false;
    // Pages of the room that no answer is written into are never touched.
    auto answers = untouched_room<KeptStatus>(room);
    const size_t wide_room = room / wide_share;
    auto wide = untouched_room<WideStatus>(wide_room);
    if (answers == nullptr || wide == nullptr)
        return false;
    try {
        reads.emplace_back();
    } catch (const std::bad_alloc&) {
        return false;
    }
    asking.answers = answers.get();
    asking.wide = wide.get();
    asking.wide_room = wide_room;
    reads.back().answers = std::move(answers);
    reads.back().wide = std::move(wide);
    asking.read = static_cast<uint16_t>(reads.size());
    asking.file_pattern = file_pattern;
    asking.prefix = std::move(prefix);
    asking.room = room;
    asking.job.run_slice = ask_slice;
    asking.job.context = &asking;
    asking.job.slice = names_a_slice;
    asking.job.made = &asking.made;
    asking.job.most_threads = most_threads_asking;
    return true;
}

void hand_names_over(AskingAhead& asking, const NamesSoFar& names, size_t count)
{
    count = std::min(count, asking.room);
    if (asking.read == 0 || count <= asking.handed)
        return;
    if (asking.running) {
        publish_made(asking.job, count, false);
    } else {
        asking.names = names;
        asking.made.store(count, std::memory_order_relaxed);
        asking.running = start_job(asking.job, asking.handed);
        if (!asking.running)
            return;
    }
    asking.handed = count;
}

void hold_asking(AskingAhead& asking)
{
    if (!asking.running)
        return;
    publish_made(asking.job, asking.handed, true);
    finish_job(asking.job);
    asking.running = false;
}

bool asks_few(const AskingAhead& asking)
{
    return asking.asked.load(std::memory_order_relaxed) * few_asked_share < asking.handed;
}

void finish_asking_ahead(AskingAhead& asking)
{
    if (asking.read == 0)
        return;
    hold_asking(asking);
    kept_reads()[asking.read - 1].asked = asking.handed;
}

void prefetch_kept_answer(const AskedAhead& ahead)
{
    const std::vector<KeptRead>& reads = kept_reads();
    if (ahead.read == 0 || ahead.read > reads.size() || ahead.position >= reads[ahead.read - 1].asked)
        return;
    __builtin_prefetch(&reads[ahead.read - 1].answers[ahead.position]);
}

bool kept_answer(const AskedAhead& ahead, PathStatus& answer)
{
    const std::vector<KeptRead>& reads = kept_reads();
    if (ahead.read == 0 || ahead.read > reads.size())
        return false;
    const KeptRead& read = reads[ahead.read - 1];
    if (ahead.position >= read.asked)
        return false;
    const KeptStatus kept = read.answers[ahead.position];
    const uint64_t bits = kept & ~(uint64_t{3} << holds_shift);
    answer = PathStatus{};
    switch (static_cast<Holds>(kept >> holds_shift)) {
    case not_asked:
        return false;
    case failure_or_directory:
        answer.error = static_cast<int>(bits);
        answer.is_directory = answer.error == 0;
        return true;
    case file_found:
        answer.error = 0;
        answer.size = static_cast<int64_t>(bits & size_mask);
        answer.changed = unpack_time(bits >> size_bits);
        return true;
    case wide_answer:
        answer.error = 0;
        answer.size = read.wide[bits].size;
        answer.changed = read.wide[bits].changed;
        return true;
    }
    return false;
}

void forget_statuses_asked_ahead()
{
    for (KeptRead& read : kept_reads()) {
        read.answers.reset();
        read.wide.reset();
        read.asked = 0;
    }
}
