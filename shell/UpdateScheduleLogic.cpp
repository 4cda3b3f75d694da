/*
 * Moves the update schedule between the settings and the dialog's form. load() turns the stored
 * mode flags into one kind, enabledFor() says which inputs that kind uses, and save() checks the
 * form and writes the flags and values back. The check functions wrap the silent validity tests
 * with a message to the user.
 */
#include "shell/UpdateScheduleLogic.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "shell/UpdateSchedule.h"
#include "shell/SinkMessages.h"

namespace shell {

using platform::Setting;

// The order is fixed: load(), enabledFor() and save() use index 0 for no schedule, 1 for monthly
// and 2 for weekly.
const QStringList UpdateScheduleLogic::kKinds = {QStringLiteral("不定时"), QStringLiteral("每月"),
                                                 QStringLiteral("每周")};
const QStringList UpdateScheduleLogic::kWeekdays = {QStringLiteral("星期日"), QStringLiteral("星期一"),
                                                    QStringLiteral("星期二"), QStringLiteral("星期三"),
                                                    QStringLiteral("星期四"), QStringLiteral("星期五"),
                                                    QStringLiteral("星期六")};

namespace {

const QString kFalse = QStringLiteral("False");
const QString kTrue = QStringLiteral("True");

// Accepts one or two ASCII digits only, so signs, spaces and full-width digits fail before toInt()
// is reached. For 1 to 31, "07" passes as 7, while "0", "32" and "007" fail.
bool inRange(const QString& text, int low, int high)
{
    if (text.isEmpty() || text.size() > 2)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int value = text.toInt();
    return value >= low && value <= high;
}

} // namespace

UpdateScheduleLogic::UpdateScheduleLogic(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

void UpdateScheduleLogic::write(Setting key, const QString& value)
{
    platform::writeValue(m_settings, key, value);
}

// The flags are tried in order, so monthly wins if both modes are stored as true. A schedule that
// is on with neither mode set gives a message and an empty kind. The stored day, weekday, hour and
// minute are filled in whatever the kind.
UpdateScheduleLogic::Form UpdateScheduleLogic::load()
{
    const UpdateSchedule s = UpdateSchedule::read(m_settings);
    // Filled by position: the weekday comes before the day of the month.
    Form form{QString(), s.TimeWeekvalue, s.TimeSelvalue, s.TimeTimehour, s.TimeTimeminute};
    if (!UpdateSchedule::isTrue(s.OnTime))
        form.kind = kKinds[0];
    else if (UpdateSchedule::isTrue(s.TimeSel))
        form.kind = kKinds[1];
    else if (UpdateSchedule::isTrue(s.TimeWeek))
        form.kind = kKinds[2];
    else
        tell(m_messages, QStringLiteral("设置错误，请检查你所设置的值"));
    return form;
}

// The first two flags change places between monthly and weekly, and the third is on for both; any
// other kind gets the default flags.
UpdateScheduleLogic::Enabled UpdateScheduleLogic::enabledFor(const QString& kind)
{
    if (kind == kKinds[1])
        return {false, true, true};
    if (kind == kKinds[2])
        return {true, false, true};
    return {};
}

bool UpdateScheduleLogic::dayValid(const QString& text)
{
    return inRange(text, 1, 31);
}
bool UpdateScheduleLogic::hourValid(const QString& text)
{
    return inRange(text, 0, 23);
}
bool UpdateScheduleLogic::minuteValid(const QString& text)
{
    return inRange(text, 0, 59);
}

// Unlike dayValid(), this tells the user about a bad value, so calling it twice shows the message
// twice.
bool UpdateScheduleLogic::checkDayOfMonth(const QString& text)
{
    if (dayValid(text))
        return true;
    tell(m_messages, QStringLiteral("请输入正确的日期数字，介于1-31之间"));
    return false;
}

bool UpdateScheduleLogic::checkHour(const QString& text)
{
    if (hourValid(text))
        return true;
    tell(m_messages, QStringLiteral("请输入正确的时间，介于0-23之间"));
    return false;
}

bool UpdateScheduleLogic::checkMinute(const QString& text)
{
    if (minuteValid(text))
        return true;
    tell(m_messages, QStringLiteral("请输入正确的时间，介于0-59之间"));
    return false;
}

// Returns whether the form was saved, whether a schedule is now on, and the field that stopped the
// saving. A kind outside the list returns the default result, with no message and nothing written.
UpdateScheduleLogic::SaveResult UpdateScheduleLogic::save(const Form& form)
{
    const bool monthly = form.kind == kKinds[1];
    const bool weekly = form.kind == kKinds[2];
    if (form.kind == kKinds[0]) {
        // Only the flags are switched off. The stored day, weekday, hour and minute remain, so
        // load() still offers them later.
        for (Setting key : {Setting::UpdateOnTime, Setting::ScheduleMonthly, Setting::ScheduleWeekly,
                            Setting::ScheduleDate, Setting::ScheduleTime})
            write(key, kFalse);
        return {true, false, Field::None};
    }
    if (!monthly && !weekly)
        return {};

    // Every value is checked before anything is written.
    if (monthly && form.day.isEmpty()) {
        tell(m_messages, QStringLiteral("请输入日期信息"));
        return {false, false, Field::Day};
    }
    if (weekly && form.weekday.isEmpty()) {
        tell(m_messages, QStringLiteral("请选择星期"));
        return {false, false, Field::Weekday};
    }
    if (form.hour.isEmpty()) {
        tell(m_messages, QStringLiteral("请输入小时信息"));
        return {false, false, Field::Hour};
    }
    if (form.minute.isEmpty()) {
        tell(m_messages, QStringLiteral("请输入分钟信息"));
        return {false, false, Field::Minute};
    }
    // All the range checks run, so each bad value gets its own message, but only the first is
    // returned. A monthly form with day 32, hour 24 and minute 10 gives two messages and
    // Field::Day.
    Field firstBad = Field::None;
    auto note = [&](bool ok, Field field) {
        if (!ok && firstBad == Field::None)
            firstBad = field;
    };
    if (monthly)
        note(checkDayOfMonth(form.day), Field::Day);
    note(checkHour(form.hour), Field::Hour);
    note(checkMinute(form.minute), Field::Minute);
    if (firstBad != Field::None)
        return {false, false, firstBad};

    // The mode flags are written as a full set, so that exactly one of them is true and no earlier
    // mode lingers.
    write(Setting::UpdateOnTime, kTrue);
    write(Setting::ScheduleMonthly, monthly ? kTrue : kFalse);
    write(Setting::ScheduleWeekly, weekly ? kTrue : kFalse);
    // Only the chosen mode's value is replaced; the other keeps its stored text for a later change
    // of mode.
    if (monthly)
        write(Setting::ScheduleDay, form.day);
    else
        write(Setting::ScheduleWeekday, form.weekday);
    write(Setting::ScheduleDate, kFalse);
    write(Setting::ScheduleHour, form.hour);
    write(Setting::ScheduleTime, kFalse);
    write(Setting::ScheduleMinute, form.minute);
    return {true, true, Field::None};
}

} // namespace shell
