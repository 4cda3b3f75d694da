#include "authority/AuthoritySelection.h"
#include "authority/AuthorityTexts.h"
#include "editing/FieldOrder.h"

#include "editor/EditorTexts.h"
#include "editor/RecordViews.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

using platform::TreeNode;

namespace authority {

QString AuthoritySelection::indicatorText(const QString& tag) const
{
    return editor::indicatorcaption(m_ctx.settings, m_ctx.state.marcformat, tag);
}

BoxesShown AuthoritySelection::nodeclick(TreeNode* node)
{
    AuthorityState& s = m_ctx.state;
    platform::GridModel& grid = m_ctx.grid;
    BoxesShown shown;
    if (!node)
        return shown;
    const RowKind kind = editing::nodekind(node);
    s.currentkind = kind;
    shown.label3 = editor::editorString(kind == RowKind::Subfield ? texts::kSubfield : texts::kIndicators);
    shown.insertFieldEnabled = kind != RowKind::Subfield;
    s.currentnode = node;
    s.currentrow = m_views.gridrowofkey(node->key());
    if (s.currentrow > 0 && grid.rowHeight(s.currentrow) == 0)
        grid.setRowHeight(s.currentrow, -1);
    shown.scrollToTop = !s.fullscreen;
    const int row = s.currentrow;
    if (kind == RowKind::Field) {
        shown.tag = grid.text(row, ColTag);
        shown.indicator = grid.text(row, ColIndicator);
        shown.label1 = shown.status2 = indicatorText(shown.tag);
        shown.content = grid.text(row, ColContent);
        shown.contentEnabled = shown.tagEnabled = true;
        bool number = false;
        const int value = node->text().toInt(&number);
        const bool controlField = s.marcformat == QLatin1String("gfusmarc") && number && value < 10;
        shown.indicatorEnabled = !controlField;
    } else if (kind == RowKind::Subfield) {
        TreeNode* parent = node->parent();
        shown.label1 = grid.text(m_views.gridrowofkey(parent ? parent->key() : QString()), ColCaption);
        shown.tag = grid.text(m_views.fieldRowAbove(row), ColTag);
        shown.indicator = grid.text(row, ColCode);
        shown.content = grid.text(row, ColContent);
        shown.indicatorEnabled = shown.contentEnabled = true;
    } else {
        shown.label1 = node->text();
        shown.background = BoxesShown::Background::InactiveBorder;
    }
    shown.focusContent = (kind == RowKind::Field || kind == RowKind::Subfield) && !s.fullscreen;
    return shown;
}

std::optional<BoxesShown> AuthoritySelection::gridclick(int row)
{
    AuthorityState& s = m_ctx.state;
    platform::GridModel& grid = m_ctx.grid;
    const RowKind kind = row >= 1 ? m_views.rowKind(row) : RowKind::None;
    if (kind == RowKind::None)
        return std::nullopt;
    s.currentkind = kind;
    s.currentrow = row;
    BoxesShown shown;
    if (kind == RowKind::Subfield) {
        shown.tag = grid.text(m_views.fieldRowAbove(row), ColTag);
        shown.indicator = grid.text(row, ColCode);
        shown.content = grid.text(row, ColContent);
        shown.indicatorEnabled = shown.contentEnabled = true;
        shown.label3 = editor::editorString(texts::kSubfield);
    } else {
        shown.label3 = editor::editorString(texts::kIndicators);
        shown.tag = grid.text(row, ColTag);
        shown.indicator = grid.text(row, ColIndicator);
        shown.label1 = shown.status2 = indicatorText(shown.tag);
        shown.content = grid.text(row, ColContent);
        const bool record = shown.tag.isEmpty();
        shown.tagEnabled = shown.indicatorEnabled = shown.contentEnabled = !record;
        shown.background = record ? BoxesShown::Background::InactiveTitle : BoxesShown::Background::White;
    }
    shown.insertFieldEnabled = kind != RowKind::Subfield;
    if (TreeNode* node = m_views.nodeofrow(row))
        s.currentnode = node;
    shown.focusContent = (kind == RowKind::Field || kind == RowKind::Subfield) && !s.fullscreen;
    shown.openInPlaceEditor = s.fullscreen;
    return shown;
}

void AuthoritySelection::fold()
{
    platform::GridModel& grid = m_ctx.grid;
    const TreeNode* node = m_ctx.state.currentnode;
    int r = node ? m_views.gridrowofkey(node->key()) : 0;
    if (r >= grid.rows() || r < 2)
        return;
    while (r >= 1 && !grid.text(r, ColCode).isEmpty())
        --r;
    ++r;
    if (r >= grid.rows())
        return;
    const bool show = grid.rowHeight(r) == 0;
    for (; r < grid.rows() && !grid.text(r, ColCode).isEmpty(); ++r)
        grid.setRowHeight(r, show ? -1 : 0);
}

TreeNode* AuthoritySelection::neighbour(int direction) const
{
    const AuthorityState& s = m_ctx.state;
    if (s.fullscreen || !s.currentnode)
        return nullptr;
    const int r = m_views.gridrowofkey(s.currentnode->key()) + direction;
    if (r < 1 || r > m_ctx.grid.rows() - 1)
        return nullptr;
    return m_views.nodeofrow(r);
}

ContextMenuStates AuthoritySelection::menuFor(bool) const
{
    const AuthorityState& s = m_ctx.state;
    ContextMenuStates states;
    if (s.currentkind == RowKind::Field) {
        const QString tag = s.currentnode ? s.currentnode->tag().toString() : QString();
        states.addSubfield = !m_views.nosubfieldflag(tag);
    } else if (s.currentkind == RowKind::Subfield) {
        states.addField = false;
    } else {
        states.editShown = false;
    }
    return states;
}

std::optional<ContextMenuStates> AuthoritySelection::treeMenu() const
{
    const RowKind kind = m_ctx.state.currentkind;
    if (kind != RowKind::Field && kind != RowKind::Subfield)
        return std::nullopt;
    return menuFor(false);
}

std::optional<ContextMenuStates> AuthoritySelection::gridMenu() const
{
    const RowKind kind = m_ctx.state.currentkind;
    if (!m_ctx.state.fullscreen || kind == RowKind::None)
        return std::nullopt;
    return menuFor(true);
}

void AuthoritySelection::entercell(int row, int col, bool editPending)
{
    if (editPending)
        return;
    m_ctx.state.editrow = row;
    m_ctx.state.editcolumn = col;
}

} // namespace authority
