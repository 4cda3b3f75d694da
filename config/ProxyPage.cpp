/*
 * Moves the proxy settings between the settings store and a ProxyValues. fill marks its result as
 * filled only after it found the store open, and save turns away values without that mark, so a
 * page has to be filled before it can be saved. Both checks in save come before the first write,
 * so a refused save changes nothing.
 */
#include "config/ProxyPage.h"

#include "config/ConfigTexts.h"
#include "config/HostSettings.h"
#include "platform/core/SettingKeys.h"
#include "shell/SinkMessages.h"

namespace config {

using platform::Setting;

ProxyPage::ProxyPage(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

ProxyValues ProxyPage::fill() const
{
    ProxyValues v;
    if (!m_settings.isOpen())
        return v;
    auto read = [this](Setting key) { return platform::readValue(m_settings, key); };
    v.use = platform::readFlag(m_settings, Setting::ProxyProtocol);
    v.server = read(Setting::ProxyServer);
    v.port = read(Setting::ProxyPort);
    v.userName = read(Setting::ProxyUser);
    v.password = read(Setting::ProxyPassword);
    v.filled = true;
    return v;
}

bool ProxyPage::save(const ProxyValues& values)
{
    if (!values.filled) {
        shell::tell(m_messages, kSettingsWrong);
        return false;
    }
    // The port is checked only with the proxy ticked, so an empty port can be stored while it is
    // off.
    if (values.use && !HostSettings::isValidPort(values.port)) {
        shell::tell(m_messages, kBadPort);
        return false;
    }
    auto write = [this](Setting key, const QString& value) {
        return platform::writeValue(m_settings, key, value);
    };
    platform::writeFlag(m_settings, Setting::ProxyProtocol, values.use);
    write(Setting::ProxyServer, values.server);
    write(Setting::ProxyPort, values.port);
    write(Setting::ProxyUser, values.userName);
    return write(Setting::ProxyPassword, values.password);
}

} // namespace config
