#include "julian.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace astro {
namespace {

using namespace std::chrono;

// Floor of a / b for b > 0; the built-in division truncates toward zero instead.
constexpr long long floor_div(long long a, long long b)
{
    return a / b - (a % b < 0);
}

// Floor of x as a whole number, for |x| far inside the range of long long: the cast cuts toward
// zero, one less is the floor of a negative non-integer.
constexpr long long floor_to_integer(double x)
{
    const auto cut = static_cast<long long>(x);
    return cut - (double(cut) > x);
}
static_assert(floor_to_integer(2.5) == 2 && floor_to_integer(-2.5) == -3);
static_assert(floor_to_integer(-3.0) == -3);

// The standard integer formula for the Julian Day Number of a Gregorian date, the number of the
// day's noon. Valid for every proleptic Gregorian date, years before 4800 BC included.
constexpr long long julian_day_number(year_month_day date)
{
    const long long Y = int(date.year());
    const long long M = unsigned(date.month());
    const long long D = unsigned(date.day());
    const long long a = floor_div(14 - M, 12); // 1 for January and February, else 0
    const long long y = Y + 4800 - a;          // years counted from March 4801 BC
    const long long m = M + 12 * a - 3;        // months since March: [0, 11]
    return D + floor_div(153 * m + 2, 5) + 365 * y + floor_div(y, 4) - floor_div(y, 100) +
           floor_div(y, 400) - 32045;
}

static_assert(julian_day_number(2000y / January / 1) == 2451545); // J2000.0
static_assert(julian_day_number(1970y / January / 1) == 2440588); // noon after the Unix epoch
static_assert(julian_day_number(-4713y / November / 24) == 0);    // day zero, 4714 BC
static_assert(julian_day_number(-4713y / November / 23) == -1);

// The days by which the Gregorian calendar runs ahead of the Julian one on the civil day with
// Julian Day Number Z: 1 + alpha - floor(alpha / 4) with alpha = floor((Z - 1867216.25) /
// 36524.25), the quotients taken here in exact integer arithmetic.
constexpr long long century_correction(long long Z)
{
    const long long alpha = floor_div(4 * Z - 7468865, 146097);
    return 1 + alpha - floor_div(alpha, 4);
}

// The correction is thirteen days, B = Z + 1537, exactly from 1900-03-01 to 2100-02-28; it only
// grows with Z, so the two ends pin down the whole span.
static_assert(century_correction(julian_day_number(1900y / February / 28)) == 12);
static_assert(century_correction(julian_day_number(1900y / March / 1)) == 13);
static_assert(century_correction(julian_day_number(2100y / February / 28)) == 13);
static_assert(century_correction(julian_day_number(2100y / March / 1)) == 14);

constexpr year_month_day first_date = year::min() / January / 1;
constexpr year_month_day last_date = year::max() / December / 31;
constexpr long long first_day_number = julian_day_number(first_date);
constexpr long long last_day_number = julian_day_number(last_date);

// value in its shortest form that reads back the same: "nan", "-inf", "1e+300", "2451545.5".
template <class T> std::string shortest(T value)
{
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

[[noreturn]] void out_of_range(const std::string &what)
{
    throw std::domain_error(
        what + " lies outside the years -32767 to 32767 that the calendar conversion covers");
}

} // namespace

instant _instant_from_clock(clock_reading reading)
{
    // Whole seconds hold any 64-bit count; the range is checked before the count of microseconds
    // could overflow, some 292,000 years out.
    const sys_seconds whole{seconds{reading.seconds}};
    const sys_days day = floor<days>(whole);
    if (day < sys_days{first_date} || day > sys_days{last_date})
        out_of_range("The clock's time of " + shortest(reading.seconds) +
                     " seconds after 1970-01-01 00:00 UTC");
    return whole + floor<microseconds>(nanoseconds{reading.nanoseconds});
}

year_month_day utc_date(instant t)
{
    const sys_days day = floor<days>(t);
    if (day < sys_days{first_date} || day > sys_days{last_date})
        out_of_range("The instant " + shortest(t.time_since_epoch().count()) +
                     " microseconds after 1970-01-01 00:00 UTC");
    return year_month_day{day};
}

double datetime_to_julian_d(instant dt)
{
    const year_month_day date = utc_date(dt);
    const hh_mm_ss time{dt - floor<days>(dt)};
    // Negative before noon, so the day's Julian Day Number stands for its noon.
    const double f = double(time.hours().count() - 12) / 24.0 +
                     double(time.minutes().count()) / 1440.0 +
                     double(time.seconds().count()) / 86400.0 +
                     double(time.subseconds().count()) / 86400000000.0;
    return double(julian_day_number(date)) + f;
}

sys_seconds julian_to_datetime(double jd)
{
    // Z: the Julian Day Number of the civil day that holds jd; F: the fraction of that day since
    // midnight. The floor, rather than a cut toward zero, keeps negative Julian Days on their day.
    const double shifted = jd + 0.5;
    if (!(shifted >= first_day_number && shifted < last_day_number + 1))
        out_of_range("Julian Day " + shortest(jd));
    const long long Z = floor_to_integer(shifted);
    const double F = shifted - double(Z);

    // The real quotients of the inverse algorithm, taken exactly in whole numbers: C is the floor
    // of (B - 122.1) / 365.25 = (100 B - 12210) / 36525, E1 of 365.25 C, E of (B - E1) / 30.6001,
    // and d cuts 30.6001 E toward zero. None of these quotients comes within 1e-5 of a whole
    // number, so the floors are the same as in floating point, without its slow divisions.
    const long long B = Z + 1524 + century_correction(Z); // Z + 1537 in 1900-03-01..2100-02-28
    const long long C = floor_div(100 * B - 12210, 36525);
    const long long E1 = floor_div(1461 * C, 4);
    const long long E = floor_div(10000 * (B - E1), 306001); // [4, 15]: March is 4
    const long long d = B - E1 - 306001 * E / 10000;         // [1, 31]
    const long long m = E < 14 ? E - 1 : E - 13;             // [1, 12]
    const long long y = m > 2 ? C - 4716 : C - 4715;

    // Exact halves go to the even second: the default rounding mode, which nothing here changes.
    const seconds secs{static_cast<long long>(std::nearbyint(F * 86400))}; // [0, 86400]
    return sys_days{year(int(y)) / month(unsigned(m)) / day(unsigned(d))} + secs;
}

} // namespace astro
