#include "editor/EditorWindows.h"

#include "editor/EditEngine.h"
#include "editor/Formbm.h"
#include "shell/WindowFactory.h"

namespace editor {

void registerWindows(shell::WindowFactory& windows, const EditorServices& services)
{
    setEditActionsFactory([](EditorContext& context) { return std::make_unique<EditEngine>(context); });
    windows.setCatalogWindow([&services] { return new Formbm(services); });
}

} // namespace editor
