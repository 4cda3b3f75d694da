/*
 * Reads the schedule from the settings into plain text fields, one for each key, without checking
 * or converting them; interpreting the values is left to the readers.
 */
#include "shell/UpdateSchedule.h"

#include "platform/core/SettingKeys.h"

namespace shell {

// Derived from a key of the schedule, not spelled out again. It is set during static
// initialisation, so static objects of other source files must not depend on it.
const QString UpdateSchedule::kSection = platform::settingSection(platform::Setting::UpdateOnTime);

UpdateSchedule UpdateSchedule::read(const platform::SettingsStore& settings)
{
    auto value = [&](platform::Setting key) { return platform::readValue(settings, key); };
    UpdateSchedule s;
    s.OnTime = value(platform::Setting::UpdateOnTime);
    s.TimeSel = value(platform::Setting::ScheduleMonthly);
    s.TimeSelvalue = value(platform::Setting::ScheduleDay);
    s.TimeWeek = value(platform::Setting::ScheduleWeekly);
    s.TimeWeekvalue = value(platform::Setting::ScheduleWeekday);
    s.TimeDate = value(platform::Setting::ScheduleDate);
    s.TimeTime = value(platform::Setting::ScheduleTime);
    s.TimeTimehour = value(platform::Setting::ScheduleHour);
    s.TimeTimeminute = value(platform::Setting::ScheduleMinute);
    return s;
}

} // namespace shell
