#pragma once
// Registers the authority editor window with the program's window factory, in
// place of the shell's stand-in. The services (the field clipboard shared with
// the cataloguing window, the aids, the file dialogs) must outlive the factory.
// Each window is made with the upload options dialog its submit asks.

#include "authority/UploadOptions.h"

namespace shell {
class WindowFactory;
}
namespace editor {
struct EditorServices;
}

namespace authority {

// With the upload options dialog over a state these windows share (the
// program hands the cataloguing window's one through the overload below).
void registerWindows(shell::WindowFactory& windows, const editor::EditorServices& services);
// With the given dialog; with an empty one the windows offer no submit.
void registerWindows(shell::WindowFactory& windows, const editor::EditorServices& services,
                     UploadOptionsDialog uploadOptions);

} // namespace authority
