#include "shell/ProxySettings.h"

#include "platform/core/SettingsStore.h"
#include "platform/core/VbRuntime.h"
#include "z39_50_control/Tarnic.h"

#include <cmath>

namespace shell {

namespace {

QString proxyValue(const platform::SettingsStore& settings, const char* name)
{
    return settings.readSetting(platform::kClientKey, QStringLiteral("proxy"),
                                QString::fromLatin1(name));
}

// The whole-number part of the stored port; false when the text is no number.
bool portNumber(const QString& text, int* port)
{
    *port = 0;
    if (!vb::isNumeric(text))
        return false;
    const double value = std::trunc(vb::val(text));
    if (value < 0 || value > 65535)
        return false;
    *port = int(value);
    return true;
}

} // namespace

bool applyProxySettings(Tarnic& control, const platform::SettingsStore& settings)
{
    if (proxyValue(settings, "proxy protocal") != QLatin1String("Yes")) {
        control.setUseProxy(false);
        return true;
    }
    control.setUseProxy(true);
    control.setProxyServer(proxyValue(settings, "proxy server"));
    int port = 0;
    const bool portOk = portNumber(proxyValue(settings, "port"), &port);
    control.setProxyPort(port);
    control.setProxyUserName(proxyValue(settings, "user name"));
    control.setProxyPassword(proxyValue(settings, "password"));
    return portOk;
}

} // namespace shell
