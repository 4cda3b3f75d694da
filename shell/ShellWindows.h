#pragma once
// The windows the shell itself registers with the program's window factory:
// the stand-ins for the search, cataloguing and authority windows, which keep
// the slots and menus working until the subsystems that own those windows
// register their own (after this, so that theirs replace these).

namespace shell {

class WindowFactory;

void registerWindows(WindowFactory& windows);

} // namespace shell
