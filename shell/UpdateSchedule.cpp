#include "shell/UpdateSchedule.h"

#include "platform/core/SettingsStore.h"

namespace shell {

const QString UpdateSchedule::kSection = QStringLiteral("ConOnline\\PutTime");

UpdateSchedule UpdateSchedule::read(const platform::SettingsStore& settings)
{
    auto value = [&](const char* name) {
        return settings.readSetting(platform::kClientKey, kSection, QString::fromLatin1(name));
    };
    UpdateSchedule s;
    s.OnTime = value("OnTime");
    s.TimeSel = value("TimeSel");
    s.TimeSelvalue = value("TimeSelvalue");
    s.TimeWeek = value("TimeWeek");
    s.TimeWeekvalue = value("TimeWeekvalue");
    s.TimeDate = value("TimeDate");
    s.TimeTime = value("TimeTime");
    s.TimeTimehour = value("TimeTimehour");
    s.TimeTimeminute = value("TimeTimeminute");
    return s;
}

} // namespace shell
