#pragma once
// What each editor window hands the shared making of a new field's views
// (editing/FieldViews.h): the field row's cells, the image its node is made
// with, how the made row and node are marked, and the status and height its
// subfield rows are made with. The rule places the node and rows; the look says
// how they look. Owns nothing.

#include "editing/RowStatus.h"

#include <QString>
#include <QStringList>

namespace platform {
class TreeNode;
}

namespace editing {

// A new field's row and node as an add wants them: the id they carry, the tag
// the node shows and is tagged with, and the row's cells in the window's columns.
struct ShownField
{
    qint64 id = 0;
    QString tag;
    QStringList cells;
};

class FieldLook
{
public:
    virtual ~FieldLook() = default;
    // The image a new field node is made with.
    virtual QString image() const = 0;
    // The new field's row and node, just made: marked as the window marks them.
    virtual void made(int row, platform::TreeNode* node) = 0;
    // The status the field's subfield rows are made with.
    virtual RowStatus subfieldStatus() const = 0;
    // The height the field's subfield rows are made with: 0 folded, -1 the grid's own.
    virtual int subfieldRowHeight() const = 0;
};

} // namespace editing
