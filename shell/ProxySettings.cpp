#include "shell/ProxySettings.h"

#include "platform/core/SettingsStore.h"
#include "platform/core/VbRuntime.h"

#include <QObject>
#include <QVariant>

#include <cmath>

namespace shell {

namespace {

QString proxyValue(const char* name)
{
    return platform::readSetting(platform::kClientKey, QStringLiteral("proxy"),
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

bool applyProxySettings(QObject* control)
{
    if (!control)
        return false;
    if (proxyValue("proxy protocal") != QLatin1String("Yes")) {
        control->setProperty("UseProxy", false);
        return true;
    }
    control->setProperty("UseProxy", true);
    control->setProperty("ProxyServer", proxyValue("proxy server"));
    int port = 0;
    const bool portOk = portNumber(proxyValue("port"), &port);
    control->setProperty("ProxyPort", port);
    control->setProperty("ProxyUserName", proxyValue("user name"));
    control->setProperty("ProxyPassword", proxyValue("password"));
    return portOk;
}

} // namespace shell
