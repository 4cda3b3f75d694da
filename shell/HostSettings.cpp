#include "shell/HostSettings.h"

#include "platform/core/SettingsStore.h"
#include "platform/core/VbRuntime.h"

namespace shell {

QString hostSection(const QString& hostName)
{
    return QStringLiteral("Hosts\\") + hostName;
}

bool readHostFlag(const platform::SettingsStore& settings, const QString& hostName,
                  const QString& name)
{
    try {
        return vb::toBool(readHostValue(settings, hostName, name));
    } catch (const vb::RuntimeError&) {
        return false;
    }
}

QString readHostValue(const platform::SettingsStore& settings, const QString& hostName,
                      const QString& name)
{
    return settings.readSetting(platform::kClientKey, hostSection(hostName), name);
}

} // namespace shell
