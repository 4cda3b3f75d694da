#pragma once
// Registers the connection-settings windows in the program's window factory.

namespace shell {
class WindowFactory;
struct ProgramServices;
}

namespace config {

// The dialogs work on the store and sink of services, the Explain browser on
// all of it (services must outlive the factory).
void registerWindows(shell::WindowFactory& windows, const shell::ProgramServices& services);

} // namespace config
