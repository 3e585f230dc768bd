// The floor of the start-up benchmark: a Qt Widgets program that shows one empty window, says so
// on standard output and ends.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    QTimer::singleShot(0, &app, [] {
        std::fputs("window: shown\n", stdout);
        std::fflush(stdout);
        QApplication::quit();
    });
    return app.exec();
}
