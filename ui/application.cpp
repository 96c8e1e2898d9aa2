#include "application.h"

#include "main_window.h"
#include "splash.h"
#include "termination.h"

#include <QIcon>
#include <QPixmap>
#include <QSplashScreen>
#include <QTimer>
#include <QWindow>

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
    quit_on_termination(*this);
}

// Out of line, where MainWindow is complete. Members go before the base, so the window is deleted
// while the toolkit still runs.
Application::~Application() = default;

void Application::start(std::unique_ptr<QSplashScreen> splash)
{
    splash_ = std::move(splash);
    if (termination_requested())
        return;
    if (splash_)
        show_splash(*splash_);
    // A precise timer: a coarse one may fire up to 5% early.
    QTimer::singleShot(5400, Qt::PreciseTimer, this, &Application::_start_main);
}

int Application::run()
{
    // A signal that comes after this question is answered by the event loop.
    return termination_requested() ? 0 : exec();
}

void Application::_start_main()
{
    main_window_ = std::make_unique<MainWindow>();
    main_window_->show();
    if (!splash_)
        return;
    // The toolkit's finish() waits in an event loop of its own, for up to a second, until the
    // window is exposed; a SIGTERM that comes meanwhile ends the program only after that wait. Once
    // the window is exposed, finish() closes the splash at once: it is called then.
    QWindow *window = main_window_->windowHandle();
    if (window->isExposed())
        splash_->finish(main_window_.get());
    else
        window->installEventFilter(this);
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == main_window_->windowHandle() &&
        main_window_->windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        // After the window has handled the event, when it counts as exposed.
        QTimer::singleShot(0, this, [this] { splash_->finish(main_window_.get()); });
    }
    return QApplication::eventFilter(watched, event);
}
