#include "config/ConfigWindows.h"

#include "config/ConfigTexts.h"
#include "config/frmDbhost.h"
#include "shell/WindowFactory.h"

namespace config {

void registerWindows(shell::WindowFactory& windows)
{
    registerConfigStrings();
    windows.setHostsDialog(&frmDbhost::showDialog);
}

} // namespace config
