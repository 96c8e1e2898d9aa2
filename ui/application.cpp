#include "application.h"

#include "main_window.h"
#include "splash.h"

#include <QSplashScreen>
#include <QTimer>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{}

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
