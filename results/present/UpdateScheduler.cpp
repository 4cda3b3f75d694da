/*
 * Keeps one timer running as long as at least one window is registered, and on each tick asks
 * updateDue about the freshly read schedule. A due answer is recorded first, then the starter runs
 * and the signal goes out.
 */
#include "results/present/UpdateScheduler.h"

#include "results/present/UpdateDue.h"
#include "shell/UpdateSchedule.h"

namespace results {

// The timer is set up but not started; that waits for the first enabled window. The flag is held
// by reference and must outlive this object.
UpdateScheduler::UpdateScheduler(platform::SettingsStore& settings, bool& startedBySchedule, Starter start,
                                 Clock clock, QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_startedBySchedule(startedBySchedule),
      m_start(std::move(start)),
      m_clock(std::move(clock))
{
    m_timer.setInterval(kInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

void UpdateScheduler::setWindowEnabled(const QObject* window, bool enabled)
{
    if (enabled && !m_windows.contains(window)) {
        m_windows.insert(window);
        // A window that goes away without switching off must not keep the clock on.
        connect(window, &QObject::destroyed, this, [this, window] {
            m_windows.remove(window);
            follow();
        });
    } else if (!enabled && m_windows.remove(window)) {
        // Without this, switching a window off and on again would pile up connections to its
        // destruction.
        disconnect(window, &QObject::destroyed, this, nullptr);
    }
    follow();
}

void UpdateScheduler::follow()
{
    if (m_windows.isEmpty())
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

bool UpdateScheduler::tick()
{
    // The clock is read once, so the rule and the recorded day use the same moment even around
    // midnight.
    const QDateTime now = m_clock();
    const UpdateStart due = updateDue(shell::UpdateSchedule::read(m_settings), now, m_startedBySchedule,
                                      m_lastDaily);
    if (due == UpdateStart::None)
        return false;
    // Recorded before the starter runs, so a tick arriving during the start does not find the
    // update still due.
    if (due == UpdateStart::Scheduled)
        m_startedBySchedule = true;
    else
        m_lastDaily = now.date();
    m_start();
    emit updaterStarted();
    return true;
}

} // namespace results
