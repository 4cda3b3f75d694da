#pragma once
// What an authority pick reads of the settings: its authority host (normhost:
// the address, port, character set and version of its Hosts section), the
// database of the pick's kind for the record format (namedb or titledb), and
// the heading tags of that format. A setting that is missing or wrong is
// reported by the number of its message (the shell's 8100 and the next
// three), in the order the pick has always said them.
//
// It reads the store it is handed and owns nothing; the store is trusted as
// the program's settings.

#include "results/SessionKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class SettingsStore;
}

namespace results {

// The heading tags of an authority format, as the pick reads them.
struct AuthorityHeadingTags
{
    QStringList tags1xx, tags2xx, tags4xx, tags5xx; // col_tags1xx … col_tags5xx
};

struct AuthorityHost
{
    QString hostName; // normhost's host; empty when none is set
    QString url;
    int port = 0;
    QString charset; // the host's language as a character set code
    int version = 0;
    QList<int> failures; // 0: no host or no address, 1: no usable port
};

class AuthoritySettings
{
public:
    static constexpr int kConfigErrors = 8100; // "配置表中无缺省主机信息。" and the next five
    static constexpr int kNoDatabase = 2;
    static constexpr int kNoDisplayFields = 3;

    explicit AuthoritySettings(platform::SettingsStore& settings) : m_settings(settings) {}

    AuthorityHost host() const;
    // The authority database of the kind for the format ("cnmarc", else usmarc); empty when unset.
    QString database(const QString& format, SessionKind kind) const;
    // The heading tags of the format; none when the format has no member list.
    std::optional<AuthorityHeadingTags> headingTags(const QString& format) const;

private:
    platform::SettingsStore& m_settings;
};

} // namespace results
