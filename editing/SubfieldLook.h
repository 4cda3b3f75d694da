#pragma once
// What each editor window hands the shared re-show of a field's subfields
// (editing/SubfieldViews.h): the cells a new subfield row shows, the image a
// new node is made with, how a made or moved subfield's row and node are
// marked, how high a new row stands, and what the window's state stops naming
// before a node goes. The rule keeps and places the nodes and rows; the look
// says how they look. Owns nothing.

#include "editing/RowStatus.h"

#include <QString>
#include <QStringList>

namespace platform {
class TreeNode;
}

namespace editing {

// A subfield's row and node as a show wants them: the id they carry and what the row shows.
struct ShownSubfield
{
    qint64 id = 0;
    QString caption;
    QString code;
    QString data;
};

class SubfieldLook
{
public:
    virtual ~SubfieldLook() = default;
    // The cells of a new subfield row, in the window's columns.
    virtual QStringList cells(const ShownSubfield& made) const = 0;
    // The image a new subfield node is made with.
    virtual QString image(RowStatus status) const = 0;
    // A new subfield's row and node, just made with status: marked as the window marks them.
    virtual void made(int row, platform::TreeNode* node, RowStatus status) = 0;
    // A kept subfield's row and node, moved to another place among the field's subfields.
    virtual void moved(int row, platform::TreeNode* node) = 0;
    // The height a show gives the rows it makes: 0 folded, -1 open.
    virtual int newRowHeight() const = 0;
    // Before node goes with its row: the window's state stops naming it.
    virtual void forget(const platform::TreeNode* node) = 0;
};

} // namespace editing
