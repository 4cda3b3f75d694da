/*
 * Tells a node's kind from the first character of its tag and counts the fields of one group among
 * the root's direct children. What belongs to a group is decided by samegroup, for both counts.
 */
#include "editing/FieldOrder.h"

#include "editing/FormatFamily.h"
#include "platform/gui/TreeNode.h"

namespace editing {

QString nodetag(const platform::TreeNode* node)
{
    return node ? node->tag().toString() : QString();
}

RowKind nodekind(const platform::TreeNode* node)
{
    if (!node)
        return RowKind::None;
    const QString tag = nodetag(node);
    if (tag.startsWith(QLatin1Char('|')))
        return RowKind::Subfield;
    if (tag.startsWith(QLatin1Char(' ')))
        return RowKind::Record;
    // An empty tag also ends here, so a node without a tag counts as a field.
    return RowKind::Field;
}

platform::TreeNode* fieldnodeof(platform::TreeNode* node)
{
    const RowKind kind = nodekind(node);
    if (kind == RowKind::Subfield)
        return node->parent();
    return kind == RowKind::Field ? node : nullptr;
}

int fieldorder(const platform::TreeNode* root, const platform::TreeNode* field, const QString& format,
               const QString& tag)
{
    if (!root)
        return 0;
    // Counting starts at 1: for the second of three group fields the result is 2. A null field, or
    // one not under root, is never met, so the result is 4, the place after the last.
    int order = 1;
    for (int i = 0; i < root->childCount(); ++i) {
        const platform::TreeNode* child = root->child(i);
        if (child == field)
            break;
        if (samegroup(format, tag, nodetag(child)))
            ++order;
    }
    return order;
}

int groupcount(const platform::TreeNode* root, const QString& format, const QString& tag)
{
    int count = 0;
    for (int i = 0; root && i < root->childCount(); ++i)
        count += samegroup(format, tag, nodetag(root->child(i))) ? 1 : 0;
    return count;
}

} // namespace editing
