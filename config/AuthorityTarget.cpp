#include "config/AuthorityTarget.h"

#include "config/ConfigTexts.h"
#include "config/HostSettings.h"
#include "config/UploadTargets.h"
#include "platform/core/SettingsStore.h"
#include "shell/SinkMessages.h"

namespace config {

namespace {

const QString kNorm = QStringLiteral("normhost");

struct Box
{
    const char* section;
    const char* name;
    QString AuthorityPage::*text;
};

const Box kBoxes[] = {
    {"normhost\\cndatabase", "namedb", &AuthorityPage::cnName},
    {"normhost\\cndatabase", "titledb", &AuthorityPage::cnTitle},
    {"normhost\\usdatabase", "namedb", &AuthorityPage::usName},
    {"normhost\\usdatabase", "titledb", &AuthorityPage::usTitle},
};

} // namespace

AuthorityTarget::AuthorityTarget(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

bool AuthorityTarget::fill(AuthorityPage& page)
{
    page = AuthorityPage();
    page.hosts = HostSettings(m_settings, m_messages).hostList();
    page.hosts.append(QString());
    bool failed = false;
    const QString host = m_settings.readSetting(platform::kClientKey, kNorm, QStringLiteral("hostname"));
    if (!host.isEmpty()) {
        if (page.hosts.contains(host))
            selectHost(page, host);
        else
            failed = true;
    }
    if (!page.host.isEmpty()) {
        for (const Box& box : kBoxes) {
            const QString db = m_settings.readSetting(platform::kClientKey, QLatin1String(box.section),
                                                      QLatin1String(box.name));
            if (db.isEmpty())
                continue;
            if (page.databases.contains(db))
                page.*box.text = db;
            else
                failed = true;
        }
    }
    if (failed)
        shell::tell(m_messages, kSettingsWrong);
    return !failed;
}

void AuthorityTarget::selectHost(AuthorityPage& page, const QString& host) const
{
    page.host = host;
    page.databases = UploadTargets(m_settings, m_messages).databasesOf(host);
    for (const Box& box : kBoxes)
        (page.*box.text).clear();
}

bool AuthorityTarget::save(const AuthorityPage& page)
{
    if (page.host.isEmpty())
        return false;
    m_settings.writeSetting(platform::kClientKey, kNorm, QStringLiteral("hostname"), page.host);
    for (const Box& box : kBoxes)
        m_settings.writeSetting(platform::kClientKey, QLatin1String(box.section), QLatin1String(box.name), page.*box.text);
    return true;
}

} // namespace config
