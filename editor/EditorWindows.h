#pragma once
// Registers the cataloguing window with the program's window factory, in
// place of the shell's stand-in. Every window it opens gets a copy of the
// services given here, taken when the window opens: the object (and what it
// points to) must outlive the factory, and its cataloguing members may be
// filled after registration.

namespace shell {
class WindowFactory;
}

namespace editor {

struct EditorServices;

void registerWindows(shell::WindowFactory& windows, const EditorServices& services);

} // namespace editor
