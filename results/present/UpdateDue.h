#pragma once
// When the update schedule starts the updater: a pure rule over the schedule
// as the settings keep it and the clock, so that it can be tried on any moment.
// Monthly, weekly and minute schedules start once in their minute per run of
// the program (the started-by-schedule flag, which a saved schedule clears); a
// daily schedule starts once on each day, at any tick within its minute, so a
// day is never missed because no tick fell on one exact second. A schedule
// number that is no whole number makes that mode never due.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace shell {
struct UpdateSchedule;
}

namespace results {

enum class UpdateStart {
    None,
    Scheduled, // monthly, weekly or minute mode: set the started-by-schedule flag
    Daily,     // daily mode: remember the day
};

// "星期日" 1 .. "星期六" 7, anything else 0.
int scheduleWeekday(const QString& name);

// The first mode whose flag is "True" decides; startedBySchedule is the
// program-wide flag, lastDailyStart the day the daily mode last started.
UpdateStart updateDue(const shell::UpdateSchedule& schedule, const QDateTime& now, bool startedBySchedule,
                      const QDate& lastDailyStart);

} // namespace results
