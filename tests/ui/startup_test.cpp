#include "application.h"
#include "main_window.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class StartupTest : public QObject
{
    Q_OBJECT

    Application &app = *static_cast<Application *>(qApp);

    static int main_windows()
    {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<MainWindow *>(widget) != nullptr;
        return count;
    }

private slots:
    void main_window_comes_after_5400_ms()
    {
        QElapsedTimer clock;
        clock.start();
        app.start();

        // Looked at from a timer set just after the delayed start's.
        bool made_early = true;
        QTimer::singleShot(5390, Qt::PreciseTimer, [&] { made_early = app.main_window(); });

        QTRY_VERIFY_WITH_TIMEOUT(app.main_window(), 10000);
        QVERIFY(clock.elapsed() >= 5400);
        QVERIFY(!made_early);
        QVERIFY(app.main_window()->isVisible());
        QCOMPARE(app.main_window()->windowTitle(), "Astronomy Events");
        QCOMPARE(main_windows(), 1);
    }

    void closing_the_window_ends_the_event_loop_with_status_0()
    {
        QTimer::singleShot(0, app.main_window(), &QWidget::close);
        QCOMPARE(app.exec(), 0);
        QCOMPARE(main_windows(), 1);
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
