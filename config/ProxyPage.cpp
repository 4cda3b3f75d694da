#include "config/ProxyPage.h"

#include "config/ConfigTexts.h"
#include "config/HostSettings.h"
#include "platform/core/SettingsStore.h"
#include "shell/SinkMessages.h"

namespace config {

namespace {

const QString kProxySection = QStringLiteral("proxy");
const QString kProtocol = QStringLiteral("Proxy Protocal");
const QString kServer = QStringLiteral("Proxy Server");
const QString kPort = QStringLiteral("Port");
const QString kUser = QStringLiteral("User name");
const QString kPassword = QStringLiteral("Password");

} // namespace

ProxyPage::ProxyPage(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

ProxyValues ProxyPage::fill() const
{
    ProxyValues v;
    if (!m_settings.isOpen())
        return v;
    auto read = [this](const QString& name) {
        return m_settings.readSetting(platform::kClientKey, kProxySection, name);
    };
    v.use = read(kProtocol) == QLatin1String("Yes");
    v.server = read(kServer);
    v.port = read(kPort);
    v.userName = read(kUser);
    v.password = read(kPassword);
    v.filled = true;
    return v;
}

bool ProxyPage::save(const ProxyValues& values)
{
    if (!values.filled) {
        shell::tell(m_messages, kSettingsWrong);
        return false;
    }
    if (values.use && !HostSettings::isValidPort(values.port)) {
        shell::tell(m_messages, kBadPort);
        return false;
    }
    auto write = [this](const QString& name, const QString& value) {
        return m_settings.writeSetting(platform::kClientKey, kProxySection, name, value);
    };
    write(kProtocol, values.use ? QStringLiteral("Yes") : QStringLiteral("Not"));
    write(kServer, values.server);
    write(kPort, values.port);
    write(kUser, values.userName);
    return write(kPassword, values.password);
}

} // namespace config
