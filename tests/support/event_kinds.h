#pragma once

// The kinds of event in tests/data/true_events.csv, each with the library's prediction of it and
// how long before a true event that prediction is asked for: half a mean synodic month for the
// lunar phases, twenty days for the equinoxes and solstices. Either way the next mean event is the
// one that stands for the true event, as long as the two lie closer than that lead.

#include "events.h"

#include <chrono>
#include <string_view>

struct EventKind
{
    std::string_view name;
    std::chrono::sys_seconds (*next)(astro::instant);
    std::chrono::seconds lead;
};

inline constexpr std::chrono::seconds half_synodic_month{
    static_cast<long long>(astro::SYNODIC_MONTH * 43200)};

inline constexpr EventKind event_kinds[] = {
    {"new_moon", astro::next_new_moon, half_synodic_month},
    {"full_moon", astro::next_full_moon, half_synodic_month},
    {"march_equinox", astro::next_march_equinox, std::chrono::days{20}},
    {"june_solstice", astro::next_june_solstice, std::chrono::days{20}},
    {"september_equinox", astro::next_september_equinox, std::chrono::days{20}},
    {"december_solstice", astro::next_december_solstice, std::chrono::days{20}},
};
