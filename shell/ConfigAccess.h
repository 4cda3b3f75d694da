#pragma once
// Reads of the settings store that several windows share.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace shell {

// The user name configured for the default host.
QString getDefaultHostUser(const platform::SettingsStore& settings);

// Deletes a settings key with everything below it. The path is given below the
// per-user root ("QuillcatClient\searchhost"); a leading
// "Software\VB and VBA Program Settings\" or "Software\Quillon\" is accepted
// as well. Always true.
bool deleteRegKey(platform::SettingsStore& settings, const QString& keyPath);

} // namespace shell
