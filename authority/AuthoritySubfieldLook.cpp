#include "authority/AuthoritySubfieldLook.h"

#include "authority/AuthorityViews.h"
#include "editing/NodeImage.h"
#include "platform/gui/KeyedTreeModel.h"

namespace authority {

QStringList AuthoritySubfieldLook::cells(const editing::ShownSubfield& made) const
{
    return {QString(), made.caption, QString(), QString(), made.code, made.data};
}

QString AuthoritySubfieldLook::image(RowStatus) const
{
    return QStringLiteral("closed");
}

void AuthoritySubfieldLook::made(int row, platform::TreeNode* node, RowStatus status)
{
    // A subfield made as the record reads it (a pasted field's) is not marked, nor is its field.
    if (status == RowStatus::None)
        return;
    m_views.setrowstatus(row, RowKind::Subfield, status);
    editing::setnodeimage(m_ctx.tree, node, RowKind::Subfield, status);
}

void AuthoritySubfieldLook::moved(int row, platform::TreeNode* node)
{
    made(row, node, RowStatus::Updated);
}

void AuthoritySubfieldLook::forget(const platform::TreeNode* node)
{
    // The field stays: what named its subfield names the field now.
    m_ctx.state.renameNode(node, node->parent());
}

} // namespace authority
