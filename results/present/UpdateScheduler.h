#pragma once
// The program's one clock for the update schedule (the search windows'
// registration makes it, the program keeps it). Each search window switches
// its schedule timer on or off here (ResultWindow::setScheduleTimerEnabled
// forwards); while any window has it on, one timer ticks and applies the due
// rule once per tick, so a due moment starts one updater however many windows
// are open. It owns its timer and the day of the last daily start; it does not
// own the started-by-schedule flag (program-wide, the schedule dialog clears
// it), the settings or the way the updater is started.

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>

namespace platform {
class SettingsStore;
}

namespace results {

class UpdateScheduler : public QObject
{
    Q_OBJECT
public:
    static constexpr int kInterval = 1600; // ms, as each window's timer ticked

    using Clock = std::function<QDateTime()>;
    using Starter = std::function<bool()>;

    UpdateScheduler(platform::SettingsStore& settings, bool& startedBySchedule, Starter start,
                    Clock clock = &QDateTime::currentDateTime, QObject* parent = nullptr);

    // A window's schedule timer on or off (a closing window switches it off).
    void setWindowEnabled(const QObject* window, bool enabled);
    bool isWindowEnabled(const QObject* window) const { return m_windows.contains(window); }
    bool isTicking() const { return m_timer.isActive(); }

    // One tick: reads the schedule, applies the due rule, starts the updater
    // when due. True when it started it.
    bool tick();

signals:
    void updaterStarted();

private:
    void follow();

    platform::SettingsStore& m_settings;
    bool& m_startedBySchedule;
    Starter m_start;
    Clock m_clock;
    QTimer m_timer;
    QSet<const QObject*> m_windows;
    QDate m_lastDaily;
};

} // namespace results
