/*
 * Turns what happens to a field's subfields into row statuses, node images and selection changes,
 * so grid and tree tell the same story.
 */
#include "editor/EditorSubfieldLook.h"

#include "editor/EditActions.h"
#include "editor/TreeNavigator.h"
#include "editing/NodeImage.h"

namespace editor {

QStringList EditorSubfieldLook::cells(const editing::ShownSubfield& made) const
{
    return {QString(), made.caption, QString(), QString(), made.code, made.data, QString()};
}

QString EditorSubfieldLook::image(RowStatus status) const
{
    return editing::statusword(status);
}

void EditorSubfieldLook::made(int row, platform::TreeNode* node, RowStatus status)
{
    m_actions.setrowstatus(row, RowKind::Subfield, status);
    // For any other status only the row is marked here and the selection's new node stays; of
    // several added subfields, the last one made is remembered.
    if (status != RowStatus::Added)
        return;
    editing::setnodeimage(m_ctx.tree, node, RowKind::Subfield, RowStatus::Added);
    m_ctx.state.selection.newnode = node;
}

void EditorSubfieldLook::moved(int row, platform::TreeNode* node)
{
    m_actions.setrowstatus(row, RowKind::Subfield, RowStatus::Updated);
    editing::setnodeimage(m_ctx.tree, node, RowKind::Subfield, RowStatus::Updated);
}

void EditorSubfieldLook::forget(const platform::TreeNode* node)
{
    forgetTreeNode(m_ctx, node);
}

} // namespace editor
