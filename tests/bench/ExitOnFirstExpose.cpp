#include "tests/bench/ExitOnFirstExpose.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QTimer>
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
            say("exposed");
            // Timed by the line: the program then ends as a user's quit ends it,
            // so the next start finds what a normal end leaves (no stale lock,
            // the settings log folded into the store).
            if (qEnvironmentVariableIsSet("STARTUP_BENCH_QUIT")) {
                if (qEnvironmentVariableIsSet("STARTUP_BENCH_CHILD"))
                    QTimer::singleShot(kChildLimitMs, qApp, [] { QCoreApplication::quit(); });
                else
                    QCoreApplication::quit();
                return false;
            }
            // Timed as a whole process: no teardown, it ends here.
            ::_exit(0);
        }
        // The first child window painted inside the main window (the first
        // search window), for the time until the whole first screen is there.
        if (m_seen && !m_childSeen && event->type() == QEvent::Paint && qobject_cast<QMdiSubWindow*>(watched)
            && qEnvironmentVariableIsSet("STARTUP_BENCH_CHILD")) {
            m_childSeen = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    say("child");
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    static constexpr int kChildLimitMs = 10000;
    static void say(const char* line)
    {
        std::fputs(line, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    bool m_seen = false;
    bool m_childSeen = false;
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
