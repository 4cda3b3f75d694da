/*
 * Runs the install function of each window part in turn, and switches a cataloguing window on or
 * off by the slot number in its tag.
 */
#include "results/window/frmqueryresultWiring.h"

#include "results/window/frmqueryresult.h"
#include "shell/ShellState.h"

namespace results {

void installWindowParts(frmqueryresult& window)
{
    installGridActions(window);
    installLocalCommands(window);
    installPresentCommands(window);
}

void setCatalogWindowEnabled(const QString& catalogTag, bool enabled)
{
    bool ok = false;
    const int slot = catalogTag.toInt(&ok);
    const auto& catalogs = shell::shellState().windows.catalogWindows.windows;
    if (!ok || slot < 0 || slot >= catalogs.size())
        return;
    // A slot inside the range can still be null, so it is tested too.
    if (shell::ChildWindow* editor = catalogs[slot])
        editor->setEnabled(enabled);
}

} // namespace results
