#pragma once

#include "julian.h"

#include <QString>

// dt as "YYYY-MM-DD HH:MM" followed by a blank and a zone name. With to_local the time is the
// system's local wall-clock time at dt, with the offset in force then (summer time included), and
// the name is the one the system gives the zone at dt ("CEST", "GMT", "+0545"); otherwise the time
// is UTC and the name "UTC". Seconds are dropped, never rounded up.
QString format_event(astro::instant dt, bool to_local = true);
