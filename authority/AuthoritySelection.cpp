/*
 * Turns a click on a tree node or a grid row into the window's current selection and into a
 * description of the boxes to show for it. Both click paths store their choice in the shared
 * state, then build a BoxChoice from shownitem and hand it with panelwindow's captions to the
 * editing core. Folding, arrow-key moves and the context menus read that stored choice later, so
 * they act on whatever was chosen last.
 */
#include "authority/AuthoritySelection.h"
#include "authority/AuthorityDocument.h"
#include "authority/AuthorityTexts.h"
#include "authority/TemplateRows.h"
#include "editing/FieldOrder.h"

#include "editor/EditorTexts.h"
#include "editor/RecordViews.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "record/colsubfield.h"

using platform::TreeNode;

namespace authority {

editing::BoxPanelWindow AuthoritySelection::panelwindow() const
{
    const platform::SettingsStore& settings = m_ctx.settings;
    const QString format = m_ctx.state.marcformat;
    editing::BoxCaptions captions;
    captions.indicatorsLabel = editor::editorString(texts::kIndicators);
    captions.subfieldLabel = editor::editorString(texts::kSubfield);
    captions.recordCaption = editor::editorString(texts::kFieldsRoot);
    // The callbacks hold the settings by reference and the selection by pointer, so neither may be
    // gone when they are called. The format is a copy taken now.
    captions.indicators = [&settings, format](const QString& tag) {
        return editor::indicatorcaption(settings, format, tag);
    };
    captions.field = [this](const QString& tag) { return m_views.caption(tag); };
    // A MARC 21 control field (a tag below 010) has no indicators.
    captions.takesNoIndicators = [format](const QString& tag) {
        // toInt reads base 10: "008" gives 8 and passes, "010" gives 10 and does not. A tag that
        // is no number leaves number false and so keeps its indicators.
        bool number = false;
        const int value = tag.toInt(&number);
        return format == QLatin1String("gfusmarc") && number && value < 10;
    };
    return editing::authorityPanel(std::move(captions));
}

editing::ShownItem AuthoritySelection::shownitem(const TreeNode* node, int row) const
{
    editing::ShownItem item;
    // A template window holds no record: its rows are its entries.
    if (m_ctx.state.templatemode) {
        const TemplateRow entry = templaterow(m_ctx, m_views, row);
        item.tag = entry.tag;
        item.indicators = entry.indicators;
        item.code = entry.code;
        item.content = entry.content;
        return item;
    }
    const editing::RecordDocument& doc = documentof(m_ctx).document();
    const editing::ItemPlace at = doc.find(documentof(m_ctx).itemOf(node));
    if (!at.field)
        return item;
    item.tag = at.field->id();
    // Place 0 is the field itself; subfields count from 1, as Item expects.
    if (at.subfield == 0) {
        item.indicators = at.field->indicator();
        item.content = m_views.shownContent(node);
        return item;
    }
    const SubfieldPtr s = at.field->subfields()->Item(at.subfield);
    item.code = s->subid;
    item.content = s->subcontent;
    return item;
}

editing::BoxPanel AuthoritySelection::nodeclick(TreeNode* node)
{
    AuthorityState& s = m_ctx.state;
    if (!node)
        return {};
    const RowKind kind = editing::nodekind(node);
    s.chosen.choose(node, kind, m_views.gridrowofkey(node->key()));
    // A folded subfield row has height 0. Choosing its node opens this one row and leaves its
    // siblings folded.
    if (s.chosen.currentrow > 0 && m_ctx.grid.rowHeight(s.chosen.currentrow) == 0)
        m_ctx.grid.setRowHeight(s.chosen.currentrow, -1);
    editing::BoxChoice choice;
    choice.kind = kind;
    choice.item = shownitem(node, s.chosen.currentrow);
    choice.fullscreen = s.fullscreen;
    return editing::boxpanel(choice, panelwindow());
}

std::optional<editing::BoxPanel> AuthoritySelection::gridclick(int row)
{
    AuthorityState& s = m_ctx.state;
    const RowKind kind = row >= 1 ? m_views.rowKind(row) : RowKind::None;
    if (kind == RowKind::None)
        return std::nullopt;
    s.chosen.rowkind = kind;
    s.chosen.currentrow = row;
    TreeNode* node = m_views.nodeofrow(row);
    // Without a node for the row the earlier current node stays, although kind and row have
    // already moved.
    if (node)
        s.chosen.currentnode = node;
    editing::BoxChoice choice;
    choice.kind = kind;
    choice.click = editing::BoxClick::Row;
    choice.item = shownitem(node, row);
    choice.fullscreen = s.fullscreen;
    return editing::boxpanel(choice, panelwindow());
}

void AuthoritySelection::fold()
{
    platform::GridModel& grid = m_ctx.grid;
    const TreeNode* node = m_ctx.state.chosen.currentnode;
    int r = node ? m_views.gridrowofkey(node->key()) : 0;
    // Rows 0 and 1 are the heading and the record row, which have no subfield rows to fold.
    if (r >= grid.rows() || r < 2)
        return;
    // Climbs to the nearest row with an empty code cell, the field's own, so a chosen subfield
    // folds its whole field. With a field at row 5 and subfields at 6 to 8, a start at 7 stops at
    // 5 and the step after it gives 6.
    while (r >= 1 && !grid.text(r, ColCode).isEmpty())
        --r;
    ++r;
    if (r >= grid.rows())
        return;
    // The first row below the field decides for the whole run, so rows left in a mixed state by a
    // node click end up alike.
    const bool show = grid.rowHeight(r) == 0;
    for (; r < grid.rows() && !grid.text(r, ColCode).isEmpty(); ++r)
        grid.setRowHeight(r, show ? -1 : 0);
}

TreeNode* AuthoritySelection::neighbour(int direction) const
{
    const AuthorityState& s = m_ctx.state;
    if (s.fullscreen || !s.chosen.currentnode)
        return nullptr;
    const int r = m_views.gridrowofkey(s.chosen.currentnode->key()) + direction;
    // Up from the record row would reach the heading at 0, so it is refused, as is a step past the
    // last row.
    if (r < 1 || r > m_ctx.grid.rows() - 1)
        return nullptr;
    return m_views.nodeofrow(r);
}

ContextMenuStates AuthoritySelection::menuFor(bool) const
{
    const AuthorityState& s = m_ctx.state;
    ContextMenuStates states;
    if (s.chosen.rowkind == RowKind::Field) {
        const QString tag = s.chosen.currentnode ? s.chosen.currentnode->tag().toString() : QString();
        states.addSubfield = !m_views.nosubfieldflag(tag);
    } else if (s.chosen.rowkind == RowKind::Subfield) {
        states.addField = false;
    } else {
        states.editShown = false;
    }
    return states;
}

std::optional<ContextMenuStates> AuthoritySelection::treeMenu() const
{
    const RowKind kind = m_ctx.state.chosen.rowkind;
    if (kind != RowKind::Field && kind != RowKind::Subfield)
        return std::nullopt;
    return menuFor(false);
}

std::optional<ContextMenuStates> AuthoritySelection::gridMenu() const
{
    const RowKind kind = m_ctx.state.chosen.rowkind;
    // Unlike the tree's menu, this one also opens on the record row, but only in the full-screen
    // view.
    if (!m_ctx.state.fullscreen || kind == RowKind::None)
        return std::nullopt;
    return menuFor(true);
}

void AuthoritySelection::entercell(int row, int col, bool editPending)
{
    if (editPending)
        return;
    m_ctx.state.chosen.cursorrow = row;
    m_ctx.state.chosen.cursorcol = col;
}

} // namespace authority
