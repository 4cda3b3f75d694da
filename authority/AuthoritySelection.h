#pragma once
// What selecting a row or node does in the authority window, without its
// widgets: a node click (the tree's, or one made by code for the arrow keys)
// and a grid click set the shared selection (currentnode, currentkind,
// currentrow), unfold a hidden subfield row that is chosen, and answer what
// the tag, indicator and content boxes, the two labels and the status panel
// show; a double click folds or unfolds a field's subfield rows; the arrow
// keys of the grid name the neighbouring node; a right click names the
// context-menu states. The window applies the answers to its widgets.

#include "authority/AuthorityViews.h"

#include <QString>

#include <optional>

namespace authority {

// What the box panel shows after a selection.
struct BoxesShown
{
    enum class Background { White, InactiveBorder, InactiveTitle };
    QString tag;
    QString indicator;
    QString content;
    bool tagEnabled = false;
    bool indicatorEnabled = false;
    bool contentEnabled = false;
    Background background = Background::White;
    QString label3;
    std::optional<QString> label1;  // unset: Label1 keeps its text
    std::optional<QString> status2; // unset: the status panel keeps its text
    bool focusContent = false;
    bool scrollToTop = false;
    bool insertFieldEnabled = true; // 插入 → 字段
    bool openInPlaceEditor = false; // the grid-only view edits the clicked cell
};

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

    BoxesShown nodeclick(platform::TreeNode* node);
    // Empty for the heading row or a row without a kind (nothing changes).
    std::optional<BoxesShown> gridclick(int row);
    void fold();
    // The node Up (-1) or Down (+1) selects from the current one; null when none.
    platform::TreeNode* neighbour(int direction) const;
    std::optional<ContextMenuStates> treeMenu() const;
    std::optional<ContextMenuStates> gridMenu() const;
    // The cell the next in-place edit is of, unless an edit is pending.
    void entercell(int row, int col, bool editPending);

private:
    QString indicatorText(const QString& tag) const;
    ContextMenuStates menuFor(bool rootShowsMenu) const;

    AuthorityContext& m_ctx;
    AuthorityViews& m_views;
};

} // namespace authority
