#pragma once
// The nine editor colours from the settings section "colorset".

#include <QString>

namespace platform {
class SettingsStore;
}

namespace shell {

struct EditorColours;

// Sets the defaults, then takes every value of SettingList::EditorColours
// named like one of the nine colours into colours. Returns false (defaults
// kept for it) when a value is no number.
bool loadColourSettings(const platform::SettingsStore& settings, EditorColours& colours);

} // namespace shell
