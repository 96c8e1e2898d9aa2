#include "application.h"

#include "main_window.h"
#include "splash.h"
#include "termination.h"

#include <QIcon>
#include <QSplashScreen>
#include <QTimer>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The desktop entry's id is the app id on Wayland, by which docks and task switchers find the
    // window's name and icon; on X11 the window carries the same icon itself.
    setDesktopFileName("org.tarnwold.Vespergild");
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addFile(QString(":/icons/org.tarnwold.Vespergild-%1.png").arg(size));
    setWindowIcon(icon);
    quit_on_termination(*this);
}

// Out of line, where MainWindow is complete. Members go before the base, so the window is deleted
// while the toolkit still runs.
Application::~Application() = default;

void Application::start(std::unique_ptr<QSplashScreen> splash)
{
    splash_ = std::move(splash);
    if (splash_)
        show_splash(*splash_);
    // A precise timer: a coarse one may fire up to 5% early.
    QTimer::singleShot(5400, Qt::PreciseTimer, this, &Application::_start_main);
}

void Application::_start_main()
{
    main_window_ = std::make_unique<MainWindow>();
    main_window_->show();
    if (splash_)
        splash_->finish(main_window_.get());
}
