/*
 * Decides from a schedule and a moment whether the updater should start. The modes are tried in
 * the order day of month, weekday, daily, minute, and the first one switched on settles the answer
 * even when it is not due. Nothing is remembered here: the caller must record a start in the flag
 * or the day it passes in, or the next tick in the same minute may start another.
 */
#include "results/present/UpdateDue.h"

#include "shell/UpdateSchedule.h"

#include <QStringList>

#include <optional>

namespace results {

namespace {

// The flags are compared as written: "true" is no schedule.
bool on(const QString& flag)
{
    return flag == QLatin1String("True");
}

// Surrounding blanks are allowed: " 08 " gives 8, while "" and "8.5" give no number.
std::optional<int> number(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Without the hour the match comes round once in every hour, at the given minute.
bool atMinute(const shell::UpdateSchedule& s, const QTime& time, bool withHour)
{
    const std::optional<int> minute = number(s.TimeTimeminute);
    if (!minute || *minute != time.minute())
        return false;
    if (!withHour)
        return true;
    const std::optional<int> hour = number(s.TimeTimehour);
    return hour && *hour == time.hour();
}

// Once per run, in the first two seconds of the minute (a 1600 ms tick always
// falls there).
UpdateStart once(bool due, bool startedBySchedule, const QTime& time)
{
    // Two ticks can fall in the window, say at 0.1 s and 1.7 s; the flag holds back the second.
    return due && !startedBySchedule && time.second() < 2 ? UpdateStart::Scheduled : UpdateStart::None;
}

} // namespace

int scheduleWeekday(const QString& name)
{
    static const QStringList names{QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                                   QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                                   QStringLiteral("星期六")};
    return int(names.indexOf(name)) + 1;
}

UpdateStart updateDue(const shell::UpdateSchedule& s, const QDateTime& now, bool startedBySchedule,
                      const QDate& lastDailyStart)
{
    const QDate today = now.date();
    const QTime time = now.time();
    if (on(s.TimeSel)) {
        // A day of 31 is simply never due in a shorter month.
        const std::optional<int> day = number(s.TimeSelvalue);
        return once(day && *day == today.day() && atMinute(s, time, true), startedBySchedule, time);
    }
    if (on(s.TimeWeek)) {
        // Qt counts Monday 1 to Sunday 7; this gives Sunday 7 % 7 + 1 = 1 and Saturday 6 % 7 + 1 =
        // 7. It is never 0, so an unknown weekday name matches no day.
        const int sundayFirst = today.dayOfWeek() % 7 + 1;
        return once(scheduleWeekday(s.TimeWeekvalue) == sundayFirst && atMinute(s, time, true), startedBySchedule,
                    time);
    }
    if (on(s.TimeDate))
        return atMinute(s, time, true) && lastDailyStart != today ? UpdateStart::Daily : UpdateStart::None;
    if (on(s.TimeTime))
        return once(atMinute(s, time, false), startedBySchedule, time);
    return UpdateStart::None;
}

} // namespace results
