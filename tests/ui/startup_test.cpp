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
        std::unique_ptr<QSplashScreen> splash = create_splash([&] { return empty.path(); });
        QElapsedTimer clock;
        clock.start();
        app.start(std::move(splash));
        // Showing the splash does not wait: the first message and the main window count from the
        // moment their timers are set, which is only after it.
        const qint64 showing = clock.elapsed();
        QVERIFY2(showing < 500 * slowdown(),
                 qPrintable(QString("showing the splash took %1 ms").arg(showing)));
        QVERIFY(app.splash());
        QVERIFY(app.splash()->isVisible());

        struct Shown
        {
            QString message;
            qint64 at;
        };
        QList<Shown> shown;
        const auto record = [&](const QString &message) {
            shown.append({message, clock.elapsed()});
        };
        connect(app.splash(), &QSplashScreen::messageChanged, this, record);

        expect_main_window_at_5400_ms(app, clock);
        if (QTest::currentTestFailed())
            return;

        // In order, each at its quarter step of 5400 ms; timers never fire early, but a busy
        // machine may deliver them late.
        const QStringList messages{"Starting...", "Initializing...", "Loading...", "Almost Ready!"};
        QCOMPARE(shown.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i) {
            QCOMPARE(shown[i].message, "\n\n\n\n\n\n\n" + messages[i]);
            QVERIFY2(shown[i].at >= i * 1350 && shown[i].at < i * 1350 + 1000 * slowdown(),
                     qPrintable(QString("message %1 at %2 ms").arg(i).arg(shown[i].at)));
        }
        QVERIFY(QTest::qWaitFor([&] { return !app.splash()->isVisible(); }, 5000 * slowdown()));
        // Closed for good: the picture and the native window with its backing store are given
        // back, while the splash object itself stays.
        QVERIFY(
            QTest::qWaitFor([&] { return app.splash()->pixmap().isNull(); }, 5000 * slowdown()));
        QVERIFY(!app.splash()->windowHandle());
    }

    void closing_the_window_ends_the_event_loop_with_status_0()
    {
        QVERIFY(QTest::qWaitFor([&] { return app.main_window() != nullptr; }, 10000 * slowdown()));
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
