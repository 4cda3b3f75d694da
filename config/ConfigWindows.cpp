/*
 * Hands the window factory one callback per dialog, so that a dialog is opened only when its
 * callback runs. The texts are registered first.
 */
#include "config/ConfigWindows.h"

#include "config/ConfigTexts.h"
#include "config/Formset.h"
#include "config/frmDbhost.h"
#include "config/frmExplain.h"
#include "config/frmcolor.h"
#include "config/frminputcode.h"
#include "shell/ProgramServices.h"
#include "shell/WindowFactory.h"

namespace config {

void registerWindows(shell::WindowFactory& windows, const shell::ProgramServices& services)
{
    registerConfigStrings();
    // Each dialog works on the services' store and sink.
    const auto onServices = [&services](auto show) {
        // Copies the function pointer but keeps services by reference; the store and sink are
        // looked up at each call.
        return [&services, show](QWidget* parent) { show(services.settings, services.messages, parent); };
    };
    windows.setHostsDialog(onServices(&frmDbhost::showDialog));
    windows.setExplainBrowser([&services](QWidget* parent, const QString& hostName) {
        frmExplain::showDialog(services, parent, hostName);
    });
    windows.setMarcSettingsDialog(onServices(&Formset::showDialog));
    windows.setColourDialog(onServices(&frmcolor::showDialog));
    windows.setLibraryCodeDialog(onServices(&frminputcode::showDialog));
}

} // namespace config
