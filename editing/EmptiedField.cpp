/*
 * Leaves the test for emptiness to holdsnothing and picks the next selection from the node's
 * neighbours in the tree.
 */
#include "editing/EmptiedField.h"

#include "editing/FieldOrder.h"
#include "editing/WrittenRecord.h"
#include "platform/gui/TreeNode.h"

namespace editing {

bool emptiedbycommit(const field& committed)
{
    return holdsnothing(committed);
}

platform::TreeNode* selectedafteremptied(const platform::TreeNode* fieldNode)
{
    if (nodekind(fieldNode) != RowKind::Field || !fieldNode->parent())
        return nullptr;
    // Ask before the node is removed: its sibling and parent are read from it.
    platform::TreeNode* next = fieldNode->next();
    return next ? next : fieldNode->parent();
}

} // namespace editing
