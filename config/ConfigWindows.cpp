#include "config/ConfigWindows.h"

#include "config/ConfigTexts.h"
#include "config/Formset.h"
#include "config/frmDbhost.h"
#include "config/frmExplain.h"
#include "config/frmcolor.h"
#include "config/frminputcode.h"
#include "shell/WindowFactory.h"

namespace config {

void registerWindows(shell::WindowFactory& windows)
{
    registerConfigStrings();
    windows.setHostsDialog(&frmDbhost::showDialog);
    windows.setExplainBrowser(&frmExplain::showDialog);
    windows.setMarcSettingsDialog(&Formset::showDialog);
    windows.setColourDialog(&frmcolor::showDialog);
    windows.setLibraryCodeDialog(&frminputcode::showDialog);
}

} // namespace config
