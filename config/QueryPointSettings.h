#pragma once
// The query points of the program (section Query_Points: value name = Bib-1
// use number, data = the point's label) as the page " 检索点" of the hosts
// dialog keeps them, with the use numbers added there (query_points_property
// basic_key), and the interlibrary-loan mode of the page "上载设置" (loadtype
// under the installation key).

#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace config {

class QueryPointSettings
{
public:
    QueryPointSettings(platform::SettingsStore& settings, platform::MessageSink& messages);

    // The labels, in stored order.
    QStringList labels() const;
    // The number of the last point carrying the label; empty when none does.
    QString numberOf(const QString& label) const;
    // Refuses an empty number or label (3549) and a number or label already
    // there (3548); appends the number to basic_key.
    bool add(const QString& number, const QString& label);
    // Asks first; deletes every point carrying the label and removes their
    // numbers from basic_key. False when the user declined.
    bool remove(const QString& label);

    // The four load-type items; an item's number is its position.
    static QStringList loadTypeItems();
    // The stored load type ("1" when missing); -1 when it names no item.
    int loadType() const;
    // Stores an item's number; nothing for -1 (typed text that names no item).
    bool saveLoadType(int index);

private:
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
};

} // namespace config
