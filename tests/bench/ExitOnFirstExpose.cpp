#include "tests/bench/ExitOnFirstExpose.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace startupbench {

namespace {

class ExposeWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Expose && isExposedMainWindow(watched)) {
            m_seen = true;
            std::fputs("exposed\n", stdout);
            std::fflush(stdout);
            // Timed by the line: the program then ends as a user's quit ends it,
            // so the next start finds what a normal end leaves (no stale lock,
            // the settings log folded into the store).
            if (qEnvironmentVariableIsSet("STARTUP_BENCH_QUIT")) {
                QCoreApplication::quit();
                return false;
            }
            // Timed as a whole process: no teardown, it ends here.
            ::_exit(0);
        }
        return false;
    }

private:
    bool m_seen = false;
    static bool isExposedMainWindow(QObject* watched)
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || !window->isExposed())
            return false;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == window && qobject_cast<QMainWindow*>(top))
                return true;
        }
        return false;
    }
};

} // namespace

void exitOnFirstExpose()
{
    qApp->installEventFilter(new ExposeWatcher(qApp));
}

} // namespace startupbench
