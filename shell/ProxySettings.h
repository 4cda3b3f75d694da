#pragma once
// Copies the proxy settings into a Z39.50 control before it connects. Trusts
// nothing of the stored values: a port that is no number is reported.

class Tarnic;

namespace platform {
class SettingsStore;
}

namespace shell {

// Reads section "proxy": "Proxy Protocal" exactly "Yes" sets UseProxy,
// ProxyServer, ProxyPort, ProxyUserName and ProxyPassword on the control;
// anything else only switches UseProxy off. A port that is no number becomes 0,
// so the connection fails at the proxy instead of going around it; the result
// is then false.
bool applyProxySettings(Tarnic& control, const platform::SettingsStore& settings);

} // namespace shell
