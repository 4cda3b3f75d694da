#include "editing/NodeImage.h"

#include "platform/gui/KeyedTreeModel.h"

namespace editing {

namespace {

void markNode(platform::KeyedTreeModel& tree, platform::TreeNode* node, const QString& status)
{
    if (status == QLatin1String("add"))
        tree.setImage(node, QStringLiteral("add"));
    else if (status == QLatin1String("update") && node->image().toString() != QLatin1String("add"))
        tree.setImage(node, QStringLiteral("update"));
}

} // namespace

void setnodeimage(platform::KeyedTreeModel& tree, platform::TreeNode* node, int kind,
                  const QString& status)
{
    if (!node || (kind != 2 && kind != 3))
        return;
    markNode(tree, node, status);
    // Whatever happened to the subfield, its field now differs from the stored one.
    if (kind == 3 && node->parent())
        markNode(tree, node->parent(), QStringLiteral("update"));
}

} // namespace editing
