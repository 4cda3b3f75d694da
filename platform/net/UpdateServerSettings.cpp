#include "platform/net/UpdateServerSettings.h"

#include "platform/core/SettingsStore.h"

namespace platform {

const QString UpdateServerSettings::kSection = QStringLiteral("ConOnline\\Init");
const QString UpdateServerSettings::kDefaultHost = QStringLiteral("update.quillon.example");
const QString UpdateServerSettings::kDefaultUser = QStringLiteral("wemb");
const QString UpdateServerSettings::kDefaultPassword = QStringLiteral("wemb");
const QString UpdateServerSettings::kDefaultDownloadPage =
    QStringLiteral("http://update.quillon.example/download/");

FtpAccount UpdateServerSettings::account(const SettingsStore& settings)
{
    FtpAccount account;
    account.host = settings.readSetting(kClientKey, kSection, QStringLiteral("Host"), kDefaultHost);
    bool ok = false;
    const int port = settings.readSetting(kClientKey, kSection, QStringLiteral("Port"),
                                          QString::number(kDefaultPort))
                         .toInt(&ok);
    account.port = ok && port > 0 && port < 65536 ? port : kDefaultPort;
    account.user = settings.readSetting(kClientKey, kSection, QStringLiteral("User"), kDefaultUser);
    account.password = settings.readSetting(kClientKey, kSection, QStringLiteral("Password"),
                                            kDefaultPassword);
    return account;
}

QString UpdateServerSettings::downloadPage(const SettingsStore& settings)
{
    return settings.readSetting(kClientKey, kSection, QStringLiteral("DownloadPage"),
                                kDefaultDownloadPage);
}

} // namespace platform
