/*
 * Implements the two tick sources. The manual one keeps only a running flag for each index and
 * fires when told to; the Qt one creates a QTimer when an index is first used and forwards its
 * timeout. Both report through the same callback.
 */
#include "shell/TickSource.h"

#include <QTimer>

#include <algorithm>
#include <climits>

namespace shell {

// The notice timer's index is -1, below any connection count, so it survives even a count of 0.
void ManualTickSource::forgetFrom(int count)
{
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (it.key() >= count)
            it = m_running.erase(it);
        else
            ++it;
    }
}

void ManualTickSource::tick(int timer)
{
    if (running(timer))
        fire(timer);
}

void ManualTickSource::tickAll()
{
    // The running indexes are copied first, since a callback may start or stop timers and so
    // change the hash. tick() checks again, so a timer stopped by an earlier callback does not
    // fire.
    QList<int> timers;
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it) {
        if (it.value())
            timers.append(it.key());
    }
    // Negative indexes sort as INT_MAX: running timers -1, 0 and 2 tick as 0, 2, -1.
    std::sort(timers.begin(), timers.end(),
              [](int a, int b) { return (a < 0 ? INT_MAX : a) < (b < 0 ? INT_MAX : b); });
    for (int t : timers)
        tick(t);
}

QtTickSource::~QtTickSource() = default;

QTimer* QtTickSource::timer(int index)
{
    QTimer*& t = m_timers[index];
    if (!t) {
        t = new QTimer(this);
        t->setInterval(60000);
        QObject::connect(t, &QTimer::timeout, this, [this, index] { fire(index); });
    }
    return t;
}

void QtTickSource::setInterval(int index, int milliseconds)
{
    timer(index)->setInterval(milliseconds);
}

void QtTickSource::restart(int index)
{
    timer(index)->start();
}

void QtTickSource::stop(int index)
{
    timer(index)->stop();
}

// Looks the timer up without creating it; an index never used counts as stopped.
bool QtTickSource::running(int index) const
{
    const QTimer* t = m_timers.value(index);
    return t && t->isActive();
}

void QtTickSource::forgetFrom(int count)
{
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it.key() >= count) {
            delete it.value();
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace shell
