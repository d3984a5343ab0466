// The local times the listing shows come from offsets cached by hour and by
// stretch between changes; in every zone they must be what localtime_r gives
// for the very same time, through the hours around both changes of offset of a
// year, leap seconds and before 1970.
#include "platform/local_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

// The times below reach past January 2038, which a build without 64-bit times
// (_TIME_BITS=64 on 32-bit systems) could neither hold nor show.
static_assert(sizeof(time_t) >= 8, "time_t is narrower than 64 bits");

namespace {

struct ZoneRow {
    const char* name;       // the case, as the test's name shows it
    const char* zone;       // the TZ value
    const char* needs_file; // a zone file that must be present, or nullptr
};

class HourCache : public ::testing::TestWithParam<ZoneRow> {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        had_zone_ = zone != nullptr;
        if (had_zone_)
            saved_zone_ = zone;
        if (GetParam().needs_file != nullptr && access(GetParam().needs_file, R_OK) != 0)
            GTEST_SKIP() << GetParam().needs_file << " is not on this host";
        setenv("TZ", GetParam().zone, 1);
        tzset();
    }
    void TearDown() override
    {
        if (had_zone_)
            setenv("TZ", saved_zone_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool had_zone_ = false;
    std::string saved_zone_;
};

// Offset of local time from UTC at `when` as the host's own broken-down time
// shows it; counted in a way unlike the cache's so the two do not share a fault.
long host_offset(time_t when)
{
    struct tm local {};
    struct tm utc {};
    localtime_r(&when, &local);
    gmtime_r(&when, &utc);
    const long day_change = local.tm_year != utc.tm_year ? (local.tm_year > utc.tm_year ? 1 : -1)
                                                         : (local.tm_yday - utc.tm_yday);
    return day_change * 86400 + (local.tm_hour - utc.tm_hour) * 3600L + (local.tm_min - utc.tm_min) * 60L +
           (local.tm_sec - utc.tm_sec);
}

// The moments of a year at which the host's offset changes, found hour by hour
// and then to the second.
std::vector<time_t> offset_changes(int year)
{
    struct tm start {};
    start.tm_year = year - 1900;
    start.tm_mday = 1;
    const time_t first = timegm(&start);
    std::vector<time_t> changes;
    for (time_t t = first; t < first + 366 * 86400; t += 3600) {
        if (host_offset(t) == host_offset(t + 3600))
            continue;
        time_t low = t;
        time_t high = t + 3600;
        while (high - low > 1) {
            const time_t middle = low + (high - low) / 2;
            (host_offset(middle) == host_offset(t) ? low : high) = middle;
        }
        changes.push_back(high);
    }
    return changes;
}

// Seconds at which localtime_r shows a leap second, between `from` and `to`.
std::vector<time_t> leap_seconds(time_t from, time_t to)
{
    std::vector<time_t> found;
    for (time_t t = from; t < to; ++t) {
        struct tm local {};
        if (localtime_r(&t, &local) != nullptr && local.tm_sec == 60)
            found.push_back(t);
    }
    return found;
}

void expect_as_localtime(LocalTimeCache& cache, time_t when)
{
    struct tm expected {};
    const LocalTime got = local_time_of(cache, when);
    SCOPED_TRACE("time " + std::to_string(when));
    if (localtime_r(&when, &expected) == nullptr) {
        EXPECT_TRUE(got.unconvertible);
        return;
    }
    EXPECT_FALSE(got.unconvertible);
    EXPECT_EQ(got.year_since_1900, expected.tm_year);
    EXPECT_EQ(got.month, expected.tm_mon);
    EXPECT_EQ(got.day, expected.tm_mday);
    EXPECT_EQ(got.hour, expected.tm_hour);
    EXPECT_EQ(got.minute, expected.tm_min);
}

TEST_P(HourCache, AgreesWithLocaltimeAroundEachChangeOfOffset)
{
    for (const int year : {2024, 1969, 1950}) {
        SCOPED_TRACE("year " + std::to_string(year));
        LocalTimeCache cache;
        LocalTimeCache backwards;
        for (const time_t change : offset_changes(year)) {
            // Every minute of the two hours either side, and the seconds at the change.
            for (time_t t = change - 7200; t <= change + 7200; t += 60)
                expect_as_localtime(cache, t);
            for (time_t t = change - 2; t <= change + 2; ++t)
                expect_as_localtime(cache, t);
            // Asked from the far side too: a stretch of one offset ends or
            // begins at the change, which may lie inside an hour.
            for (time_t t = change + 7200; t >= change - 7200; t -= 60)
                expect_as_localtime(backwards, t);
        }
    }
}

TEST_P(HourCache, AgreesWithLocaltimeOverYearsAndBefore1970)
{
    LocalTimeCache cache;
    // Steps that are not a whole number of hours, so every second of the hour comes up.
    for (time_t t = -2'000'000'000; t < 2'000'000'000; t += 86'400 * 3 + 3'607)
        expect_as_localtime(cache, t);
    for (const time_t t : {time_t{-1}, time_t{0}, time_t{1}, time_t{-3600}, time_t{-3601}, time_t{-86401},
                           time_t{951'782'400}, time_t{4'102'444'800},
                           // Past any year localtime_r can give.
                           std::numeric_limits<time_t>::max(), std::numeric_limits<time_t>::min()})
        expect_as_localtime(cache, t);
    // The same hours asked again, out of order, answer from the cache alike.
    for (time_t t = 1'700'003'599; t > 1'699'990'000; t -= 1'234)
        expect_as_localtime(cache, t);
}

TEST_P(HourCache, AgreesWithLocaltimeAtLeapSeconds)
{
    LocalTimeCache cache;
    // The leap second at the end of 2016 and the last one at the end of 1998,
    // where the zone counts them; elsewhere these are plain times.
    for (const time_t around : {time_t{1'483'228'800}, time_t{915'148'800}}) {
        std::vector<time_t> moments = leap_seconds(around - 100, around + 100);
        moments.push_back(around);
        for (const time_t leap : moments) {
            for (time_t t = leap - 3700; t <= leap + 3700; ++t)
                expect_as_localtime(cache, t);
        }
    }
}

TEST_P(HourCache, AgreesWithLocaltimeThroughTheWholeOfAYear)
{
    // Steps of under ten minutes: a change of offset and its return within one
    // hour are seen between them, where no hour scan finds them.
    for (const int year : {1970, 2024}) {
        SCOPED_TRACE("year " + std::to_string(year));
        struct tm start {};
        start.tm_year = year - 1900;
        start.tm_mday = 1;
        const time_t first = timegm(&start);
        LocalTimeCache cache;
        for (time_t t = first; t < first + 366 * 86400; t += 599)
            expect_as_localtime(cache, t);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Zones, HourCache,
    ::testing::Values(ZoneRow{"UniversalRule", "UTC0", nullptr},
                      ZoneRow{"EasternRule", "EST5EDT,M3.2.0,M11.1.0", nullptr},
                      ZoneRow{"QuarterHourOffset", "<+0545>-5:45", nullptr},
                      ZoneRow{"HalfHourOffsetsChangingAfterMidnight", "<-0330>3:30<-0230>,M3.2.0/0:01,M11.1.0/0:01",
                              nullptr},
                      ZoneRow{"RightUTC", "right/UTC", "/usr/share/zoneinfo/right/UTC"},
                      ZoneRow{"RightNewYork", "right/America/New_York", "/usr/share/zoneinfo/right/America/New_York"},
                      ZoneRow{"LordHowe", "Australia/Lord_Howe", "/usr/share/zoneinfo/Australia/Lord_Howe"},
                      ZoneRow{"Dublin", "Europe/Dublin", "/usr/share/zoneinfo/Europe/Dublin"},
                      // Daylight time all year but for half an hour of 1 March:
                      // both ends of that hour are on daylight time.
                      ZoneRow{"HalfAnHourOfStandardTime", "AAA3BBB,J60/0:40,J60/1:10", nullptr}),
    [](const ::testing::TestParamInfo<ZoneRow>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The time-zone setting `zone` for as long as the value lives.
struct ZoneSetting {
    explicit ZoneSetting(const char* zone)
    {
        const char* before = std::getenv("TZ");
        had_zone = before != nullptr;
        if (had_zone)
            saved = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneSetting()
    {
        if (had_zone)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ZoneSetting(const ZoneSetting&) = delete;
    ZoneSetting& operator=(const ZoneSetting&) = delete;
    bool had_zone = false;
    std::string saved;
};

bool lists(const ZoneChanges& zone, int64_t change)
{
    return std::find(zone.changes.begin(), zone.changes.end(), change) != zone.changes.end();
}

// 2024 in Berlin: summer time from 31 March 01:00 to 27 October 01:00 UTC.
constexpr int64_t berlin_summer_begins = 1'711'846'800;
constexpr int64_t berlin_summer_ends = 1'729'990'800;
// St. John's went to daylight time on 10 March 2024 at 05:30 UTC, within an hour of UTC.
constexpr int64_t st_johns_daylight_begins = 1'710'048'600;

// Whatever the output, the cache must be what answers: a zone without changes
// leaves no time to localtime_r, one whose changes are unknown leaves it every
// time, and one with a table leaves it only the hours that hold a change.
TEST(ZoneCache, LeavesToTheHostOnlyTheHoursItCannotKnow)
{
    {
        SCOPED_TRACE("UTC, no change ever");
        const ZoneSetting zone("UTC0");
        LocalTimeCache cache;
        for (int64_t t = -2'000'000'000; t < 2'000'000'000; t += 86'400 * 5 + 3'607)
            (void)local_time_of(cache, t);
        EXPECT_TRUE(cache.zone.known);
        EXPECT_EQ(cache.left_to_host, 0);
    }
    {
        SCOPED_TRACE("a rule of daylight time, whose changes no table lists");
        const ZoneSetting zone("EST5EDT,M3.2.0,M11.1.0");
        LocalTimeCache cache;
        for (int64_t t = 1'700'000'000; t < 1'700'000'000 + 100 * 3600; t += 3600)
            (void)local_time_of(cache, t);
        EXPECT_FALSE(cache.zone.known);
        EXPECT_EQ(cache.left_to_host, 100);
    }
    if (access("/usr/share/zoneinfo/America/St_Johns", R_OK) != 0)
        GTEST_SKIP() << "America/St_Johns is not on this host";
    {
        SCOPED_TRACE("St. John's, a change at half past an hour of UTC");
        const ZoneSetting zone("America/St_Johns");
        LocalTimeCache cache;
        const LocalTime before = local_time_of(cache, st_johns_daylight_begins - 20 * 60);
        EXPECT_EQ(cache.left_to_host, 1);
        // 05:10 UTC is 01:40 standard time.
        EXPECT_EQ(before.hour, 1);
        EXPECT_EQ(before.minute, 40);
        for (int64_t t = st_johns_daylight_begins + 3600; t < st_johns_daylight_begins + 200 * 86400; t += 3607)
            (void)local_time_of(cache, t);
        EXPECT_EQ(cache.left_to_host, 1);
        EXPECT_TRUE(lists(cache.zone, st_johns_daylight_begins));
    }
}

// A time of Berlin's summer sets the stretch to the whole summer, between the
// two changes the zone's table lists, two hours from UTC.
TEST(ZoneCache, StretchRunsBetweenTheChangesOnEitherSide)
{
    if (access("/usr/share/zoneinfo/Europe/Berlin", R_OK) != 0)
        GTEST_SKIP() << "Europe/Berlin is not on this host";
    const ZoneSetting zone("Europe/Berlin");
    LocalTimeCache cache;
    // 1 July 2024, 12:00 UTC, 14:00 in Berlin.
    const LocalTime noon = local_time_of(cache, 1'719'835'200);
    EXPECT_EQ(noon.hour, 14);
    EXPECT_TRUE(lists(cache.zone, berlin_summer_begins));
    EXPECT_TRUE(lists(cache.zone, berlin_summer_ends));
    EXPECT_EQ(cache.stretch_first, berlin_summer_begins);
    EXPECT_EQ(cache.stretch_last, berlin_summer_ends - 1);
    EXPECT_EQ(cache.stretch_offset, 7200);
    // The last second of summer and the first of winter.
    const LocalTime last = local_time_of(cache, berlin_summer_ends - 1);
    const LocalTime first = local_time_of(cache, berlin_summer_ends);
    EXPECT_EQ(last.hour * 60 + last.minute, 2 * 60 + 59);
    EXPECT_EQ(first.hour * 60 + first.minute, 2 * 60);
    EXPECT_EQ(cache.left_to_host, 0);
}

// A zone file cut short anywhere is no zone file: none of its counts may be
// read past its end, and the zone is left to localtime_r.
TEST(ZoneCache, ZoneFileCutShortIsRefused)
{
    const std::string source = "/usr/share/zoneinfo/Europe/Berlin";
    std::ifstream whole_file(source, std::ios::binary);
    if (!whole_file)
        GTEST_SKIP() << source << " is not on this host";
    const std::string whole((std::istreambuf_iterator<char>(whole_file)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 1000u);
    char directory[] = "/tmp/xfertime-zone-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string path = std::string(directory) + "/cut";
    const auto zone_of = [&](const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const ZoneSetting zone(path.c_str());
        ZoneChanges changes;
        read_zone_changes(changes);
        return changes;
    };
    EXPECT_TRUE(zone_of(whole).known);
    // The 64-bit block's header begins where the 32-bit block ends.
    const size_t second_header = whole.find("TZif", 4);
    ASSERT_NE(second_header, std::string::npos);
    const struct {
        const char* name;
        size_t length;
    } rows[] = {
        {"inside the first header", 30},
        {"the first header alone", 44},
        {"inside the first block's times", 60},
        {"the first block without its last byte", second_header - 1},
        {"the second header alone", second_header + 44},
        {"inside the second block's times", second_header + 100},
        {"the second block without its footer's end", whole.size() - 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ZoneChanges changes = zone_of(whole.substr(0, row.length));
        EXPECT_FALSE(changes.known);
        EXPECT_TRUE(changes.changes.empty());
    }
    unlink(path.c_str());
    rmdir(directory);
}

} // namespace
