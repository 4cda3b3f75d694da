// The paste command of the editing engine: the refusals first, then the
// pending edit, then the clipboard.

#include "editor/EditEngine.h"
#include "editor/PasteCommand.h"

namespace editor {

void EditEngine::paste()
{
    const CommandGuard guard(*this);
    if (!guard)
        return;
    PasteCommand command(m_ctx, *this, m_nav);
    if (!command.allowed())
        return;
    finishgridedit();
    command.paste();
}

} // namespace editor
