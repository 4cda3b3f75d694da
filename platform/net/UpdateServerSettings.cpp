/*
 * Turns the stored update settings into an FtpAccount and a page address on request, and takes the
 * public default texts from the same setting table that the reads use. Nothing is cached here:
 * each call reads the store it is given.
 */
#include "platform/net/UpdateServerSettings.h"

#include "platform/core/SettingKeys.h"

namespace platform {

const QString UpdateServerSettings::kSection = settingSection(Setting::UpdateHost);
const QString UpdateServerSettings::kDefaultHost = settingKey(Setting::UpdateHost).defaultValue.toString();
const QString UpdateServerSettings::kDefaultUser = settingKey(Setting::UpdateUser).defaultValue.toString();
const QString UpdateServerSettings::kDefaultPassword = settingKey(Setting::UpdatePassword).defaultValue.toString();
const QString UpdateServerSettings::kDefaultDownloadPage =
    settingKey(Setting::UpdateDownloadPage).defaultValue.toString();

FtpAccount UpdateServerSettings::account(const SettingsStore& settings)
{
    FtpAccount account;
    account.host = readValue(settings, Setting::UpdateHost);
    // A port that yields no number becomes 0 and so fails the range test below: 0 or 70000 gives
    // kDefaultPort, 2121 is kept.
    const int port = readNumber(settings, Setting::UpdatePort).value_or(0);
    account.port = port > 0 && port < 65536 ? port : kDefaultPort;
    account.user = readValue(settings, Setting::UpdateUser);
    account.password = readValue(settings, Setting::UpdatePassword);
    return account;
}

QString UpdateServerSettings::downloadPage(const SettingsStore& settings)
{
    return readValue(settings, Setting::UpdateDownloadPage);
}

} // namespace platform
