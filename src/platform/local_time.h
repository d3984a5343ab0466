// Local times of last-change times, a few localtime_r calls for each stretch
// of time between the zone's changes of offset, or for each hour, instead of
// one call per name. Inside the platform layer; the rest of the program sees
// only the LocalTime in a FileStatus.
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

// What an hour of time_t values is known to be in the host's time zone: a
// fixed offset from UTC for all of it, or an hour that holds a change of offset
// (or a leap second, or a time localtime_r cannot convert), whose every time is
// converted by localtime_r itself.
struct HourOffset {
    bool fixed = false;
    int32_t offset_seconds = 0;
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

// An hour kept in the cache; floor(time / 3600), or none for an empty place.
struct KeptHour {
    static constexpr int64_t none = std::numeric_limits<int64_t>::min();
    int64_t hour = none;
    HourOffset offset;
};

// The hours are kept each at the place its number modulo the table's size
// gives, the one seen last winning: a table of fixed size, so that a cache whose
// zone has been read converts without allocating, on whichever thread uses it,
// and a listing in name order, whose times mostly run through a few hours, finds
// them all there.
struct LocalTimeCache {
    ZoneChanges zone;
    std::array<KeptHour, 256> hours;
    int64_t last_hour = 0;
    HourOffset last{};
    bool has_last = false;
    // The stretch, from one change the zone's table lists to the next, that
    // the last hour found fixed lies in, when both its ends are as far from UTC
    // as that hour: every time of it is that far, and a listing whose times run
    // over many hours of it asks localtime_r for none of them. Empty at first.
    int64_t stretch_first = 0;
    int64_t stretch_last = -1;
    int32_t stretch_offset = 0;
    // Conversions left to localtime_r, for the tests: the output is the same
    // either way, so only this count shows that the cache was used.
    int64_t left_to_host = 0;
};

// The local time of `when` as localtime_r gives it in the time zone the process
// has now, or one marked unconvertible when localtime_r cannot give it; the
// cache must not outlive a change of that zone. A cache is used by one thread
// at a time. Allocates only to read the zone, on a cache's first use.
LocalTime local_time_of(LocalTimeCache& cache, int64_t when);

// The same from localtime_r itself, allocating nothing: what a conversion that
// could not read the zone falls back on.
LocalTime uncached_local_time(int64_t when);

// Reads the changes of the process's time zone, as local_time_of does into a
// cache on its first use: caches given a copy of one read read no file.
void read_zone_changes(ZoneChanges& zone);
