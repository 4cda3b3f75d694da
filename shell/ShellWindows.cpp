#include "shell/ShellWindows.h"

#include "shell/PlaceholderWindow.h"
#include "shell/ShellDialogs.h"
#include "shell/WindowFactory.h"

namespace shell {

void registerWindows(WindowFactory& windows)
{
    windows.setResultWindow([] { return new PlaceholderResultWindow; });
    windows.setCatalogWindow([] { return new PlaceholderWindow(ChildWindow::Kind::Catalog); });
    windows.setAuthorityWindow([] { return new PlaceholderWindow(ChildWindow::Kind::Authority); });
    windows.setUserAdministration(&openUserAdministration);
}

} // namespace shell
