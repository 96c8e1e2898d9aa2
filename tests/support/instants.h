/*
 * Turns an instant into UTC text and back, so that a test can write and compare times as readable
 * strings down to the microsecond.
 */
#pragma once

#include "julian.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

// "YYYY-MM-DD HH:MM:SS" in UTC, with ".ffffff" when there is a fraction of a second.
inline std::string iso(astro::instant t)
{
    using namespace std::chrono;
    // Floors instead of truncating, so the time of day is never negative before 1970: one second
    // before the epoch is 1969-12-31 23:59:59.
    const sys_days day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss time{t - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), long(time.hours().count()),
                  long(time.minutes().count()), long(time.seconds().count()));
    std::string result = text;
    if (time.subseconds().count() != 0) {
        std::snprintf(text, sizeof text, ".%06ld", long(time.subseconds().count()));
        result += text;
    }
    return result;
}

// Reads "YYYY-MM-DD HH:MM:SS" with an optional ".ffffff" as a UTC instant.
inline astro::instant utc(const char *text)
{
    using namespace std::chrono;
    int y, mo, d, h, mi, s, n = 0;
    char fraction[8] = "";
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d%n", &y, &mo, &d, &h, &mi, &s, &n) != 6)
        throw std::invalid_argument(text);
    // With no fraction this matches nothing and leaves the empty string, which becomes "000000"
    // below; ".5" is padded on the right to "500000" microseconds, and digits after the sixth are
    // ignored.
    std::sscanf(text + n, ".%6[0-9]", fraction);
    std::string micros = fraction;
    micros.resize(6, '0');
    return sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s} +
           microseconds{std::stol(micros)};
}
