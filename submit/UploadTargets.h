#pragma once
// Where a record goes when it is submitted or saved: the five upload-target
// flags of a cataloguing window, read from section uploadtarget of the
// per-installation key, which the hosts and databases settings write. Every
// value there is a text; the names are compared exactly.

#include <QString>

#include <array>

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace submit {

// The flags by index: 0 union server, 1 local Z39.50 server, 2 local store,
// 3 the returned record goes to the local server, 4 into the local store.
using UploadTargetFlags = std::array<bool, 5>;

// checkuploadtarget: fills the flags from the section. An empty section says
// "请设置上载设置" and leaves every flag; a value missing from the section
// leaves its flag as it was.
void checkuploadtarget(const platform::SettingsStore& settings, platform::MessageSink& messages,
                       UploadTargetFlags& flags);

// The encoding setting defaultlan of the section (empty when missing).
QString defaultUploadLanguage(const platform::SettingsStore& settings);

} // namespace submit
