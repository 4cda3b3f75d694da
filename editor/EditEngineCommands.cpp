// The engine's add, copy, cut and delete commands of the window's menus.

#include "editor/EditEngine.h"

namespace editor {

void EditEngine::addField() {}
void EditEngine::addSubfield() {}
void EditEngine::copySelection() {}
void EditEngine::cutSelection() {}
void EditEngine::deleteSelection() {}

} // namespace editor
