#include "instants.h"
#include "julian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

using namespace std::chrono;
using astro::datetime_to_julian_d;
using astro::julian_to_datetime;

namespace {

constexpr double second = 1.0 / 86400;

// Julian Day of a UTC instant computed without the library: JD 2440587.5 is 1970-01-01 00:00 UTC.
double unix_julian_day(sys_seconds t)
{
    return 2440587.5 + double(t.time_since_epoch().count()) * second;
}

TEST(DatetimeToJulianDay, MatchesPublishedAnchors)
{
    struct Case
    {
        const char *instant;
        double jd;
    };
    for (const Case c : {
             Case{"2000-01-01 12:00:00", 2451545.0}, // J2000.0: noon is a whole Julian Day
             Case{"2000-01-01 00:00:00", 2451544.5}, // midnight is a half
             Case{"1970-01-01 00:00:00", 2440587.5}, // the Unix epoch
             Case{"1858-11-17 00:00:00", 2400000.5}, // Modified Julian Day zero
             Case{"-4713-11-24 12:00:00", 0.0},      // Julian Day zero, proleptic Gregorian
         })
        EXPECT_EQ(datetime_to_julian_d(utc(c.instant)), c.jd) << c.instant;
}

TEST(DatetimeToJulianDay, CountsMicroseconds)
{
    // The reference new moon lies 0.04 s before 14:20:37.
    const double jd = datetime_to_julian_d(utc("2000-01-06 14:20:37"));
    EXPECT_GT(jd, 2451550.09765);
    EXPECT_LT(jd, 2451550.09765 + 1e-6);

    // Near Julian Day zero a double resolves far below a microsecond.
    EXPECT_EQ(datetime_to_julian_d(utc("-4713-11-24 12:00:00.000001")), 1 / 86400e6);
}

TEST(JulianToDatetime, ReproducesWorkedExamples)
{
    struct Case
    {
        double jd;
        const char *instant;
    };
    for (const Case c : {
             Case{2451550.09765, "2000-01-06 14:20:37"}, // the reference new moon
             Case{2451623.80984, "2000-03-20 07:26:10"}, // the mean events of 2000
             Case{2451716.56767, "2000-06-21 01:37:27"},
             Case{2451810.21715, "2000-09-22 17:12:42"},
             Case{2451900.05952, "2000-12-21 13:25:43"},
             Case{2451545.0, "2000-01-01 12:00:00"},
             Case{2440587.5, "1970-01-01 00:00:00"},
         })
        EXPECT_EQ(iso(julian_to_datetime(c.jd)), c.instant) << std::setprecision(12) << c.jd;
}

TEST(JulianToDatetime, RoundsToNearestSecondWithHalvesToEven)
{
    const double midnight = 2451544.5; // 2000-01-01 00:00:00
    struct Case
    {
        double past_midnight; // in days
        const char *instant;
    };
    for (const Case c : {
             Case{10.4 * second, "2000-01-01 00:00:10"}, Case{10.6 * second, "2000-01-01 00:00:11"},
             Case{1.0 / 256, "2000-01-01 00:05:38"}, // 337.5 s: the half goes up to the even 338
             Case{3.0 / 256,
                  "2000-01-01 00:16:52"}, // 1012.5 s: the half goes down to the even 1012
         })
        EXPECT_EQ(iso(julian_to_datetime(midnight + c.past_midnight)), c.instant)
            << c.past_midnight * 86400 << " s past midnight";
}

TEST(JulianToDatetime, CarriesTheLastHalfSecondIntoNextDay)
{
    EXPECT_EQ(iso(julian_to_datetime(2451545.5 - 0.2 * second)), "2000-01-02 00:00:00");
    EXPECT_EQ(iso(julian_to_datetime(datetime_to_julian_d(utc("1999-12-31 23:59:59.800000")))),
              "2000-01-01 00:00:00");
}

// Every day of every year the conversion covers, at a time of day that changes from day to day,
// comes back as the Gregorian date and time. From 1900-03-01 to 2100-02-28 this is the inverse
// algorithm with its century correction fixed at thirteen days; outside, the computed correction.
TEST(JulianToDatetime, AgreesWithGregorianCalendarOnEveryDay)
{
    const sys_days first = year::min() / January / 1, last = year::max() / December / 31;
    for (sys_days day = first; day <= last; day += days{1}) {
        const sys_seconds t = day + seconds{(day - first).count() * 7919 % 86400};
        const sys_seconds back = julian_to_datetime(unix_julian_day(t));
        if (back != t)
            FAIL() << iso(t) << " came back as " << iso(back);
    }
}

TEST(JulianToDatetime, GivesGregorianDatesOutsideFixedOffsetSpan)
{
    // Where a fixed correction of thirteen days would give 29 February 1900 or 2100, a day off,
    // or a negative time of day.
    struct Case
    {
        double jd;
        const char *instant;
    };
    for (const Case c : {
             Case{2415079.0, "1900-02-28 12:00:00"},
             Case{2488129.0, "2100-03-01 12:00:00"},
             Case{2299161.0, "1582-10-15 12:00:00"}, // first day of the Gregorian reform
             Case{1721426.0, "0001-01-01 12:00:00"},
             Case{0.0, "-4713-11-24 12:00:00"},
             Case{-0.75, "-4713-11-23 18:00:00"},
         })
        EXPECT_EQ(iso(julian_to_datetime(c.jd)), c.instant) << std::setprecision(12) << c.jd;
}

TEST(JulianConversions, WholeSecondsSurviveRoundTripOverEveryYear)
{
    const sys_seconds first = sys_days{year::min() / January / 1};
    const sys_seconds last = sys_days{year::max() / December / 31} + hours{24} - seconds{1};
    std::mt19937_64 random(20000106);
    std::uniform_int_distribution<long long> pick(first.time_since_epoch().count(),
                                                  last.time_since_epoch().count());
    std::vector<sys_seconds> instants{first, last, sys_days{1900y / March / 1},
                                      sys_days{2100y / March / 1} - seconds{1}};
    for (int i = 0; i < 1'000'000; ++i)
        instants.push_back(sys_seconds{seconds{pick(random)}});

    for (const sys_seconds t : instants) {
        const sys_seconds back = julian_to_datetime(datetime_to_julian_d(t));
        if (back != t)
            FAIL() << iso(t) << " came back as " << iso(back);
    }
}

bool message_names(const std::domain_error &error, const std::string &value)
{
    return std::string(error.what()).find(value) != std::string::npos;
}

TEST(JulianToDatetime, RejectsJulianDaysNoInstantHasWithTheValueNamed)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double jd;
        const char *named;
    };
    for (const Case c : {
             Case{std::nan(""), "nan"}, Case{inf, "inf"}, Case{-inf, "-inf"}, Case{1e300, "1e+300"},
             Case{-1e300, "-1e+300"}, Case{13689325.5, "13689325.5"}, // 32768-01-01 00:00:00
             Case{-10246840.75, "-10246840.75"}, // 18:00 on the day before -32767-01-01
         }) {
        try {
            julian_to_datetime(c.jd);
            ADD_FAILURE() << c.named << " was converted";
        } catch (const std::domain_error &error) {
            EXPECT_TRUE(message_names(error, c.named)) << error.what();
        }
    }
}

