/*
 * Turns a per-host setting into a yes/no flag, with text that cannot be converted reading as false
 * instead of throwing.
 */
#include "shell/HostSettings.h"

#include "platform/core/SettingKeys.h"
#include "platform/core/VbRuntime.h"

namespace shell {

bool readHostFlag(const platform::SettingsStore& settings, const QString& hostName, platform::Setting key)
{
    try {
        return vb::toBool(platform::readValue(settings, key, hostName));
    } catch (const vb::RuntimeError&) {
        return false;
    }
}

} // namespace shell
