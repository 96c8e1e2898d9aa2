#include "format_event.h"

#include <QDateTime>
#include <QTimeZone>

QString format_event(astro::instant dt, bool to_local)
{
    // Through milliseconds since the epoch: the toolkit holds the time-zone database that the
    // standard library lacks here.
    const auto msecs = std::chrono::floor<std::chrono::milliseconds>(dt.time_since_epoch());
    QDateTime time = QDateTime::fromMSecsSinceEpoch(msecs.count(), QTimeZone::utc());
    if (to_local)
        time = time.toLocalTime();
    return time.toString("yyyy-MM-dd HH:mm ") + (to_local ? time.timeZoneAbbreviation() : "UTC");
}
