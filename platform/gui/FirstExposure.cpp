#include "platform/gui/FirstExposure.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace platform {

namespace {

// Long enough for a window manager to map the window, short enough that a
// window that is never exposed gets its work without anyone waiting for it.
constexpr int kLatestMs = 500;

// Watches the window's native window for its first expose. It lives as the
// widget's child, so it goes with the widget.
class ExposureWatch : public QObject
{
public:
    ExposureWatch(QWidget* window, std::function<void()> work)
        : QObject(window), m_window(window), m_work(std::move(work))
    {
        QWindow* native = window->windowHandle();
        if (native && native->isExposed()) {
            fire(); // the platform exposed it while it was shown
            return;
        }
        if (native)
            native->installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, [this] { fire(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Seen before the window handles it: the work is queued behind the
        // expose, which paints the window and sends it to the screen.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            fire();
        return false;
    }

private:
    void fire()
    {
        if (!m_work)
            return;
        QMetaObject::invokeMethod(m_window, std::exchange(m_work, {}), Qt::QueuedConnection);
        deleteLater();
    }

    QWidget* m_window;
    std::function<void()> m_work;
};

} // namespace

void runWhenFirstExposed(QWidget* window, std::function<void()> work)
{
    new ExposureWatch(window, std::move(work));
}

} // namespace platform
