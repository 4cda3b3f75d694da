#pragma once
// Registers the cataloguing window with the program's window factory, in
// place of the shell's stand-in. Every window it opens gets the services
// given here, read when the window opens: the struct (and what it points to)
// must outlive the factory, and may be filled after registration.

namespace shell {
class WindowFactory;
}

namespace editor {

struct EditorServices;

void registerWindows(shell::WindowFactory& windows, const EditorServices& services);

} // namespace editor
