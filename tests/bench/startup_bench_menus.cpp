// The start-up benchmark's yardstick: a bare Qt main window with the main window's
// Chinese menu bar (the same menus, items and captions, in the window as the
// program keeps them) and its status bar with the line it shows for a local user
// (已登录客户端临时库：...), shown and ended as soon as it is exposed. With
// STARTUP_BENCH_NO_STATUS_LINE set it shows the menu bar alone, the yardstick of
// the round before. startup_bench_bare, the same window with no text at all,
// stays beside it.

#include "tests/bench/ExitOnFirstExpose.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace {

void addMenus(QMenuBar* bar)
{
    QMenu* file = bar->addMenu(QStringLiteral("文件"));
    file->addAction(QStringLiteral("查询"));
    QMenu* cataloguing = file->addMenu(QStringLiteral("编目"));
    cataloguing->addAction(QStringLiteral("原编(缺省模板)"));
    cataloguing->addAction(QStringLiteral("打开记录"));
    file->addAction(QStringLiteral("打印设置"))->setVisible(false);
    file->addAction(QStringLiteral("退出"));

    QMenu* options = bar->addMenu(QStringLiteral("选项"));
    options->addAction(QStringLiteral("工具条"))->setEnabled(false);
    options->addAction(QStringLiteral("状态条"))->setEnabled(false);
    options->addSeparator();
    QMenu* setting = options->addMenu(QStringLiteral("设置"));
    setting->addAction(QStringLiteral("主机与数据库"));
    setting->addAction(QStringLiteral("属性设置"))->setVisible(false);
    setting->addAction(QStringLiteral("marc设置"));

    bar->addMenu(QStringLiteral("窗体"));
    bar->addMenu(QStringLiteral("帮助"));
}

} // namespace

int main(int argc, char** argv)
{
    // As the program: menus stay in their windows, no global menu is asked for.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    startupbench::exitOnFirstExpose();
    QMainWindow window;
    addMenus(window.menuBar());
    if (!qEnvironmentVariableIsSet("STARTUP_BENCH_NO_STATUS_LINE"))
        window.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("已登录客户端临时库：admin")));
    window.resize(567, 433);
    window.show();
    return app.exec();
}