TEST(DatetimeToJulianDay, RejectsInstantsBeyondTheCalendarYears)
{
    for (const astro::instant t :
         {astro::instant::max(), astro::instant::min(),
          astro::instant{sys_days{year::max() / December / 31} + days{1}},
          astro::instant{sys_days{year::min() / January / 1} - microseconds{1}}})
        EXPECT_THROW(datetime_to_julian_d(t), std::domain_error)
            << t.time_since_epoch().count() << " us";
}

// Seconds since 1970 from Python's datetime and the days-from-civil formula, not from this library.
TEST(ClockReading, GivesItsInstantOverTheWholeCalendarRange)
{
    struct Case
    {
        const char *name;
        long long seconds;
        long nanoseconds;
        const char *instant;
    } cases[] = {
        {"epoch", 0, 0, "1970-01-01 00:00:00"},
        {"sub-microsecond cut off", 0, 1999, "1970-01-01 00:00:00.000001"},
        {"a second past the nanosecond clock's wrap", 9223372037, 0, "2262-04-11 23:47:17"},
        {"a second before its wrap backwards", -9223372037, 0, "1677-09-21 00:12:43"},
        {"2300", 10413792000, 500000000, "2300-01-01 00:00:00.500000"},
        {"9999", 253402300799, 999999999, "9999-12-31 23:59:59.999999"},
        {"first second covered", -1096193779200, 0, "-32767-01-01 00:00:00"},
        {"last second covered", 971890963199, 0, "32767-12-31 23:59:59"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(iso(astro::_instant_from_clock({c.seconds, c.nanoseconds})), c.instant) << c.name;
}

TEST(ClockReading, BeyondTheCalendarYearsFailsWithTheReadingNamed)
{
    for (const long long seconds :
         {971890963200LL, -1096193779201LL, std::numeric_limits<long long>::max(),
          std::numeric_limits<long long>::min()}) {
        try {
            astro::_instant_from_clock({seconds, 0});
            ADD_FAILURE() << seconds << " s was accepted";
        } catch (const std::domain_error &error) {
            EXPECT_NE(std::string(error.what()).find(std::to_string(seconds) + " seconds"),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(ClockReading, TodayMatchesTheStandardClock)
{
    const auto standard = floor<microseconds>(system_clock::now());
    EXPECT_LT(abs(astro::utc_now() - standard), seconds{1});
}

} // namespace
