/*
 * Installs a window factory callback that builds each Formbm from the handover and the services,
 * held by reference.
 */
#include "editor/EditorWindows.h"

#include "editor/Formbm.h"
#include "shell/WindowFactory.h"

namespace editor {

void registerWindows(shell::WindowFactory& windows, const EditorServices& services)
{
    windows.setCatalogWindow(
        [&services](const shell::CatalogHandover& handover) { return new Formbm(services, handover); });
}

} // namespace editor
