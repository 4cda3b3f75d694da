#include "editor/EditorWindows.h"

#include "editor/EditEngine.h"
#include "editor/Formbm.h"
#include "shell/WindowFactory.h"

namespace editor {

void registerWindows(shell::WindowFactory& windows)
{
    setEditActionsFactory([](EditorContext& context) { return std::make_unique<EditEngine>(context); });
    windows.setCatalogWindow([] { return new Formbm; });
}

} // namespace editor
