// Start-up as the program's main runs it, with a signal at one stage of it:
//
//   termination_stage STAGE SIGNAL     (SIGNAL: SIGTERM or SIGINT)
//
// Prints STAGE on standard output once it is there, then raises SIGNAL: "before the application
// object", "in its constructor", "composing the splash", "showing the splash", "just before exec",
// "inside exec", "in a nested event loop". Or it stays there for the signal to come from outside:
// "waiting for ever" (on what never comes) or "working for ever" (never done). Should the program
// go on after the signal, it prints "went on after the signal" and ends with its event loop's
// status.
#include "application.h"
#include "dark_palette.h"
#include "signals.h"
#include "splash.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <iostream>

#include <unistd.h>

namespace {

const char *stage = "";
int signal_number = SIGTERM;

bool at(const char *here)
{
    if (std::strcmp(stage, here) != 0)
        return false;
    std::cout << stage << std::endl;
    return true;
}

void raise_at(const char *here)
{
    if (at(here))
        std::raise(signal_number);
}

class RaiseAtShow : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            raise_at("showing the splash");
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

    end_on_termination_signals();
    if (at("waiting for ever"))
        for (;;)
            pause();
    if (at("working for ever")) {
        static volatile std::sig_atomic_t never = 0;
        while (!never) {
        }
    }
    raise_at("before the application object");
    // The toolkit runs this from inside the application object's constructor.
    qAddPreRoutine([] { raise_at("in its constructor"); });
    Application app(argc, argv);
    apply_dark_palette(app);
    const QTemporaryDir empty;
    std::unique_ptr<Splash> splash = create_splash([&] {
        raise_at("composing the splash");
        return empty.path().toStdString();
    });
    RaiseAtShow raise_at_show;
    if (splash)
        splash->installEventFilter(&raise_at_show);
    QTimer::singleShot(0, [] { raise_at("inside exec"); });
    QTimer::singleShot(0, [] {
        QEventLoop nested;
        QTimer::singleShot(0, &nested, [&nested] {
            raise_at("in a nested event loop");
            nested.quit();
        });
        nested.exec();
    });
    app.start(std::move(splash));
    raise_at("just before exec");
    const int status = app.exec();
    std::cout << "went on after the signal" << std::endl;
    return status;
}
