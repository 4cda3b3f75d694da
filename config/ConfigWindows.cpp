#include "config/ConfigWindows.h"

#include "config/ConfigTexts.h"
#include "config/Formset.h"
#include "config/frmDbhost.h"
#include "config/frmExplain.h"
#include "config/frmcolor.h"
#include "config/frminputcode.h"
#include "shell/WindowFactory.h"

namespace config {

void registerWindows(shell::WindowFactory& windows, const shell::ProgramServices& services)
{
    registerConfigStrings();
    windows.setHostsDialog(&frmDbhost::showDialog);
    windows.setExplainBrowser([&services](QWidget* parent, const QString& hostName) {
        frmExplain::showDialog(services, parent, hostName);
    });
    windows.setMarcSettingsDialog(&Formset::showDialog);
    windows.setColourDialog(&frmcolor::showDialog);
    windows.setLibraryCodeDialog(&frminputcode::showDialog);
}

} // namespace config
