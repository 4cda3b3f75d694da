/*
 * Keeps two records of the query points in step: the list of number and label pairs, and the
 * comma-separated value BasicQueryPoints with the numbers added here. add extends both and remove
 * takes a point out of both, while the lookups read the list afresh on each call. The load type is
 * a separate setting, stored as the index of an item in loadTypeItems.
 */
#include "config/QueryPointSettings.h"

#include "config/ConfigTexts.h"
#include "platform/core/SettingKeys.h"
#include "shell/SinkMessages.h"

namespace config {

using platform::Setting;
using platform::SettingList;

QueryPointSettings::QueryPointSettings(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

QStringList QueryPointSettings::labels() const
{
    QStringList out;
    for (const auto& pair : platform::readList(m_settings, SettingList::QueryPoints))
        out.append(pair.second);
    return out;
}

QString QueryPointSettings::numberOf(const QString& label) const
{
    QString number;
    // The loop runs on after a match, so of two points with the same label the later number wins.
    for (const auto& [name, data] : platform::readList(m_settings, SettingList::QueryPoints)) {
        if (data == label)
            number = name;
    }
    return number;
}

bool QueryPointSettings::add(const QString& number, const QString& label)
{
    if (number.isEmpty() || label.isEmpty()) {
        shell::tell(m_messages, configText(textid::kFillEveryField));
        return false;
    }
    for (const auto& [name, data] : platform::readList(m_settings, SettingList::QueryPoints)) {
        // Numbers are compared without regard to case, labels exactly.
        if (name.compare(number, Qt::CaseInsensitive) == 0 || data == label) {
            shell::tell(m_messages, configText(textid::kQueryPointTwice));
            return false;
        }
    }
    platform::writeListEntry(m_settings, SettingList::QueryPoints, number, label);
    const QString basic = platform::readValue(m_settings, Setting::BasicQueryPoints);
    // With "4,1003" stored, adding 12 gives "4,1003,12"; an empty value becomes just "12", without
    // a leading comma.
    return platform::writeValue(m_settings, Setting::BasicQueryPoints,
                                basic.isEmpty() ? number : basic + QLatin1Char(',') + number);
}

bool QueryPointSettings::remove(const QString& label)
{
    if (shell::tell(m_messages, QStringLiteral("请确定该检索点未被使用，否则可能出错。是否继续？"),
                    platform::Buttons::YesNo)
        != platform::Answer::Yes)
        return false;
    // The numbers are collected while deleting, because BasicQueryPoints holds numbers and knows
    // no labels.
    QStringList deleted;
    for (const auto& [name, data] : platform::readList(m_settings, SettingList::QueryPoints)) {
        if (data == label) {
            platform::deleteListEntry(m_settings, SettingList::QueryPoints, name);
            deleted.append(name);
        }
    }
    if (deleted.isEmpty() || !platform::hasValue(m_settings, Setting::BasicQueryPoints))
        return true;
    // Splitting first makes removeAll match whole numbers: taking 4 out of "4,1004,12" leaves
    // "1004,12".
    QStringList basic = platform::readValue(m_settings, Setting::BasicQueryPoints).split(QLatin1Char(','));
    for (const QString& number : deleted)
        basic.removeAll(number);
    platform::writeValue(m_settings, Setting::BasicQueryPoints, basic.join(QLatin1Char(',')));
    return true;
}

QStringList QueryPointSettings::loadTypeItems()
{
    return {QStringLiteral("0----不提供馆际互借"), QStringLiteral("1----返回式馆际互借"),
            QStringLiteral("2----文献传递"), QStringLiteral("3----提供电子传递")};
}

int QueryPointSettings::loadType() const
{
    // A value that yields no number and one past the items, such as 4, both come out as -1, so any
    // other result is a valid index into loadTypeItems.
    const int index = platform::readNumber(m_settings, Setting::LoadType).value_or(-1);
    return index >= 0 && index < loadTypeItems().size() ? index : -1;
}

bool QueryPointSettings::saveLoadType(int index)
{
    if (index < 0 || index >= loadTypeItems().size())
        return false;
    return platform::writeValue(m_settings, Setting::LoadType, QString::number(index));
}

} // namespace config
