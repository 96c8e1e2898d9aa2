#pragma once

// Prediction of the next mean lunar phases, equinoxes and solstices.
//
// Mean events only: lunar phases step in whole and half mean synodic months from a reference new
// moon, equinoxes and solstices come from the published mean polynomials in the year. No periodic
// terms are applied and every Julian Day is taken directly as UTC, so a prediction can be off from
// the true event by hours.
//
// Each prediction returns the first event of its kind after now, in UTC to the second, and reads
// the clock when now is not given. Lunar phases are chosen on Julian Days before they are brought
// to the second, so an event less than half a second after now can come back equal to now or up to
// half a second before it. Equinoxes and solstices always come back strictly after now, and no
// nearer event of the kind is skipped, also where the polynomial has drifted so far from the
// calendar (before the year -10059 and after 20555) that a year's event falls in another calendar
// year: a "March" equinox in September.
// Every function throws std::domain_error where the Julian Day conversion does.

#include "julian.h"

#include <array>
#include <chrono>

namespace astro {

// Mean length of a lunar phase cycle, in days.
inline constexpr double SYNODIC_MONTH = 29.530588853;

// Zero point of the phase series (2000-01-06 14:20:37 UTC, to the second). New moons fall at whole
// multiples of SYNODIC_MONTH from it, full moons half-way between.
inline constexpr double FULL_MOON_EPOCH_JD = 2451550.09765;

// Coefficients a to e of a + b*t + c*t^2 + d*t^3 + e*t^4, t in thousands of years from 2000.
using season_coefficients = std::array<double, 5>;

inline constexpr season_coefficients COEFF_MARCH_EQUINOX{2451623.80984, 365242.37404, 0.05169,
                                                         -0.00411, -0.00057};
inline constexpr season_coefficients COEFF_JUNE_SOLSTICE{2451716.56767, 365241.62603, 0.00325,
                                                         0.00888, -0.0003};
inline constexpr season_coefficients COEFF_SEPT_EQUINOX{2451810.21715, 365242.01767, -0.11575,
                                                        0.00337, 0.00078};
inline constexpr season_coefficients COEFF_DEC_SOLSTICE{2451900.05952, 365242.74049, -0.06223,
                                                        -0.00823, 0.00032};

std::chrono::sys_seconds next_full_moon(instant now = utc_now());
std::chrono::sys_seconds next_new_moon(instant now = utc_now());
std::chrono::sys_seconds next_march_equinox(instant now = utc_now());
std::chrono::sys_seconds next_june_solstice(instant now = utc_now());
std::chrono::sys_seconds next_september_equinox(instant now = utc_now());
std::chrono::sys_seconds next_december_solstice(instant now = utc_now());

// The mean event of one calendar year, in UTC to the second.
std::chrono::sys_seconds march_equinox(int year);
std::chrono::sys_seconds june_solstice(int year);
std::chrono::sys_seconds september_equinox(int year);
std::chrono::sys_seconds december_solstice(int year);

// The Julian Day of one row of coefficients for a whole-number year.
double _season_jde(const season_coefficients &coeffs, int year);

} // namespace astro
