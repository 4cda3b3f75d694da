#pragma once
// What selecting a row or node does in the authority window, without its
// widgets: a node click (the tree's, or one made by code for the arrow keys)
// and a grid click set the state's chosen node, kind and row
// (editing/ViewSelection.h), unfold a hidden subfield row that is chosen, and answer what
// the box panel shows; a double click folds or unfolds a field's subfield rows; the arrow
// keys of the grid name the neighbouring node; a right click names the
// context-menu states. The boxes are the editing core's rule (editing/BoxPanel.h)
// over the item the row stands for, read from the record document (a template
// window: from its entries). The window applies the answers to its widgets.

#include "authority/AuthorityViews.h"
#include "editing/BoxPanel.h"

#include <QString>

#include <optional>

namespace authority {

// What the context menu offers after a right click; nothing when it stays shut.
struct ContextMenuStates
{
    bool addField = true;
    bool addSubfield = true;
    bool editShown = true;
};

class AuthoritySelection
{
public:
    AuthoritySelection(AuthorityContext& context, AuthorityViews& views) : m_ctx(context), m_views(views) {}

    editing::BoxPanel nodeclick(platform::TreeNode* node);
    // Empty for the heading row or a row without a kind (nothing changes).
    std::optional<editing::BoxPanel> gridclick(int row);
    void fold();
    // The node Up (-1) or Down (+1) selects from the current one; null when none.
    platform::TreeNode* neighbour(int direction) const;
    std::optional<ContextMenuStates> treeMenu() const;
    std::optional<ContextMenuStates> gridMenu() const;
    // The cell the next in-place edit is of, unless an edit is pending.
    void entercell(int row, int col, bool editPending);

private:
    // The window's differences in the box panel, and the item of the node at row.
    editing::BoxPanelWindow panelwindow() const;
    editing::ShownItem shownitem(const platform::TreeNode* node, int row) const;
    ContextMenuStates menuFor(bool rootShowsMenu) const;

    AuthorityContext& m_ctx;
    AuthorityViews& m_views;
};

} // namespace authority
