#pragma once
// Registers the connection-settings windows in the program's window factory.

namespace shell {
class WindowFactory;
struct ProgramServices;
}

namespace config {

// The Explain browser works on services (which must outlive the factory).
void registerWindows(shell::WindowFactory& windows, const shell::ProgramServices& services);

} // namespace config
