#pragma once
// The nine editor colours from the settings section "colorset".

namespace platform {
class SettingsStore;
}

namespace shell {

// Sets the defaults, then takes every value of colorset named like one of the
// nine colours. Returns false (defaults kept for it) when a value is no number.
bool loadColourSettings(const platform::SettingsStore& settings);

} // namespace shell
