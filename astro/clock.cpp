#include "julian.h"

#include <ctime>

// The one place that knows how each system reads its real-time clock. The standard clock is no
// way out: libstdc++ counts it in 64-bit nanoseconds, which wrap in 2262.
#if defined(__MINGW32__) && !defined(_UCRT)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace astro {
namespace {

#if defined(__MINGW32__) && !defined(_UCRT)
// Windows, with MinGW-w64's default C runtime (msvcrt), which has no timespec_get: the system's
// own clock, in 100-nanosecond ticks since 1601-01-01 00:00 UTC, 11644473600 s before 1970.
clock_reading read_clock()
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const long long ticks =
        static_cast<long long>((static_cast<unsigned long long>(now.dwHighDateTime) << 32) |
                               now.dwLowDateTime); // [0, 2^63): the years up to 30828
    const long long since_1970 = ticks - 11644473600LL * 10000000;
    const long long seconds = since_1970 / 10000000 - (since_1970 % 10000000 < 0);
    return {seconds, static_cast<long>((since_1970 - seconds * 10000000) * 100)};
}
#else
// Everywhere else, C11's and C++17's timespec_get: glibc, musl, the Universal C Runtime of
// Windows and MSVC.
clock_reading read_clock()
{
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    return {static_cast<long long>(now.tv_sec), static_cast<long>(now.tv_nsec)};
}
#endif

} // namespace

instant utc_now()
{
    return _instant_from_clock(read_clock());
}

} // namespace astro
