/*
 * Moves the authority host and its four database names between the settings store and an
 * AuthorityPage. A table of boxes ties each text of the page to its setting group and key, so
 * reading, clearing and writing run over the same four rows. fill relies on selectHost to set the
 * database list before stored names are checked against it.
 */
#include "config/AuthorityTarget.h"

#include "config/ConfigTexts.h"
#include "config/HostSettings.h"
#include "config/UploadTargets.h"
#include "platform/core/SettingKeys.h"
#include "shell/SinkMessages.h"

namespace config {

using platform::Setting;

namespace {

struct Box
{
    const char* group;
    Setting key;
    // Pointer to member, applied as page.*text to reach the box in whichever page is passed.
    QString AuthorityPage::*text;
};

const Box kBoxes[] = {
    {"cndatabase", Setting::AuthorityNameDatabase, &AuthorityPage::cnName},
    {"cndatabase", Setting::AuthorityTitleDatabase, &AuthorityPage::cnTitle},
    {"usdatabase", Setting::AuthorityNameDatabase, &AuthorityPage::usName},
    {"usdatabase", Setting::AuthorityTitleDatabase, &AuthorityPage::usTitle},
};

} // namespace

AuthorityTarget::AuthorityTarget(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

// Example: the host is listed but the stored usdatabase title is not among its databases. Then
// usTitle stays empty, the other valid boxes are filled, and the result is false after one
// message.
bool AuthorityTarget::fill(AuthorityPage& page)
{
    page = AuthorityPage();
    page.hosts = HostSettings(m_settings, m_messages).hostList();
    page.hosts.append(QString());
    bool failed = false;
    const QString host = platform::readValue(m_settings, Setting::AuthorityHost);
    if (!host.isEmpty()) {
        if (page.hosts.contains(host))
            selectHost(page, host);
        else
            failed = true;
    }
    if (!page.host.isEmpty()) {
        for (const Box& box : kBoxes) {
            const QString db = platform::readValue(m_settings, box.key, QLatin1String(box.group));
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

// Clears the four boxes because their names belonged to the former host's databases; fill must
// therefore call it before it reads them.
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
    platform::writeValue(m_settings, Setting::AuthorityHost, page.host);
    // Empty boxes are written as well, so a cleared choice replaces the stored one.
    for (const Box& box : kBoxes)
        platform::writeValue(m_settings, box.key, page.*box.text, QLatin1String(box.group));
    return true;
}

} // namespace config
