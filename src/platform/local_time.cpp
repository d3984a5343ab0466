// An hour's offset is read from localtime_r at both ends of the hour, as the
// difference between the local broken-down time and the UTC time it stands for:
// tm_gmtoff alone would miss the zones that count leap seconds, whose local
// time runs behind UTC while tm_gmtoff says 0. When the two ends agree, neither
// is a leap second and the zone's table of changes holds none inside the hour,
// every time of the hour is that far from UTC.
#include "platform/local_time.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int64_t seconds_per_hour = 3600;
constexpr int64_t seconds_per_day = 86400;

int64_t floor_divide(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar; month 1 to 12.
int64_t days_from_civil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = floor_divide(year, 400);
    const int64_t year_of_era = year - era * 400;
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

struct CivilDate {
    int64_t year;
    int month; // 1 to 12
    int day;
};

CivilDate civil_from_days(int64_t days)
{
    days += 719468;
    const int64_t era = floor_divide(days, 146097);
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t month_index = (5 * day_of_year + 2) / 153;
    const auto day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
    const auto month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
    return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool host_local_time(int64_t when, struct tm& broken)
{
    const auto moment = static_cast<time_t>(when);
    return static_cast<int64_t>(moment) == when && localtime_r(&moment, &broken) != nullptr;
}

LocalTime from_broken_down(const struct tm& broken)
{
    LocalTime result;
    result.year_since_1900 = broken.tm_year;
    result.month = broken.tm_mon;
    result.day = broken.tm_mday;
    result.hour = broken.tm_hour;
    result.minute = broken.tm_min;
    return result;
}

// The offset of local time from `when` at `when`, or false for a time
// localtime_r cannot convert or a leap second (which no offset describes).
bool offset_at(int64_t when, int64_t& offset)
{
    struct tm broken {};
    if (!host_local_time(when, broken) || broken.tm_sec >= 60)
        return false;
    const int64_t days = days_from_civil(int64_t{broken.tm_year} + 1900, broken.tm_mon + 1, broken.tm_mday);
    const int64_t local = days * seconds_per_day + broken.tm_hour * seconds_per_hour + int64_t{broken.tm_min} * 60 +
                          broken.tm_sec;
    offset = local - when;
    return true;
}

// Whether a rule of the form the time-zone setting and a zone file's footer use
// names a standard time and its offset and nothing more: no daylight time, so
// no change of offset ever.
bool rule_without_changes(std::string_view rule)
{
    size_t at = 0;
    if (at < rule.size() && rule[at] == '<') {
        at = rule.find('>');
        if (at == std::string_view::npos)
            return false;
        ++at;
    } else {
        while (at < rule.size() && std::isalpha(static_cast<unsigned char>(rule[at])) != 0)
            ++at;
        if (at < 3)
            return false;
    }
    if (at < rule.size() && (rule[at] == '+' || rule[at] == '-'))
        ++at;
    const size_t digits_from = at;
    while (at < rule.size() && (std::isdigit(static_cast<unsigned char>(rule[at])) != 0 || rule[at] == ':'))
        ++at;
    return at > digits_from && at == rule.size();
}

uint64_t big_endian(const std::string& data, size_t at, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = value << 8 | static_cast<unsigned char>(data[at + i]);
    return value;
}

int64_t signed_big_endian(const std::string& data, size_t at, size_t width)
{
    const uint64_t value = big_endian(data, at, width);
    const uint64_t sign = uint64_t{1} << (width * 8 - 1);
    return width == 8 ? static_cast<int64_t>(value) : static_cast<int64_t>(value ^ sign) - static_cast<int64_t>(sign);
}

// Where the tables of one block of a zone file lie: its header, then the
// times of its transitions and its leap seconds.
struct ZoneBlock {
    bool whole = false; // a header and every table it counts lie inside the file
    size_t times = 0;   // the transition times
    size_t count = 0;
    size_t leaps = 0;   // the leap second records
    size_t leap_count = 0;
    size_t end = 0;     // where the block ends
};

// The block whose header is at `header`, with times `time_width` bytes wide.
ZoneBlock block_at(const std::string& data, size_t header, size_t time_width)
{
    constexpr size_t header_size = 44;
    ZoneBlock block;
    if (data.size() < header + header_size || data.compare(header, 4, "TZif") != 0)
        return block;
    const uint64_t is_ut = big_endian(data, header + 20, 4);
    const uint64_t is_std = big_endian(data, header + 24, 4);
    const uint64_t leap_count = big_endian(data, header + 28, 4);
    const uint64_t count = big_endian(data, header + 32, 4);
    const uint64_t types = big_endian(data, header + 36, 4);
    const uint64_t characters = big_endian(data, header + 40, 4);
    // No count can pass the file's size; this also keeps the sums below from wrapping.
    for (const uint64_t counted : {is_ut, is_std, leap_count, count, types, characters}) {
        if (counted > data.size())
            return block;
    }
    block.count = static_cast<size_t>(count);
    block.leap_count = static_cast<size_t>(leap_count);
    block.times = header + header_size;
    block.leaps = block.times + block.count * time_width + block.count + static_cast<size_t>(types) * 6 +
                  static_cast<size_t>(characters);
    block.end = block.leaps + block.leap_count * (time_width + 4) + static_cast<size_t>(is_std + is_ut);
    block.whole = block.end <= data.size();
    return block;
}

// The changes a zone file lists: its transitions and its leap seconds, from the
// table of 64-bit times where the file has one. False for what is no zone file.
bool read_zone_file(const std::string& path, ZoneChanges& zone)
{
    // Read with the host's own calls: a file stream would link the C++
    // runtime's locales into the program, and their start-up costs every run.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    std::string data;
    constexpr size_t largest_zone_file = size_t{1} << 20;
    char buffer[8192];
    while (data.size() <= largest_zone_file) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        data.append(buffer, static_cast<size_t>(got));
    }
    close(descriptor);
    if (data.size() > largest_zone_file)
        return false;
    ZoneBlock block = block_at(data, 0, 4);
    if (!block.whole)
        return false;
    size_t time_width = 4;
    std::string_view footer;
    if (data[4] >= '2') {
        block = block_at(data, block.end, 8);
        if (!block.whole)
            return false;
        time_width = 8;
        if (block.end < data.size() && data[block.end] == '\n') {
            const size_t footer_end = data.find('\n', block.end + 1);
            if (footer_end == std::string::npos)
                return false;
            footer = std::string_view(data).substr(block.end + 1, footer_end - block.end - 1);
        }
    }
    zone.changes.clear();
    for (size_t i = 0; i < block.count; ++i)
        zone.changes.push_back(signed_big_endian(data, block.times + i * time_width, time_width));
    for (size_t i = 0; i < block.leap_count; ++i)
        zone.changes.push_back(signed_big_endian(data, block.leaps + i * (time_width + 4), time_width));
    std::sort(zone.changes.begin(), zone.changes.end());
    zone.fixed_after_changes = footer.empty() || rule_without_changes(footer);
    return true;
}

} // namespace

