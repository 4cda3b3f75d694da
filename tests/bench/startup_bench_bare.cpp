// The yardstick of the start-up benchmark: a bare Qt main window, shown and
// ended as soon as it is exposed.

#include "tests/bench/ExitOnFirstExpose.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    startupbench::exitOnFirstExpose();
    QMainWindow window;
    window.resize(567, 433);
    window.show();
    return app.exec();
}
