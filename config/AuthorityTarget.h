#pragma once
// The page "规范库" of the hosts dialog as logic: the authority host and its
// name and title databases for Chinese and Western records (section normhost).
// The dialog keeps this page switched off as the program ships; the logic is
// complete so that it can be switched on. A stored host or database that its
// box does not list leaves that box empty and is reported once.

#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace config {

struct AuthorityPage
{
    QStringList hosts; // the listed hosts and one empty item
    QString host;
    QStringList databases; // the four database boxes
    QString cnName, cnTitle, usName, usTitle;
};

class AuthorityTarget
{
public:
    AuthorityTarget(platform::SettingsStore& settings, platform::MessageSink& messages);

    bool fill(AuthorityPage& page);
    void selectHost(AuthorityPage& page, const QString& host) const;
    // "确认": nothing without a host.
    bool save(const AuthorityPage& page);

private:
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
};

} // namespace config
