/*
 * Carries the stored proxy settings over to the control, turning the port text into a checked
 * number on the way.
 */
#include "shell/ProxySettings.h"

#include "platform/core/SettingKeys.h"
#include "platform/core/VbRuntime.h"
#include "z39_50_control/Tarnic.h"

#include <cmath>

namespace shell {

using platform::Setting;

namespace {

// The whole-number part of the stored port; false when the text is no number.
bool portNumber(const QString& text, int* port)
{
    *port = 0;
    if (!vb::isNumeric(text))
        return false;
    const double value = std::trunc(vb::val(text));
    // The range is tested before the conversion, because converting a double that does not fit an
    // int is undefined. A value of 8080.9 has become 8080 by now, while 70000 is refused and
    // leaves the port at 0.
    if (value < 0 || value > 65535)
        return false;
    *port = int(value);
    return true;
}

} // namespace

bool applyProxySettings(Tarnic& control, const platform::SettingsStore& settings)
{
    if (!platform::readFlag(settings, Setting::ProxyProtocol)) {
        // The other proxy values on the control are not touched in this case.
        control.setUseProxy(false);
        return true;
    }
    control.setUseProxy(true);
    control.setProxyServer(platform::readValue(settings, Setting::ProxyServer));
    int port = 0;
    const bool portOk = portNumber(platform::readValue(settings, Setting::ProxyPort), &port);
    control.setProxyPort(port);
    control.setProxyUserName(platform::readValue(settings, Setting::ProxyUser));
    control.setProxyPassword(platform::readValue(settings, Setting::ProxyPassword));
    return portOk;
}

} // namespace shell
