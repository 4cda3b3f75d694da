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
        if (event->type() == QEvent::Expose && isExposedMainWindow(watched)) {
            std::fputs("exposed\n", stdout);
            std::fflush(stdout);
            // No teardown: what is timed ends here, as a window on the screen.
            ::_exit(0);
        }
        return false;
    }

private:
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
