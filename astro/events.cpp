#include "events.h"

#include <cmath>

namespace astro {
namespace {

using namespace std::chrono;

// phase is 0 for the new moon and 0.5 for the full moon.
sys_seconds next_lunar_phase(instant now, double phase)
{
    const double J = datetime_to_julian_d(now);
    const double k = std::floor((J - FULL_MOON_EPOCH_JD) / SYNODIC_MONTH); // whole; < 0 before 2000
    double candidate = FULL_MOON_EPOCH_JD + (k + phase) * SYNODIC_MONTH;
    if (candidate <= J)
        candidate = candidate + SYNODIC_MONTH;
    return julian_to_datetime(candidate);
}

// The first event of a series after now: the event of the least year whose event lies after now,
// since the events only grow with the year (by 365.13 to 365.34 days a year over the calendar's
// years). From the year -10059 to 20555 that is the event of now's UTC year or of the next. Further
// out the polynomial drifts from the calendar, by up to a year and a half at its ends: a year's
// event can fall in the calendar year before or after, and the search goes on to the neighbouring
// years instead of answering with an event in the past or skipping a nearer one.
sys_seconds next_season(instant now, sys_seconds (*event_of)(int))
{
    int y = int(utc_date(now).year());
    sys_seconds event = event_of(y);
    if (event > now) {
        while (event_of(y - 1) > now)
            event = event_of(--y);
        return event;
    }
    do
        event = event_of(++y);
    while (event <= now);
    return event;
}

} // namespace

double _season_jde(const season_coefficients &coeffs, int year)
{
    const auto [a, b, c, d, e] = coeffs;
    const double t = (year - 2000) / 1000.0;
    return a + b * t + c * t * t + d * t * t * t + e * t * t * t * t;
}

sys_seconds march_equinox(int year)
{
    return julian_to_datetime(_season_jde(COEFF_MARCH_EQUINOX, year));
}

sys_seconds june_solstice(int year)
{
    return julian_to_datetime(_season_jde(COEFF_JUNE_SOLSTICE, year));
}

sys_seconds september_equinox(int year)
{
    return julian_to_datetime(_season_jde(COEFF_SEPT_EQUINOX, year));
}

sys_seconds december_solstice(int year)
{
    return julian_to_datetime(_season_jde(COEFF_DEC_SOLSTICE, year));
}

sys_seconds next_full_moon(instant now)
{
    return next_lunar_phase(now, 0.5);
}

sys_seconds next_new_moon(instant now)
{
    return next_lunar_phase(now, 0);
}

sys_seconds next_march_equinox(instant now)
{
    return next_season(now, march_equinox);
}

sys_seconds next_june_solstice(instant now)
{
    return next_season(now, june_solstice);
}

sys_seconds next_september_equinox(instant now)
{
    return next_season(now, september_equinox);
}

sys_seconds next_december_solstice(instant now)
{
    return next_season(now, december_solstice);
}

} // namespace astro