// The zone file the C library reads for the setting, as it looks for it: the
// site's default without a setting, a path, or a name under TZDIR; the
// setting is read as a rule only when no such file can be read.
void read_zone_changes(ZoneChanges& zone)
{
    zone.read = true;
    const char* setting = std::getenv("TZ");
    std::string name = setting == nullptr ? "" : setting;
    if (setting != nullptr && name.empty())
        name = "Universal";
    if (!name.empty() && name[0] == ':')
        name.erase(0, 1);
    std::string path = name;
    if (name.empty()) {
        path = "/etc/localtime";
    } else if (name[0] != '/') {
        const char* directory = std::getenv("TZDIR");
        path = std::string(directory != nullptr && *directory != '\0' ? directory : "/usr/share/zoneinfo") + "/" + name;
    }
    if (read_zone_file(path, zone)) {
        zone.known = true;
        return;
    }
    // A rule of no daylight time changes nothing; any other rule, or none that
    // can be read, leaves every time to localtime_r.
    if (setting != nullptr && rule_without_changes(name)) {
        zone.known = true;
        zone.fixed_after_changes = true;
    }
}

namespace {

// Whether the zone may change its offset within the hour from `start`.
bool may_change_within(const ZoneChanges& zone, int64_t start)
{
    if (!zone.known)
        return true;
    const int64_t last = start + seconds_per_hour - 1;
    if (!zone.changes.empty() && last >= zone.changes.back() && !zone.fixed_after_changes)
        return true;
    if (zone.changes.empty())
        return !zone.fixed_after_changes;
    // A change at the hour's first second is seen at that end.
    const auto next = std::upper_bound(zone.changes.begin(), zone.changes.end(), start);
    return next != zone.changes.end() && *next <= last;
}

HourOffset offset_of_hour(const ZoneChanges& zone, int64_t hour)
{
    HourOffset result;
    int64_t at_start = 0;
    int64_t at_end = 0;
    const int64_t start = hour * seconds_per_hour;
    if (may_change_within(zone, start))
        return result;
    // An offset past 32 bits is no time zone's; it is left to localtime_r.
    if (offset_at(start, at_start) && offset_at(start + seconds_per_hour - 1, at_end) && at_start == at_end &&
        at_start >= std::numeric_limits<int32_t>::min() && at_start <= std::numeric_limits<int32_t>::max()) {
        result.fixed = true;
        result.offset_seconds = static_cast<int32_t>(at_start);
    }
    return result;
}

// Times far outside any calendar a listing shows are left to localtime_r.
constexpr int64_t limit = int64_t{1} << 50;

// Widens an hour from `start` found `offset` from UTC to the stretch between
// the changes the zone's table lists on either side of it, when localtime_r
// finds both ends of that stretch as far from UTC. Between them the table holds
// no change, as within the hour; the ends are asked for as the hour's are.
void widen_to_stretch(LocalTimeCache& cache, int64_t start, int32_t offset)
{
    const ZoneChanges& zone = cache.zone;
    // The first change after the start, which lies past the hour.
    const auto next = std::upper_bound(zone.changes.begin(), zone.changes.end(), start);
    if (next == zone.changes.end() && !zone.fixed_after_changes)
        return;
    const int64_t first = next == zone.changes.begin() ? -limit + 1 : std::max(*(next - 1), -limit + 1);
    const int64_t last = next == zone.changes.end() ? limit - 1 : std::min(*next - 1, limit - 1);
    int64_t at_first = 0;
    int64_t at_last = 0;
    if (offset_at(first, at_first) && offset_at(last, at_last) && at_first == offset && at_last == offset) {
        cache.stretch_first = first;
        cache.stretch_last = last;
        cache.stretch_offset = offset;
    }
}

} // namespace

