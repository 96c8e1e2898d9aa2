/*
 * Gives format_event instants written as UTC text and compares its answers, for a table of zones
 * in and out of summer time and once with the second argument left out. Each test sets TZ and
 * calls tzset before it formats, since the C library takes the local zone from there, so the order
 * of the two calls matters. The setting belongs to the whole process and is taken back after each
 * row.
 */
#include "format_event.h"
#include "instants.h"

#include <QTest>

#include <cstdlib>
#include <ctime>

// Checked against the system's time-zone database: TZ is set for each row.
class FormatEventTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each row, also after one that failed, so no zone leaks into the
    // next.
    void cleanup()
    {
        qunsetenv("TZ");
        tzset();
    }

    void formats_in_the_zone_in_force_at_the_instant_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("instant");
        QTest::addColumn<bool>("to_local");
        QTest::addColumn<QString>("text");

        QTest::newRow("UTC whatever the local zone")
            << QByteArray("Europe/Berlin") << QByteArray("2000-01-06 14:20:37") << false
            << "2000-01-06 14:20 UTC";
        QTest::newRow("Berlin in winter")
            << QByteArray("Europe/Berlin") << QByteArray("2000-01-06 14:20:37") << true
            << "2000-01-06 15:20 CET";
        QTest::newRow("Berlin in summer")
            << QByteArray("Europe/Berlin") << QByteArray("2000-06-21 01:37:27") << true
            << "2000-06-21 03:37 CEST";
        // Berlin's clocks go forward at 01:00 UTC. One second before, 00:59:59 plus one hour reads
        // 01:59 CET; in the next row 01:00:00 plus two hours reads 03:00 CEST, and no local 02:xx
        // exists.
        QTest::newRow("Berlin, last minute before summer time")
            << QByteArray("Europe/Berlin") << QByteArray("2000-03-26 00:59:59") << true
            << "2000-03-26 01:59 CET";
        QTest::newRow("Berlin, first minute of summer time")
            << QByteArray("Europe/Berlin") << QByteArray("2000-03-26 01:00:00") << true
            << "2000-03-26 03:00 CEST";
        QTest::newRow("New York in summer, the day before in UTC")
            << QByteArray("America/New_York") << QByteArray("2000-06-21 01:37:27") << true
            << "2000-06-20 21:37 EDT";
        QTest::newRow("New York in winter")
            << QByteArray("America/New_York") << QByteArray("2000-12-21 13:25:43") << true
            << "2000-12-21 08:25 EST";
        // 14:20 plus 5:45 is 20:05. The zone database has no letters for this zone, so the offset
        // itself stands as its name.
        QTest::newRow("Kathmandu at +05:45")
            << QByteArray("Asia/Kathmandu") << QByteArray("2000-01-06 14:20:37") << true
            << "2000-01-06 20:05 +0545";
        QTest::newRow("London in winter: offset zero, local name")
            << QByteArray("Europe/London") << QByteArray("2000-01-06 14:20:37") << true
            << "2000-01-06 14:20 GMT";
        QTest::newRow("London in summer")
            << QByteArray("Europe/London") << QByteArray("2000-06-21 01:37:27") << true
            << "2000-06-21 02:37 BST";
        QTest::newRow("seconds dropped, not rounded up")
            << QByteArray("UTC") << QByteArray("2000-01-06 14:20:59.999999") << false
            << "2000-01-06 14:20 UTC";
        // Counted from 1970, this instant is a microsecond below zero. Cutting towards zero would
        // give 1970-01-01 00:00, so the minute has to be found by rounding down.
        QTest::newRow("seconds dropped before 1970 too")
            << QByteArray("UTC") << QByteArray("1969-12-31 23:59:59.999999") << false
            << "1969-12-31 23:59 UTC";
        QTest::newRow("local seconds dropped")
            << QByteArray("Asia/Kathmandu") << QByteArray("2000-01-06 14:20:59.999999") << true
            << "2000-01-06 20:05 +0545";
    }

    void formats_in_the_zone_in_force_at_the_instant()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, instant);
        QFETCH(bool, to_local);
        QFETCH(QString, text);

        // Without tzset, the C library may go on using the zone of an earlier row.
        qputenv("TZ", zone);
        tzset();
        QCOMPARE(format_event(utc(instant.constData()), to_local), text);
    }

    void formats_in_local_time_unless_told_otherwise()
    {
        qputenv("TZ", "Asia/Kathmandu");
        tzset();
        QCOMPARE(format_event(utc("2000-01-06 14:20:37")), "2000-01-06 20:05 +0545");
    }
};

QTEST_GUILESS_MAIN(FormatEventTest)
#include "format_event_test.moc"
