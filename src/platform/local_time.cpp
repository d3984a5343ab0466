// An hour's offset is read from localtime_r at both ends of the hour, as the
// difference between the local broken-down time and the UTC time it stands for:
// tm_gmtoff alone would miss the zones that count leap seconds, whose local
// time runs behind UTC while tm_gmtoff says 0. When the two ends agree and
// neither is a leap second, every time of the hour is that far from UTC.
#include "platform/local_time.h"

#include <ctime>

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

HourOffset offset_of_hour(int64_t hour)
{
    HourOffset result;
    int64_t at_start = 0;
    int64_t at_end = 0;
    const int64_t start = hour * seconds_per_hour;
    if (offset_at(start, at_start) && offset_at(start + seconds_per_hour - 1, at_end) && at_start == at_end) {
        result.fixed = true;
        result.offset_seconds = at_start;
    }
    return result;
}

} // namespace

LocalTime local_time_of(LocalTimeCache& cache, int64_t when)
{
    // Times far outside any calendar a listing shows are left to localtime_r.
    constexpr int64_t limit = int64_t{1} << 50;
    if (when > -limit && when < limit) {
        const int64_t hour = floor_divide(when, seconds_per_hour);
        if (!cache.has_last || cache.last_hour != hour) {
            auto found = cache.hours.find(hour);
            if (found == cache.hours.end())
                found = cache.hours.emplace(hour, offset_of_hour(hour)).first;
            cache.last_hour = hour;
            cache.last = found->second;
            cache.has_last = true;
        }
        if (cache.last.fixed) {
            const int64_t local = when + cache.last.offset_seconds;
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
    struct tm broken {};
    if (!host_local_time(when, broken)) {
        LocalTime unknown;
        unknown.unconvertible = true;
        return unknown;
    }
    return from_broken_down(broken);
}
