#pragma once
// Copies the proxy settings into a Z39.50 control instance before it connects.

class QObject;

namespace shell {

// Reads section "proxy": "Proxy Protocal" exactly "Yes" sets UseProxy, ProxyServer,
// ProxyPort, ProxyUserName and ProxyPassword on the control (its properties, set
// by name); anything else only switches UseProxy off. A port that is no number
// becomes 0, so the connection fails at the proxy instead of going around it;
// the result is then false.
bool applyProxySettings(QObject* control);

} // namespace shell
