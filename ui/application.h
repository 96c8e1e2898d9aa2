#pragma once

#include <QApplication>

#include <memory>

class MainWindow;
class Splash;

// The program's application object. It makes the one main window at the delayed start and keeps
// it until the process ends; it keeps the splash screen, when there is one, for the whole run. It
// gives the windows their icon and the desktop entry's id, and lays them out left to right in
// every language.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);
    ~Application() override;

    // Shows splash with its messages, when there is one, as soon as its picture is composed, and
    // from then schedules the delayed start 5400 ms on, which closes the splash once the main
    // window is up.
    void start(std::unique_ptr<Splash> splash);

    // The main window, or null before the delayed start.
    MainWindow *main_window() const { return main_window_.get(); }
    Splash *splash() const { return splash_.get(); }

private:
    void _begin();
    void _start_main();

    std::unique_ptr<Splash> splash_;
    std::unique_ptr<MainWindow> main_window_;
};
