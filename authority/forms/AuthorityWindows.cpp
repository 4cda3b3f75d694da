#include "authority/forms/AuthorityWindows.h"

#include "authority/forms/Formgf.h"
#include "shell/WindowFactory.h"

namespace authority {

void registerWindows(shell::WindowFactory& windows, const editor::EditorServices& services)
{
    windows.setAuthorityWindow([&services] { return new Formgf(services); });
}

} // namespace authority
