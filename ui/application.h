#pragma once

#include <QApplication>
#include <memory>

class MainWindow;

// The program's application object. It makes the one main window at the delayed start and keeps
// it until the process ends.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);
    ~Application() override;

    // Schedules the delayed start 5400 ms from now.
    void start();

    // The main window, or null before the delayed start.
    MainWindow *main_window() const { return main_window_.get(); }

private:
    void _start_main();

    std::unique_ptr<MainWindow> main_window_;
};
