#pragma once
// Registers the cataloguing window with the program's window factory, in
// place of the shell's stand-in. Every window it opens gets a copy of the
// program's services given here, taken when the window opens: the object
// (and what it points to) must outlive the factory, and its cataloguing
// members may be filled after registration.

namespace shell {
struct ProgramServices;
class WindowFactory;
} // namespace shell

namespace editor {

void registerWindows(shell::WindowFactory& windows, const shell::ProgramServices& services);

} // namespace editor
