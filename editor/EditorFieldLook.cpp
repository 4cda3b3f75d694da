/*
 * Marks a new field as added in both views, node image and row status together, so tree and grid
 * agree.
 */
#include "editor/EditorFieldLook.h"

#include "editor/EditActions.h"
#include "editing/NodeImage.h"

namespace editor {

QString EditorFieldLook::image() const
{
    return editing::statusword(RowStatus::Added);
}

void EditorFieldLook::made(int row, platform::TreeNode* node)
{
    editing::setnodeimage(m_ctx.tree, node, RowKind::Field, RowStatus::Added);
    m_actions.setrowstatus(row, RowKind::Field, RowStatus::Added);
}

} // namespace editor
