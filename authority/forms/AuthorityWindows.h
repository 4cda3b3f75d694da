#pragma once
// Registers the authority editor window with the program's window factory, in
// place of the shell's stand-in. The services (the field clipboard shared with
// the cataloguing window, the aids, the file dialogs) must outlive the factory.

namespace shell {
class WindowFactory;
}
namespace editor {
struct EditorServices;
}

namespace authority {

void registerWindows(shell::WindowFactory& windows, const editor::EditorServices& services);

} // namespace authority
