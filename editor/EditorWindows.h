#pragma once
// Registers the cataloguing window with the program's window factory, in
// place of the shell's stand-in.

namespace shell {
class WindowFactory;
}

namespace editor {

void registerWindows(shell::WindowFactory& windows);

} // namespace editor
