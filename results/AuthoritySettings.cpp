/*
 * Looks up the host, database and heading tags of an authority search in the settings store,
 * afresh at each call. Missing host values do not stop the reading: they are collected as failure
 * numbers beside whatever was found.
 */
#include "results/AuthoritySettings.h"

#include "platform/core/SettingKeys.h"
#include "shell/FieldDefinitions.h"
#include "shell/ShellHelpers.h"

namespace results {

using platform::Setting;

AuthorityHost AuthoritySettings::host() const
{
    AuthorityHost h;
    const QString host = platform::readValue(m_settings, Setting::AuthorityHost);
    if (host.isEmpty()) {
        // Without a host name the address stays empty too, so 0 is appended a second time below
        // and the port is not read.
        h.failures.append(0);
    } else {
        h.url = platform::readValue(m_settings, Setting::HostUrl, host);
        h.charset = shell::charsetCode(platform::readValue(m_settings, Setting::HostLanguage, host));
        h.version = platform::readValue(m_settings, Setting::HostVersion, host).toInt();
        h.hostName = host;
    }
    if (h.url.isEmpty()) {
        h.failures.append(0);
    } else {
        bool portOk = false;
        h.port = platform::readValue(m_settings, Setting::HostPort, host).toInt(&portOk);
        if (!portOk || h.port <= 0)
            h.failures.append(1);
    }
    return h;
}

QString AuthoritySettings::database(const QString& format, SessionKind kind) const
{
    // Any format but cnmarc falls to usdatabase here, while headingTags tests for usmarc and
    // treats any other format as the 2xx kind.
    const QString group = format == QStringLiteral("cnmarc") ? QStringLiteral("cndatabase")
                                                             : QStringLiteral("usdatabase");
    return platform::readValue(m_settings,
                               kind == SessionKind::AuthorityTitles ? Setting::AuthorityTitleDatabase
                                                                    : Setting::AuthorityNameDatabase,
                               group);
}

std::optional<AuthorityHeadingTags> AuthoritySettings::headingTags(const QString& format) const
{
    const platform::SettingPairs members = shell::readDefinitionSection(m_settings, QStringLiteral("gf") + format,
                                                                        QStringLiteral("member"));
    if (members.isEmpty())
        return std::nullopt;
    AuthorityHeadingTags tags;
    for (const auto& [tag, unused] : members) {
        const int n = tag.toInt();
        // The main headings are 1xx for usmarc and 2xx otherwise: 150 is kept for usmarc and 250
        // for cnmarc, but 250 under usmarc matches no branch and is dropped, as is a tag that is
        // not a number.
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
