#pragma once

#include <QApplication>

#include <memory>

class MainWindow;
class QSplashScreen;

// The program's application object. It makes the one main window at the delayed start and keeps
// it until the process ends; it keeps the splash screen, when there is one, for the whole run. It
// gives the windows their icon and the desktop entry's id, lays them out left to right in every
// language, and ends the program with status 0 on SIGTERM or SIGINT, also one that came before the
// event loop runs.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);
    ~Application() override;

    // Shows splash with its messages, when there is one, and schedules the delayed start 5400 ms
    // from now, which closes the splash once the main window is up. Shows nothing once SIGTERM or
    // SIGINT has come.
    void start(std::unique_ptr<QSplashScreen> splash);

    // Runs the event loop and gives its exit status; gives 0 at once when SIGTERM or SIGINT came
    // before, since that signal could not end a loop that was not yet running.
    int run();

    // The main window, or null before the delayed start.
    MainWindow *main_window() const { return main_window_.get(); }
    QSplashScreen *splash() const { return splash_.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _start_main();

    std::unique_ptr<QSplashScreen> splash_;
    std::unique_ptr<MainWindow> main_window_;
};
