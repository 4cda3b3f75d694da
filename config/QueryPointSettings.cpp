#include "config/QueryPointSettings.h"

#include "config/ConfigTexts.h"
#include "platform/core/SettingsStore.h"
#include "shell/SinkMessages.h"

namespace config {

namespace {

const QString kPoints = QStringLiteral("Query_Points");
const QString kProperty = QStringLiteral("query_points_property");
const QString kBasicKey = QStringLiteral("basic_key");
const QString kLoadType = QStringLiteral("loadtype");

} // namespace

QueryPointSettings::QueryPointSettings(platform::SettingsStore& settings,
                                       platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

QStringList QueryPointSettings::labels() const
{
    QStringList out;
    for (const auto& pair : m_settings.readSection(platform::kClientKey, kPoints))
        out.append(pair.second);
    return out;
}

QString QueryPointSettings::numberOf(const QString& label) const
{
    QString number;
    for (const auto& [name, data] : m_settings.readSection(platform::kClientKey, kPoints)) {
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
    for (const auto& [name, data] : m_settings.readSection(platform::kClientKey, kPoints)) {
        if (name.compare(number, Qt::CaseInsensitive) == 0 || data == label) {
            shell::tell(m_messages, configText(textid::kQueryPointTwice));
            return false;
        }
    }
    m_settings.writeSetting(platform::kClientKey, kPoints, number, label);
    const QString basic = m_settings.readSetting(platform::kClientKey, kProperty, kBasicKey);
    return m_settings.writeSetting(platform::kClientKey, kProperty, kBasicKey,
                                   basic.isEmpty() ? number : basic + QLatin1Char(',') + number);
}

bool QueryPointSettings::remove(const QString& label)
{
    if (shell::tell(m_messages, QStringLiteral("请确定该检索点未被使用，否则可能出错。是否继续？"),
                    platform::Buttons::YesNo)
        != platform::Answer::Yes)
        return false;
    QStringList deleted;
    for (const auto& [name, data] : m_settings.readSection(platform::kClientKey, kPoints)) {
        if (data == label) {
            m_settings.deleteSetting(platform::kClientKey, kPoints, name);
            deleted.append(name);
        }
    }
    if (deleted.isEmpty() || !m_settings.hasSetting(platform::kClientKey, kProperty, kBasicKey))
        return true;
    QStringList basic = m_settings.readSetting(platform::kClientKey, kProperty, kBasicKey).split(QLatin1Char(','));
    for (const QString& number : deleted)
        basic.removeAll(number);
    m_settings.writeSetting(platform::kClientKey, kProperty, kBasicKey, basic.join(QLatin1Char(',')));
    return true;
}

QStringList QueryPointSettings::loadTypeItems()
{
    return {QStringLiteral("0----不提供馆际互借"), QStringLiteral("1----返回式馆际互借"),
            QStringLiteral("2----文献传递"), QStringLiteral("3----提供电子传递")};
}

int QueryPointSettings::loadType() const
{
    bool ok = false;
    const int index = m_settings.readSetting(platform::kInstallKey, kLoadType, kLoadType,
                                             QStringLiteral("1")).trimmed().toInt(&ok);
    return ok && index >= 0 && index < loadTypeItems().size() ? index : -1;
}

bool QueryPointSettings::saveLoadType(int index)
{
    if (index < 0 || index >= loadTypeItems().size())
        return false;
    return m_settings.writeSetting(platform::kInstallKey, kLoadType, kLoadType, QString::number(index));
}

} // namespace config
