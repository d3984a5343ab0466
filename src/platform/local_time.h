// Local times of last-change times, one localtime_r call pair per hour instead
// of one call per name. Inside the platform layer; the rest of the program sees
// only the LocalTime in a FileStatus.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// What an hour of time_t values is known to be in the host's time zone: a
// fixed offset from UTC for all of it, or an hour that holds a change of offset
// (or a leap second, or a time localtime_r cannot convert), whose every time is
// converted by localtime_r itself.
struct HourOffset {
    bool fixed = false;
    int64_t offset_seconds = 0;
};

// Where the offset of the host's time zone may change, as its setting says:
// read once, from the zone file the setting names, or from a rule written in
// the setting itself. Between the two ends of an hour the offset may change
// and change back; only a table of changes shows that, and only an hour known
// to hold no change is taken from the cache.
struct ZoneChanges {
    bool read = false;
    bool known = false; // the changes below are all there are
    std::vector<int64_t> changes; // moments of changes of offset and of leap seconds, ascending
    // Past the last change (or everywhere, without any) the offset stays as it is;
    // false where a rule of yearly changes takes over there.
    bool fixed_after_changes = false;
};

struct LocalTimeCache {
    ZoneChanges zone;
    std::unordered_map<int64_t, HourOffset> hours; // keyed by floor(time / 3600)
    int64_t last_hour = 0;
    HourOffset last{};
    bool has_last = false;
};

// The local time of `when` as localtime_r gives it in the time zone the process
// has now, or one marked unconvertible when localtime_r cannot give it; the
// cache must not outlive a change of that zone.
LocalTime local_time_of(LocalTimeCache& cache, int64_t when);
