#pragma once
// Registers the authority editor window with the program's window factory, in
// place of the shell's stand-in. Every window it opens gets a copy of the
// services given here (the program's, or a test's), taken when the window
// opens: the object (and what it points to: the field clipboard shared with
// the cataloguing window, the aids, the file dialogs) must outlive the
// factory. Each window is made with the upload options dialog its submit asks.

#include "authority/UploadOptions.h"

namespace shell {
struct ProgramServices;
class WindowFactory;
}

namespace authority {

// With the services' upload options dialog over their upload options state,
// which the cataloguing windows share; with either absent the windows offer
// no submit.
void registerWindows(shell::WindowFactory& windows, const shell::ProgramServices& services);
// With the given dialog; with an empty one the windows offer no submit.
void registerWindows(shell::WindowFactory& windows, const shell::ProgramServices& services,
                     UploadOptionsDialog uploadOptions);

} // namespace authority
