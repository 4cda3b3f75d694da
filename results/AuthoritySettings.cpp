#include "results/AuthoritySettings.h"

#include "config/HostSettings.h"
#include "platform/core/SettingsStore.h"
#include "shell/ShellHelpers.h"

namespace results {

namespace {

const QString kMyApp = QStringLiteral("QuillcatClient\\myapp");

} // namespace

AuthorityHost AuthoritySettings::host() const
{
    AuthorityHost h;
    const QString host =
        m_settings.readSetting(platform::kClientKey, QStringLiteral("normhost"), QStringLiteral("hostname"));
    const QString section = config::HostSettings::section(host);
    if (host.isEmpty()) {
        h.failures.append(0);
    } else {
        h.url = m_settings.readSetting(platform::kClientKey, section, QStringLiteral("URL"));
        h.charset = shell::charsetCode(m_settings.readSetting(platform::kClientKey, section, QStringLiteral("language")));
        h.version = m_settings.readSetting(platform::kClientKey, section, QStringLiteral("version")).toInt();
        h.hostName = host;
    }
    if (h.url.isEmpty()) {
        h.failures.append(0);
    } else {
        bool portOk = false;
        h.port = m_settings.readSetting(platform::kClientKey, section, QStringLiteral("port")).toInt(&portOk);
        if (!portOk || h.port <= 0)
            h.failures.append(1);
    }
    return h;
}

QString AuthoritySettings::database(const QString& format, SessionKind kind) const
{
    const QString section = format == QStringLiteral("cnmarc") ? QStringLiteral("normhost\\cndatabase")
                                                               : QStringLiteral("normhost\\usdatabase");
    return m_settings.readSetting(platform::kClientKey, section,
                                  kind == SessionKind::AuthorityTitles ? QStringLiteral("titledb")
                                                                       : QStringLiteral("namedb"));
}

std::optional<AuthorityHeadingTags> AuthoritySettings::headingTags(const QString& format) const
{
    const platform::SettingPairs members = m_settings.readSection(
        kMyApp, QStringLiteral("configuration\\gf") + format + QStringLiteral("\\member"));
    if (members.isEmpty())
        return std::nullopt;
    AuthorityHeadingTags tags;
    for (const auto& [tag, unused] : members) {
        const int n = tag.toInt();
        if (format == QStringLiteral("usmarc") && n >= 100 && n < 200)
            tags.tags1xx.append(tag);
        else if (format != QStringLiteral("usmarc") && n >= 200 && n < 300)
            tags.tags2xx.append(tag);
        else if (n >= 400 && n < 500)
            tags.tags4xx.append(tag);
        else if (n >= 500 && n < 600)
            tags.tags5xx.append(tag);
    }
    return tags;
}

} // namespace results
