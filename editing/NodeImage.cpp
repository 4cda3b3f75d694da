#include "editing/NodeImage.h"

#include "platform/gui/KeyedTreeModel.h"

namespace editing {

namespace {

void markNode(platform::KeyedTreeModel& tree, platform::TreeNode* node, RowStatus status)
{
    const RowStatus shown = statusofword(node->image().toString());
    if (status == RowStatus::Added || (status == RowStatus::Updated && shown != RowStatus::Added))
        tree.setImage(node, statusword(status));
}

} // namespace

void setnodeimage(platform::KeyedTreeModel& tree, platform::TreeNode* node, RowKind kind, RowStatus status)
{
    if (!node || (kind != RowKind::Field && kind != RowKind::Subfield))
        return;
    markNode(tree, node, status);
    // Whatever happened to the subfield, its field now differs from the stored one.
    if (kind == RowKind::Subfield && node->parent())
        markNode(tree, node->parent(), RowStatus::Updated);
}

} // namespace editing
