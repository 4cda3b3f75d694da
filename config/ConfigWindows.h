#pragma once
// Registers the connection-settings windows in the program's window factory.

namespace shell {
class WindowFactory;
}

namespace config {

void registerWindows(shell::WindowFactory& windows);

} // namespace config
