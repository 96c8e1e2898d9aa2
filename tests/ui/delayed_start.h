#pragma once

#include "application.h"
#include "main_window.h"
#include "slowdown.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

// Call right after app.start(). Fails the test unless the main window comes up 5400 ms or more
// after clock started, is not there 10 ms before, and is the only main window. It may come late
// on a busy machine: only a hang fails.
inline void expect_main_window_at_5400_ms(Application &app, const QElapsedTimer &clock)
{
    bool made_early = true;
    QTimer::singleShot(5390 - int(clock.elapsed()), Qt::PreciseTimer,
                       [&] { made_early = app.main_window(); });

    // QTest::qWaitFor rather than QTRY_VERIFY, whose expansion narrows a long to an int in Qt 6.8.
    QVERIFY2(QTest::qWaitFor([&] { return app.main_window() != nullptr; }, 60'000 * slowdown()),
             "no main window: start-up hangs");
    QVERIFY(clock.elapsed() >= 5400);
    QVERIFY(!made_early);
    QVERIFY(app.main_window()->isVisible());
    QCOMPARE(app.main_window()->windowTitle(), "Astronomy Events");

    int main_windows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        main_windows += qobject_cast<MainWindow *>(widget) != nullptr;
    QCOMPARE(main_windows, 1);
}
