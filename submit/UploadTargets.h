#pragma once
// Where a record goes when it is submitted or saved: the five upload-target
// flags of a cataloguing window, read from section uploadtarget of the
// per-installation key, which the hosts and databases settings write. Every
// value there is a text; the names are compared exactly.

#include <QString>

#include <array>
#include <cstddef>

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace submit {

// The flags by index.
using UploadTargetFlags = std::array<bool, 5>;
enum UploadTarget : std::size_t {
    TargetUnionServer = 0,    // the union catalogue's server (defaulthost1)
    TargetLocalServer = 1,    // the local Z39.50 server (localehost)
    TargetLocalStore = 2,     // the local store (localedb)
    TargetReturnToServer = 3, // the returned record goes on to the local server
    TargetReturnToStore = 4,  // the returned record goes into the local store
};

// checkuploadtarget: fills the flags from the section. An empty section says
// "请设置上载设置" and leaves every flag; a value missing from the section
// leaves its flag as it was.
void checkuploadtarget(const platform::SettingsStore& settings, platform::MessageSink& messages,
                       UploadTargetFlags& flags);

// The encoding setting defaultlan of the section (empty when missing).
QString defaultUploadLanguage(const platform::SettingsStore& settings);

} // namespace submit
