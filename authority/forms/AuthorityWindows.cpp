#include "authority/forms/AuthorityWindows.h"

namespace authority {

void registerWindows(shell::WindowFactory& windows, const editor::EditorServices& services)
{
    // The shell's stand-in stays until the window is registered here.
    (void)windows;
    (void)services;
}

} // namespace authority
