// Start-up as the program's main runs it, with a signal raised at one stage of it:
//
//   termination_stage STAGE SIGNAL     (SIGNAL: SIGTERM or SIGINT)
//
// The stages: "before the application object", "in its constructor", "composing the splash",
// "showing the splash", "just before exec", "inside exec". Ends with the event loop's status, and
// prints "ended before the main window" when the signal ended it before the main window came.
//
// Or, as a program whose main thread does not end after the signal: "waiting for ever" (on what
// never comes) or "working for ever" (never done).
#include "application.h"
#include "dark_palette.h"
#include "splash.h"
#include "termination.h"

#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <iostream>

namespace {

const char *stage = "";
int signal_number = SIGTERM;

void raise_at(const char *here)
{
    if (std::strcmp(stage, here) == 0)
        std::raise(signal_number);
}

class RaiseAtShow : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Some platforms, and the toolkit's own splash from 6.5 on, spin the event loop while a
        // window is shown, before the program's own loop runs: the signal's wake-up is taken there.
        if (event->type() == QEvent::Show && std::strcmp(stage, "showing the splash") == 0) {
            std::raise(signal_number);
            QCoreApplication::processEvents();
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    stage = argv[1];
    signal_number = std::strcmp(argv[2], "SIGINT") == 0 ? SIGINT : SIGTERM;

    catch_termination_signals();
    if (std::strcmp(stage, "waiting for ever") == 0 ||
        std::strcmp(stage, "working for ever") == 0) {
        std::raise(signal_number);
        static volatile std::sig_atomic_t never = 0;
        if (std::strcmp(stage, "waiting for ever") == 0)
            for (;;)
                pause();
        while (!never) {
        }
    }
    raise_at("before the application object");
    // The toolkit runs this from inside the application object's constructor.
    qAddPreRoutine([] { raise_at("in its constructor"); });
    Application app(argc, argv);
    apply_dark_palette(app);
    const QTemporaryDir empty;
    std::unique_ptr<QSplashScreen> splash = create_splash([&] {
        raise_at("composing the splash");
        return empty.path().toStdString();
    });
    RaiseAtShow raise_at_show;
    if (splash)
        splash->installEventFilter(&raise_at_show);
    QTimer::singleShot(0, [] { raise_at("inside exec"); });
    app.start(std::move(splash));
    raise_at("just before exec");
    const int status = app.run();
    if (!app.main_window())
        std::cout << "ended before the main window" << std::endl;
    return status;
}
