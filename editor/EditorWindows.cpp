#include "editor/EditorWindows.h"

#include "editor/Formbm.h"
#include "shell/WindowFactory.h"

namespace editor {

void registerWindows(shell::WindowFactory& windows)
{
    windows.setCatalogWindow([] { return new Formbm; });
}

} // namespace editor
