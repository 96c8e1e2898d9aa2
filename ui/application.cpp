#include "application.h"

#include "main_window.h"
#include "splash.h"

#include <QIcon>
#include <QPixmap>
#include <QTimer>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The desktop entry's id is the app id on Wayland, by which docks and task switchers find the
    // window's name and icon; on X11 the window carries the same icon itself.
    // APP_ID and ICON_SIZES come from the build. The pictures are read here rather than named:
    // from files named only, Qt 6.8 scales its smallest picture for every size on a screen of a
    // higher density, and window managers get a blurred 32 by 32 icon at a scale of 2.
    setDesktopFileName(APP_ID);
    QIcon icon;
    for (const int size : {ICON_SIZES})
        icon.addPixmap(QPixmap(QString(":/icons/vespergild-%1.png").arg(size)));
    setWindowIcon(icon);
    // The program's texts are English alone. Unless it is set, the toolkit takes the direction from
    // its own translations, which a platform theme may load for the user's language: right to left
    // in Hebrew, Arabic or Persian.
    setLayoutDirection(Qt::LeftToRight);
}

// Out of line, where MainWindow is complete. Members go before the base, so the window is deleted
// while the toolkit still runs.
Application::~Application() = default;

void Application::start(std::unique_ptr<Splash> splash)
{
    splash_ = std::move(splash);
    if (!splash_ || splash_->is_ready())
        _begin();
    else
        connect(splash_.get(), &Splash::ready, this, &Application::_begin);
}

void Application::_begin()
{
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
