// Status calls made on the pool's threads while a directory is read, for the
// names a pattern takes, and their answers kept by the names' read positions
// until the listing looks them up.
#pragma once

#include "platform/platform.h"
#include "platform/status_batches.h"
#include "platform/thread_pool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One answer in 8 bytes (asking_ahead.cpp packs it); 0 while not asked.
using KeptStatus = uint64_t;

// An answer that does not fit in its 8 bytes: a size from 2^34 bytes on, or a
// time outside the years 1900 to 2155.
struct WideStatus {
    int64_t size = 0;
    LocalTime changed;
};

// The names of the directory read so far: the name at read position i ends at
// ends[i] in `bytes`, the one before it where it begins.
struct NamesSoFar {
    const char* bytes = nullptr;
    const size_t* ends = nullptr;
    const EntryKind* kinds = nullptr;
};

// One directory read's asking: what the threads take the names from, and where
// their answers go.
struct AskingAhead {
    std::string_view file_pattern;
    std::string prefix; // before each name in the path asked
    NamesSoFar names;
    KeptStatus* answers = nullptr; // one for each name that can be asked
    size_t room = 0;
    WideStatus* wide = nullptr; // for the answers that do not fit in theirs
    size_t wide_room = 0;
    std::atomic<size_t> wide_taken{0};
    uint16_t read = 0; // the answers' number (AskedAhead::read); 0 when nothing is asked
    size_t handed = 0; // names handed to the threads so far
    bool running = false;
    std::atomic<size_t> made{0};
    std::atomic<size_t> asked{0}; // names the threads have asked for
    SliceJob job;
};

// Below this many names a read asks nothing ahead: the listing's own batches
// are then as fast.
constexpr size_t fewest_names_asked_ahead = 2048;

// Begins asking for a directory read that can hold up to `room` names, once
// its first `count` names are read: the threads are made and readied, and the
// room for the answers is taken. False, asking nothing, when the pattern takes
// few of those names (asks_few), or there is no thread or no room for it.
bool begin_asking_ahead(AskingAhead& asking, std::string_view file_pattern, std::string prefix, size_t room,
                        const NamesSoFar& names, size_t count);

// Hands the threads the names read up to `count` (the rest of the room's
// names are never asked). `names` says where the names are now.
void hand_names_over(AskingAhead& asking, const NamesSoFar& names, size_t count);

// Waits until the threads are done with the names handed over, which may then
// move; the next hand_names_over goes on.
void hold_asking(AskingAhead& asking);

// Whether the threads have asked for few of the names handed over so far: a
// pattern that takes few names, whose asking is not worth keeping the threads
// from other work.
bool asks_few(const AskingAhead& asking);

// Waits for the names handed over to be asked and keeps their answers under
// `asking.read`.
void finish_asking_ahead(AskingAhead& asking);

// The answer kept for `ahead`, as the host call that asks for the name as typed
// gives it; false when none is kept.
bool kept_answer(const AskedAhead& ahead, PathStatus& answer);
// Asks the memory for the answer kept for `ahead`, which is to be looked up soon.
void prefetch_kept_answer(const AskedAhead& ahead);
