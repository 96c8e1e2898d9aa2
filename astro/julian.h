#pragma once

// Conversion between instants and Julian Days.
//
// A Julian Day is a real number of days whose whole values fall at 12:00 UTC. Instants are
// absolute UTC time points; an instant read with another UTC offset is converted to UTC by the
// caller before it comes here.
//
// Both conversions work on the calendar years that std::chrono::year can hold (-32767 to 32767)
// and throw std::domain_error, naming the value, for anything outside them.

#include <chrono>

namespace astro {

// An absolute instant in UTC, to the microsecond.
using instant = std::chrono::sys_time<std::chrono::microseconds>;

// One reading of the system's real-time clock: whole seconds since 1970-01-01 00:00 UTC (negative
// before it), and the nanoseconds after that second, [0, 999999999].
struct clock_reading
{
    long long seconds;
    long nanoseconds;
};

// The present moment, to the microsecond, from the system's real-time clock (clock.cpp). Throws
// std::domain_error when the clock lies outside the years the conversions cover.
instant utc_now();

// The instant of one reading of the real-time clock. Every reading in the years the conversions
// cover comes back right, any other throws std::domain_error: the standard clock's count of
// nanoseconds would wrap after 2262-04-11 instead.
instant _instant_from_clock(clock_reading reading);

// The UTC calendar date of t.
std::chrono::year_month_day utc_date(instant t);

// The Julian Day of dt, microseconds included. Built from the standard integer formula for the
// Julian Day Number of a Gregorian date plus the fraction of the day since noon.
double datetime_to_julian_d(instant dt);

// The instant of the Julian Day jd, brought to the nearest whole second (exact halves to the even
// second). A time that rounds up to 24:00:00 is 00:00:00 of the next day.
//
// From 1900-03-01 to 2100-02-28 the calendar date comes from the inverse algorithm with its
// century correction fixed at thirteen days (B = Z + 1537). Outside that span the correction is
// computed, so every date is the proleptic Gregorian one and whole seconds survive the trip
// through datetime_to_julian_d and back.
std::chrono::sys_seconds julian_to_datetime(double jd);

} // namespace astro
