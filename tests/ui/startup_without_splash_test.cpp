/*
 * Makes the splash's directory callback throw, passes the resulting null splash to the
 * application's start, and checks that the main window still keeps to 5400 ms.
 */
#include "captured_output.h"
#include "delayed_start.h"
#include "splash.h"

#include <stdexcept>

// Start-up after the splash could not be composed.
class StartupWithoutSplashTest : public QObject
{
    Q_OBJECT

    Application &app = *static_cast<Application *>(qApp);

private slots:
    void main_window_still_comes_at_5400_ms()
    {
        CapturedOutput out(stdout);
        std::unique_ptr<Splash> splash = create_splash(
            []() -> std::filesystem::path { throw std::runtime_error("disk on fire"); });
        QCOMPARE(out.text(), QByteArray("Splash error: disk on fire\n"));
        QVERIFY(!splash);

        // Started ahead of app.start, so the time spent inside that call counts too.
        QElapsedTimer clock;
        clock.start();
        app.start(std::move(splash));
        expect_main_window_at_5400_ms(app, clock);
        QVERIFY(!app.splash());
    }
};

int main(int argc, char *argv[])
{
    // Must exist before the test object, whose app member binds to qApp on construction.
    Application app(argc, argv);
    StartupWithoutSplashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "startup_without_splash_test.moc"
