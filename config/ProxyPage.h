#pragma once
// The page "代理服务器" of the hosts dialog as logic: whether connections go
// through a SOCKS5 proxy, with its address, port and credentials (section
// proxy, value names spelled as the program has always spelled them; the
// password is kept protected by the store). shell::applyProxySettings copies
// them to each control before it connects.
//
// The page stores only what it showed: when the fill failed (the store could
// not be read), "确定" refuses instead of overwriting good settings with empty
// boxes. With the proxy ticked, a port outside 1-65535 is refused.

#include <QString>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace config {

struct ProxyValues
{
    bool use = false; // "通过代理服务器访问Internet"
    QString server;
    QString port;
    QString userName;
    QString password;
    bool filled = false; // the page showed the stored values

    // The four text boxes are enabled while the proxy is ticked.
    bool boxesEnabled() const { return use; }
};

class ProxyPage
{
public:
    static constexpr int kPortLength = 5;

    ProxyPage(platform::SettingsStore& settings, platform::MessageSink& messages);

    // The stored values; filled is false when the store cannot be read.
    ProxyValues fill() const;
    bool save(const ProxyValues& values);

private:
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
};

} // namespace config
