/*
 * Gives a new field its closed node image, then sets its row's height and status, and changes the
 * node's image again only for an added field.
 */
#include "authority/AuthorityFieldLook.h"

#include "authority/AuthorityViews.h"
#include "editing/NodeImage.h"
#include "platform/gui/GridModel.h"

namespace authority {

QString AuthorityFieldLook::image() const
{
    return QStringLiteral("closed");
}

void AuthorityFieldLook::made(int row, platform::TreeNode* node)
{
    m_ctx.grid.setRowHeight(row, -1);
    m_views.setrowstatus(row, RowKind::Field, m_status);
    if (m_status == RowStatus::Added)
        editing::setnodeimage(m_ctx.tree, node, RowKind::Field, RowStatus::Added);
}

} // namespace authority
