#pragma once
// Installs record validation into the cataloguing windows (their CheckMarc,
// the data check command and the check-switch dialog). Registers no window
// of its own with the factory.
namespace shell {
class WindowFactory;
}

namespace validation {

void registerWindows(shell::WindowFactory& windows);

} // namespace validation
