// The engine's derived fields: place, publisher and place code from an ISBN,
// added entries from the statements of responsibility, and an ISBN moved to $z.

#include "editor/EditEngine.h"

namespace editor {

void EditEngine::derivefields(int, const QString&) {}
void EditEngine::fillfromisbn(const QString&) {}
void EditEngine::rebuildsubfieldrows(int, platform::TreeNode*, int) {}
void EditEngine::moveisbntoz(int, int, const QString&) {}

} // namespace editor
