// The least Qt Widgets program: one empty window, shown. The yardstick for the program's start-up
// time and idle memory (bench/startup.sh).

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    return app.exec();
}
