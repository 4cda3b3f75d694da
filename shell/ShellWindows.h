#pragma once
// The windows the shell itself registers with the program's window factory:
// the stand-ins for the search, cataloguing and authority windows, which keep
// the slots and menus working until the subsystems that own those windows
// register their own (after this, so that theirs replace these).

namespace shell {

class WindowFactory;
struct ProgramServices;

// The user administration, the notice window, the remote login and the
// openers' error messages work on the given services (the dialogs keep a
// copy: its objects must outlive the factory).
void registerWindows(WindowFactory& windows, const ProgramServices& services);

} // namespace shell
