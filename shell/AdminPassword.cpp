// The seeded administrator's initial password, which login checks and the
// main window's Load seeds (declared in MainWindowLoad.h).
#include "shell/MainWindowLoad.h"

#include "platform/core/SettingKeys.h"

namespace shell {

QString initialAdminPassword(const platform::SettingsStore& settings)
{
    return platform::readValue(settings, platform::Setting::AdminPassword);
}

} // namespace shell
