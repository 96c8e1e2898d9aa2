#include "delayed_start.h"
#include "slowdown.h"
#include "splash.h"

#include <QTemporaryDir>

// Start-up with the generated splash, as from a directory without "splash.png".
class StartupTest : public QObject
{
    Q_OBJECT

    Application &app = *static_cast<Application *>(qApp);

private slots:
    void splash_with_its_messages_until_the_main_window_at_5400_ms()
    {
        const QTemporaryDir empty;
        std::unique_ptr<Splash> splash = create_splash([&] { return empty.path().toStdString(); });
        // Showing the splash does not wait for it to be on screen, running the event loop again
        // and again, as the toolkit's own splash does from Qt 6.5: the first message and the main
        // window count from the moment their timers are set, which is only after it. A timer that
        // is due all the time fires each time the loop runs.
        QTimer loop_runs;
        int runs = 0;
        connect(&loop_runs, &QTimer::timeout, this, [&] { ++runs; });
        loop_runs.start(0);
        QElapsedTimer clock;
        clock.start();
        app.start(std::move(splash));
        loop_runs.stop();
        QVERIFY2(runs <= 2,
                 qPrintable(QString("showing the splash ran the event loop %1 times").arg(runs)));
        QVERIFY(app.splash());
        QVERIFY(app.splash()->isVisible());

        // What happened, in order: the messages, each with when it came, and marks half a step
        // after each message is due, on timers of the same loop, which fire in the order they are
        // due, however late a busy machine delivers them.
        QStringList happened;
        QList<qint64> came;
        connect(app.splash(), &QSplashScreen::messageChanged, this, [&](const QString &message) {
            happened << message.trimmed();
            came << clock.elapsed();
        });
        for (int i = 0; i < 4; ++i)
            QTimer::singleShot(i * 1350 + 675 - int(clock.elapsed()), Qt::PreciseTimer, this,
                               [&, i] { happened << QString("mark %1").arg(i); });

        expect_main_window_at_5400_ms(app, clock);
        if (QTest::currentTestFailed())
            return;

        // In order, each at its quarter step of 5400 ms: never early, and each before the next is
        // due.
        const QStringList messages{"Starting...", "Initializing...", "Loading...", "Almost Ready!"};
        QCOMPARE(happened, QStringList({messages[0], "mark 0", messages[1], "mark 1", messages[2],
                                        "mark 2", messages[3], "mark 3"}));
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(came[i] >= i * 1350,
                     qPrintable(QString("message %1 at %2 ms").arg(i).arg(came[i])));
        QCOMPARE(app.splash()->message(), "\n\n\n\n\n\n\n" + messages[3]);
        QVERIFY(QTest::qWaitFor([&] { return !app.splash()->isVisible(); }, 60'000 * slowdown()));
        // Closed for good: the picture and the native window with its backing store are given
        // back, while the splash object itself stays.
        QVERIFY(
            QTest::qWaitFor([&] { return app.splash()->pixmap().isNull(); }, 60'000 * slowdown()));
        QVERIFY(!app.splash()->windowHandle());
    }

    void closing_the_window_ends_the_event_loop_with_status_0()
    {
        QVERIFY(QTest::qWaitFor([&] { return app.main_window() != nullptr; }, 60'000 * slowdown()));
        QTimer::singleShot(0, app.main_window(), &QWidget::close);
        QCOMPARE(app.exec(), 0);
        QVERIFY(app.main_window());
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "startup_test.moc"
