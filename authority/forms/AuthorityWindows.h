#pragma once
// Registers the authority editor window with the program's window factory, in
// place of the shell's stand-in. Every window it opens gets a copy of the
// services given here (the program's, or a test's), taken when the window
// opens: the object (and what it points to: the field clipboard shared with
// the cataloguing window, the aids, the file dialogs) must outlive the
// factory. Each window is made with the upload options dialog its submit asks.

#include "authority/UploadOptions.h"

namespace platform {
class SettingsStore;
}
namespace shell {
class WindowFactory;
}
namespace submit {
struct SharedSubmitServices;
}

namespace authority {

struct AuthorityServices;

// With the given dialog; with an empty one the windows offer no submit.
void registerWindows(shell::WindowFactory& windows, const AuthorityServices& services,
                     UploadOptionsDialog uploadOptions);

// The submit pieces' upload options dialog over their upload options state,
// which the cataloguing windows share (the pieces and the store must outlive
// it); empty, so that no submit is offered, when either is absent.
UploadOptionsDialog uploadOptionsOf(const submit::SharedSubmitServices& pieces,
                                    const platform::SettingsStore& settings);

} // namespace authority
