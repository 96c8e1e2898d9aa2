#include "events.h"
#include "instants.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono;
using namespace astro;

namespace {

TEST(SeasonPolynomial, ReproducesPublishedValues)
{
    // The mean June solstice of 1962, a worked example of the published polynomials.
    EXPECT_NEAR(_season_jde(COEFF_JUNE_SOLSTICE, 1962), 2437837.38589, 0.5e-5);

    // In 2000, t is zero and each event is the first coefficient of its row.
    for (const auto &coeffs :
         {COEFF_MARCH_EQUINOX, COEFF_JUNE_SOLSTICE, COEFF_SEPT_EQUINOX, COEFF_DEC_SOLSTICE})
        EXPECT_EQ(_season_jde(coeffs, 2000), coeffs[0]);
}

TEST(SeasonEvents, ReproduceTheMeanEventsOf2000And2001)
{
    struct Case
    {
        sys_seconds (*event_of)(int);
        const char *in_2000;
        const char *in_2001;
    };
    for (const Case c : {
             Case{march_equinox, "2000-03-20 07:26:10", "2001-03-20 13:15:11"},
             Case{june_solstice, "2000-06-21 01:37:27", "2001-06-21 07:25:23"},
             Case{september_equinox, "2000-09-22 17:12:42", "2001-09-22 23:01:12"},
             Case{december_solstice, "2000-12-21 13:25:43", "2001-12-21 19:15:15"},
         }) {
        EXPECT_EQ(iso(c.event_of(2000)), c.in_2000);
        EXPECT_EQ(iso(c.event_of(2001)), c.in_2001);
    }
}

TEST(NextSeasonEvent, IsTheFirstOfItsKindStrictlyAfterNow)
{
    struct Case
    {
        sys_seconds (*next)(instant);
        const char *now;
        const char *event;
    };
    for (const Case c : {
             Case{next_march_equinox, "2000-01-01 00:00:00", "2000-03-20 07:26:10"},
             Case{next_march_equinox, "2000-03-20 07:26:09", "2000-03-20 07:26:10"},
             Case{next_march_equinox, "2000-03-20 07:26:09.999999", "2000-03-20 07:26:10"},
             Case{next_march_equinox, "2000-03-20 07:26:10", "2001-03-20 13:15:11"}, // at now
             Case{next_june_solstice, "2000-06-21 01:37:28", "2001-06-21 07:25:23"},
             Case{next_september_equinox, "2000-09-22 17:12:41", "2000-09-22 17:12:42"},
             Case{next_december_solstice, "2000-12-21 13:25:43", "2001-12-21 19:15:15"},
             Case{next_december_solstice, "2000-12-31 23:59:59.999999", "2001-12-21 19:15:15"},
             // Far from 2000 the polynomials drift from the calendar, and a year's event falls in
             // another calendar year. Worked out apart from the program, from the polynomials and
             // the proleptic Gregorian calendar. Trying only now's year and the next would give
             // 25000-09-16 22:50:11, in the past, for the first; skip the answer for the second
             // and third, giving 22164-12-31 06:31:19 and -10060-12-31 06:19:10; give -32001-07-05
             // 22:31:43, in the past, for the fourth; and skip to -31998 for the last.
             Case{next_march_equinox, "25000-12-20 00:00:00", "25001-09-17 03:53:17"},
             Case{next_september_equinox, "22164-01-01 00:00:00", "22164-01-01 00:06:47"},
             Case{next_december_solstice, "-10060-01-01 00:00:00", "-10060-01-01 00:35:52"},
             Case{next_june_solstice, "-32000-01-01 00:00:00", "-32000-07-05 06:11:35"},
             Case{next_september_equinox, "-32000-06-01 00:00:00", "-32000-11-23 22:03:30"},
         })
        EXPECT_EQ(iso(c.next(utc(c.now))), c.event) << "now " << c.now;
}

// Across the calendar's years, each season prediction lies after now, and the event of its series
// before it does not: nothing in the past, nothing nearer skipped.
TEST(NextSeasonEvent, IsTheFirstOfItsSeriesAfterNowFarFrom2000)
{
    struct Series
    {
        sys_seconds (*next)(instant);
        sys_seconds (*event_of)(int);
    };
    const sys_seconds first = sys_days{-32700y / January / 1},
                      last = sys_days{32700y / January / 1};
    for (sys_seconds now = first; now < last; now += days{97} + hours{5} + seconds{17}) {
        const int y = int(utc_date(now).year());
        for (const Series s :
             {Series{next_march_equinox, march_equinox}, Series{next_june_solstice, june_solstice},
              Series{next_september_equinox, september_equinox},
              Series{next_december_solstice, december_solstice}}) {
            const sys_seconds event = s.next(now);
            ASSERT_GT(event, now) << iso(now);
            // The series' year of the event lies within two years of now's.
            int year_of_event = y - 3;
            while (year_of_event <= y + 3 && s.event_of(year_of_event) != event)
                ++year_of_event;
            ASSERT_LE(year_of_event, y + 3) << iso(now) << " gave " << iso(event);
            ASSERT_LE(s.event_of(year_of_event - 1), now) << iso(now) << " gave " << iso(event);
        }
    }
}

TEST(NextLunarPhase, ReproducesWorkedExamples)
{
    struct Case
    {
        const char *now;
        const char *new_moon;
        const char *full_moon;
    };
    for (const Case c : {
             Case{"2000-01-01 00:00:00", "2000-01-06 14:20:37", "2000-01-21 08:42:38"},
             // 0.04 s after the reference new moon: the next one is a whole cycle later.
             Case{"2000-01-06 14:20:37", "2000-02-05 03:04:40", "2000-01-21 08:42:38"},
             // k = -1; a k cut toward zero would give the full moon of 2000-01-21.
             Case{"1999-12-17 14:20:37", "2000-01-06 14:20:37", "1999-12-22 19:58:36"},
         }) {
        EXPECT_EQ(iso(next_new_moon(utc(c.now))), c.new_moon) << "now " << c.now;
        EXPECT_EQ(iso(next_full_moon(utc(c.now))), c.full_moon) << "now " << c.now;
    }
}

TEST(NextLunarPhase, EventUnderHalfSecondAheadComesBackAtOrBeforeNow)
{
    // The mean full moon falls 0.4 s after 08:42:38 and is brought down to that second.
    EXPECT_EQ(iso(next_full_moon(utc("2000-01-21 08:42:38"))), "2000-01-21 08:42:38");
    EXPECT_EQ(iso(next_full_moon(utc("2000-01-21 08:42:38.250000"))), "2000-01-21 08:42:38");
}

double cycles_since_reference(sys_seconds t)
{
    return (datetime_to_julian_d(t) - FULL_MOON_EPOCH_JD) / SYNODIC_MONTH;
}

// Over two centuries, every prediction is the right kind of event, lies ahead of now by no more
// than one cycle, and comes from now's year or the next.
TEST(Predictions, StayWithinOneCycleOfNowOverTwoCenturies)
{
    const sys_seconds first = sys_days{1900y / March / 1}, last = sys_days{2099y / December / 1};
    for (sys_seconds now = first; now < last; now += hours{24 * 3 + 7} + seconds{13}) {
        for (const double phase : {0.0, 0.5}) {
            const sys_seconds event = phase == 0 ? next_new_moon(now) : next_full_moon(now);
            const double cycles = cycles_since_reference(event) - phase;
            ASSERT_NEAR(cycles, std::round(cycles), 1e-6) << iso(now) << " phase " << phase;
            ASSERT_GT(event + milliseconds{500}, now) << iso(now) << " phase " << phase;
            ASSERT_LE((event - now) / days{1}, SYNODIC_MONTH) << iso(now) << " phase " << phase;
        }

        const int y = int(utc_date(now).year());
        struct Season
        {
            sys_seconds (*next)(instant);
            std::chrono::month month;
        };
        for (const Season s : {Season{next_march_equinox, March}, Season{next_june_solstice, June},
                               Season{next_september_equinox, September},
                               Season{next_december_solstice, December}}) {
            const sys_seconds event = s.next(now);
            const year_month_day date = utc_date(event);
            ASSERT_GT(event, now) << iso(now);
            ASSERT_EQ(date.month(), s.month) << iso(now);
            ASSERT_TRUE(date.year() == year{y} || date.year() == year{y + 1}) << iso(now);
            ASSERT_LT(event - now, days{366}) << iso(now);
        }
    }
}

TEST(Predictions, ReadTheClockWhenNowIsNotGiven)
{
    const instant before = utc_now();
    const sys_seconds events[] = {next_full_moon(),         next_new_moon(),
                                  next_march_equinox(),     next_june_solstice(),
                                  next_september_equinox(), next_december_solstice()};
    for (const sys_seconds event : events) {
        EXPECT_GT(event + milliseconds{500}, before);
        EXPECT_LT(event - before, days{367});
    }
}

// A clock past 2262 is where the standard clock's nanoseconds wrap; the answer must still be
// 2300's.
TEST(Predictions, FromAClockIn2300)
{
    const instant now = astro::_instant_from_clock({10413792000, 0}); // 2300-01-01 00:00:00
    EXPECT_EQ(iso(next_full_moon(now)).substr(0, 16), "2300-01-06 20:20");
}

TEST(Predictions, FailCleanlyBeyondTheCalendarYears)
{
    EXPECT_THROW(next_full_moon(instant::max()), std::domain_error);
    EXPECT_THROW(next_march_equinox(instant::max()), std::domain_error);
    // Within the last year the calendar holds, but the next event is beyond it.
    const instant last_day = sys_days{year::max() / December / 31};
    EXPECT_THROW(next_new_moon(last_day + hours{23}), std::domain_error);
    EXPECT_THROW(next_december_solstice(last_day), std::domain_error);
}

} // namespace
