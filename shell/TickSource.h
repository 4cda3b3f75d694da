#pragma once
// The time-out timers of a session: one per connection and one for the notice
// connection, started, restarted (a full interval begins) and stopped by the
// session, ticking into a callback. QtTickSource runs them on QTimers (60000
// ms, 30000 ms for the authority connection); ManualTickSource only remembers
// which run, and tests and qsession tick them by hand. The search, submit and
// authority sessions all take one.

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

class QTimer;

namespace shell {

class TickSource
{
public:
    static constexpr int kNoticeTimer = -1; // the notice connection's timer
    using Tick = std::function<void(int timer)>;

    virtual ~TickSource() = default;
    void setTick(Tick tick) { m_tick = std::move(tick); }
    virtual void setInterval(int timer, int milliseconds) = 0;
    // Enables the timer; a running one begins a full interval again.
    virtual void restart(int timer) = 0;
    virtual void stop(int timer) = 0;
    virtual bool running(int timer) const = 0;
    // The timers of connections at or above count go with their connections.
    virtual void forgetFrom(int count) = 0;

protected:
    void fire(int timer) const
    {
        if (m_tick)
            m_tick(timer);
    }

private:
    Tick m_tick;
};

class ManualTickSource : public TickSource
{
public:
    void setInterval(int timer, int milliseconds) override { m_intervals[timer] = milliseconds; }
    void restart(int timer) override { m_running[timer] = true; }
    void stop(int timer) override { m_running[timer] = false; }
    bool running(int timer) const override { return m_running.value(timer, false); }
    void forgetFrom(int count) override;
    int interval(int timer) const { return m_intervals.value(timer, 60000); }
    // One tick of every running timer, in index order (the notice timer last).
    void tickAll();
    void tick(int timer);

private:
    QHash<int, bool> m_running;
    QHash<int, int> m_intervals;
};

class QtTickSource : public QObject, public TickSource
{
public:
    explicit QtTickSource(QObject* parent = nullptr) : QObject(parent) {}
    ~QtTickSource() override;
    void setInterval(int timer, int milliseconds) override;
    void restart(int timer) override;
    void stop(int timer) override;
    bool running(int timer) const override;
    void forgetFrom(int count) override;

private:
    QTimer* timer(int index);
    QHash<int, QTimer*> m_timers;
};

} // namespace shell
