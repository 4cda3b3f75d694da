#pragma once
// The update schedule as the settings keep it (section ConOnline\PutTime under
// QuillcatClient): whether a schedule is set, its mode (monthly, weekly, and
// the daily and hourly modes the dialog cannot choose) and its day, weekday,
// hour and minute as the user typed them. Read afresh by each reader.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace shell {

struct UpdateSchedule
{
    static const QString kSection; // "ConOnline\PutTime"

    QString OnTime;
    QString TimeSel;
    QString TimeSelvalue;
    QString TimeWeek;
    QString TimeWeekvalue;
    QString TimeDate;
    QString TimeTime;
    QString TimeTimehour;
    QString TimeTimeminute;

    static UpdateSchedule read(const platform::SettingsStore& settings);
    static bool isTrue(const QString& value)
    {
        return value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    }
};

} // namespace shell