LocalTime local_time_of(LocalTimeCache& cache, int64_t when)
{
    if (!cache.zone.read)
        read_zone_changes(cache.zone);
    if (when > -limit && when < limit) {
        const int64_t hour = floor_divide(when, seconds_per_hour);
        HourOffset offset;
        // The stretch may end within an hour, whose rest is the hour's own.
        if (cache.stretch_first <= when && when <= cache.stretch_last) {
            offset.fixed = true;
            offset.offset_seconds = cache.stretch_offset;
        } else {
            if (!cache.has_last || cache.last_hour != hour) {
                KeptHour& kept = cache.hours[static_cast<size_t>(hour) % cache.hours.size()];
                if (kept.hour != hour) {
                    kept.hour = hour;
                    kept.offset = offset_of_hour(cache.zone, hour);
                    if (kept.offset.fixed)
                        widen_to_stretch(cache, hour * seconds_per_hour, kept.offset.offset_seconds);
                }
                cache.last_hour = hour;
                cache.last = kept.offset;
                cache.has_last = true;
            }
            offset = cache.last;
        }
        if (offset.fixed) {
            const int64_t local = when + offset.offset_seconds;
            const int64_t days = floor_divide(local, seconds_per_day);
            const int64_t of_day = local - days * seconds_per_day;
            const CivilDate date = civil_from_days(days);
            LocalTime result;
            result.year_since_1900 = static_cast<int>(date.year - 1900);
            result.month = date.month - 1;
            result.day = date.day;
            result.hour = static_cast<int>(of_day / seconds_per_hour);
            result.minute = static_cast<int>(of_day % seconds_per_hour / 60);
            return result;
        }
    }
    ++cache.left_to_host;
    return uncached_local_time(when);
}

LocalTime uncached_local_time(int64_t when)
{
    struct tm broken {};
    if (!host_local_time(when, broken)) {
        LocalTime unknown;
        unknown.unconvertible = true;
        return unknown;
    }
    return from_broken_down(broken);
}
