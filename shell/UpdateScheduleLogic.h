#pragma once
// What the update schedule dialog decides, without widgets: which schedule to
// show when it opens, which inputs each kind enables, the checks of day, hour
// and minute, and the save. A save checks every value before it writes any
// (a refused save leaves the settings as they were); the dialog then clears
// the program's "started by the schedule" flag and switches the search
// windows' schedule timers.

#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
class SettingsStore;
enum class Setting;
}

namespace shell {

class UpdateScheduleLogic
{
public:
    // The kinds as the list offers them, and the weekdays, Sunday first.
    static const QStringList kKinds;    // "不定时", "每月", "每周"
    static const QStringList kWeekdays; // "星期日" .. "星期六"

    struct Form
    {
        QString kind; // one of kKinds, or empty (no kind chosen)
        QString weekday;
        QString day;
        QString hour;
        QString minute;
    };
    struct Enabled
    {
        bool weekday = false;
        bool day = false;
        bool time = false;
    };
    enum class Field { None, Weekday, Day, Hour, Minute };
    struct SaveResult
    {
        bool saved = false;        // the dialog closes
        bool timersOn = false;     // switch the search windows' timers on (else off)
        Field focus = Field::None; // the box to give the focus when not saved
    };

    UpdateScheduleLogic(platform::SettingsStore& settings, platform::MessageSink& messages);

    // The stored schedule as the dialog shows it; a schedule that is on but
    // names no mode is reported and shows no kind.
    Form load();
    static Enabled enabledFor(const QString& kind);

    // The range checks: one or two digits within the range. The message
    // variants show the check's message when it fails.
    static bool dayValid(const QString& text);
    static bool hourValid(const QString& text);
    static bool minuteValid(const QString& text);
    bool checkDayOfMonth(const QString& text);
    bool checkHour(const QString& text);
    bool checkMinute(const QString& text);

    SaveResult save(const Form& form);

private:
    void write(platform::Setting key, const QString& value);

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
};

} // namespace shell
