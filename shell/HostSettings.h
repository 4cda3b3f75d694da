#pragma once
// Reading the per-host section Hosts\<host name> of the settings, which the
// hosts dialog writes and several windows read. Values are trusted as text
// only: a flag that is neither a truth word nor a number reads as false.

#include <QString>

namespace platform {
class SettingsStore;
enum class Setting;
}

namespace shell {

// A flag of the host, one of the Setting::Host... keys ("True"/"False" in any
// letter case, or a number).
bool readHostFlag(const platform::SettingsStore& settings, const QString& hostName, platform::Setting key);

} // namespace shell
