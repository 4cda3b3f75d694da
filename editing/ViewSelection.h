#pragma once
// What a window's tree and grid have chosen: the chosen node, the field it
// stands in, the kind of the chosen row and its number, and the grid cell the
// cursor edits. Both windows' states hold one; each keeps its own extras (the
// nodes an add made, a find's place) beside it.
//
// Plain data: the nodes belong to the window's tree model and are only
// remembered here, so they are forgotten whenever the views are made again;
// row numbers are the grid's as last set and are trusted, not checked.

#include "editing/RowKind.h"

namespace platform {
class TreeNode;
}

namespace editing {

struct ViewSelection
{
    // The node tree or grid chose; null when none is or the views were made again.
    platform::TreeNode* currentnode = nullptr;
    // The field the chosen node stands in, as last taken (takeFieldNode): the
    // chosen field, a chosen subfield's field, or the root for the record row.
    platform::TreeNode* fieldnode = nullptr;
    // The chosen row's kind: the record row, a field or a subfield; None when nothing is chosen.
    RowKind rowkind = RowKind::None;
    // The grid row of the chosen node.
    int currentrow = 0;
    // The grid cell the cursor edits: it can stand on another row than the chosen one.
    int cursorrow = 0;
    int cursorcol = 0;

    // The node at row, of its kind, is chosen; the field node and the cursor stay.
    void choose(platform::TreeNode* node, RowKind kind, int row)
    {
        currentnode = node;
        rowkind = kind;
        currentrow = row;
    }

    // Nothing is chosen: no node, no kind, no row; the field node and the cursor stay.
    void chooseNothing() { choose(nullptr, RowKind::None, 0); }

    // The field node taken from the chosen node by the chosen row's kind: the
    // node itself, its parent, or recordnode for the record row (false, the
    // field node kept, when there is none); kept as it was when nothing is chosen.
    bool takeFieldNode(platform::TreeNode* recordnode);

    // The views are made again: the nodes went with them. The rows, the kind and
    // the cursor stay, for the caller to choose again by.
    void forgetNodes() { currentnode = fieldnode = nullptr; }
};

} // namespace editing
