#pragma once
// The nine editor colours from the settings section "colorset".

#include <QString>

namespace platform {
class SettingsStore;
}

namespace shell {

struct EditorColours;
struct ProgramFolders;

// Sets the defaults, then takes every value of colorset (under the folders'
// local settings key, else the installation key) named like one of the nine
// colours into colours. Returns false (defaults kept for it) when a value is
// no number.
// The key whose section colorset holds the colours: the local settings key,
// else (before the main window's Load set one) the installation key.
QString colourSettingsKey(const QString& localSettingsKey);

bool loadColourSettings(const platform::SettingsStore& settings, const ProgramFolders& folders,
                        EditorColours& colours);

} // namespace shell
