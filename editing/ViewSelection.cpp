/*
 * Works out which field node a window's selection belongs to, from the kind of the chosen row.
 */
#include "editing/ViewSelection.h"

#include "platform/gui/TreeNode.h"

namespace editing {

bool ViewSelection::takeFieldNode(platform::TreeNode* recordnode)
{
    switch (rowkind) {
    case RowKind::Field: fieldnode = currentnode; break;
    case RowKind::Subfield: fieldnode = currentnode ? currentnode->parent() : nullptr; break;
    case RowKind::Record:
        // Tested before fieldnode is assigned, so a failed call keeps the earlier field.
        if (!recordnode)
            return false;
        fieldnode = recordnode;
        break;
    case RowKind::None: break;
    }
    return true;
}

} // namespace editing
