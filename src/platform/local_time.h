// Local times of last-change times, one localtime_r call pair per hour instead
// of one call per name. Inside the platform layer; the rest of the program sees
// only the LocalTime in a FileStatus.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <unordered_map>

// What an hour of time_t values is known to be in the host's time zone: a
// fixed offset from UTC for all of it, or an hour that holds a change of offset
// (or a leap second, or a time localtime_r cannot convert), whose every time is
// converted by localtime_r itself.
struct HourOffset {
    bool fixed = false;
    int64_t offset_seconds = 0;
};

struct LocalTimeCache {
    std::unordered_map<int64_t, HourOffset> hours; // keyed by floor(time / 3600)
    int64_t last_hour = 0;
    HourOffset last{};
    bool has_last = false;
};

// The local time of `when` as localtime_r gives it in the time zone the process
// has now, or one marked unconvertible when localtime_r cannot give it; the
// cache must not outlive a change of that zone.
LocalTime local_time_of(LocalTimeCache& cache, int64_t when);
