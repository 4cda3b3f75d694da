#include "editing/ClipboardRows.h"

#include "editing/ControlField.h"
#include "editing/FieldOrder.h"

namespace editing {

bool clipboardnode(const platform::TreeNode* node)
{
    // The leader has no subfields: a subfield node belongs to a field.
    const RowKind kind = nodekind(node);
    return kind == RowKind::Subfield || (kind == RowKind::Field && clipboardtag(nodetag(node)));
}

bool clipboardtag(const QString& tag)
{
    return !isleader(tag);
}

} // namespace editing
