/*
 * Carries one grid cell through its edit, from the cursor entering it to the cursor leaving it.
 * Entering notes the cell and its text in the shared EditorState; the step before editing refuses
 * the cell or prepares its mask or code list; typing then keeps the cell's mark in the grid and
 * celldirty in the state in step. Leaving a cell marked 1 commits it through EditActions, and a
 * refusal puts cursor, editor, entry text and mark back so that the edit goes on. Clicks take
 * another path: they choose the tree node behind the row and fill the boxes from it.
 */
#include "editor/GridCellCycle.h"
#include "editing/FieldSettings.h"

#include "editor/EditActions.h"
#include "editor/EditEngine.h"
#include "editor/EditorTexts.h"
#include "shell/FieldDefinitions.h"
#include "shell/SinkMessages.h"
#include "editing/NodeKey.h"
#include "editor/GridSurface.h"
#include "editor/LibraryTip.h"
#include "editing/SubfieldText.h"
#include "editing/WaitingRow.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

#include <QScopedValueRollback>

namespace editor {

namespace {

constexpr quint32 kEditingGrey = 0xF0F0F0;
const QChar kUpperMark(31);

// The record's field the field row at or above row shows: the k-th field row of
// its tag shows the record's k-th field of that tag.
QString fieldRowContent(const EditorContext& ctx, int row)
{
    const platform::GridModel& grid = ctx.grid;
    int fieldRow = row;
    // Subfield rows have an empty tag cell, so the walk up ends at the field row they belong to,
    // or at row 1.
    while (fieldRow > 1 && grid.text(fieldRow, ColTag).isEmpty())
        --fieldRow;
    const QString tag = grid.text(fieldRow, ColTag);
    int occurrence = 0;
    // With field rows 3, 6 and 9 all showing one tag and row 10 asked for, fieldRow is 9 and
    // occurrence becomes 3.
    for (int r = 2; r <= fieldRow; ++r)
        if (grid.text(r, ColTag) == tag)
            ++occurrence;
    // The countdown runs only on fields of this tag, because && stops at a different one: an
    // occurrence of 3 reaches 0 at the record's third such field.
    for (const FieldPtr& f : ctx.state.editrecord->fields())
        if (f->id() == tag && --occurrence == 0)
            return f->content();
    // Reached when the record holds fewer fields of the tag than the grid shows; the row's own
    // cell then stands in for the record.
    return grid.text(fieldRow, ColContent);
}

// The result is a string of code letters to leave out of the list, not a list of codes. The rules
// are tried in order and the first that fits decides; a field without guifan_attr excludes
// nothing.
QString excludedCodes(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                      const QString& content)
{
    if (shell::readDefinition(settings, format, tag, QStringLiteral("guifan_attr")).isEmpty())
        return QString();
    // The search ignores case but needs both trailing blanks: content with "|3mrv  " goes on to
    // the heading codes below, while content without it excludes "3" and "7".
    if (format == QLatin1String("cnmarc") && !content.contains(QLatin1String("|3MRV  "), Qt::CaseInsensitive))
        return QStringLiteral("37");
    if (format == QLatin1String("usmarc") && !content.contains(QLatin1String("|0MRV  "), Qt::CaseInsensitive))
        return QStringLiteral("07");
    return editing::headingsubfieldcodes(format, tag);
}

} // namespace

CodeList subfieldcodelist(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                          const QString& fieldContent, long langgroup, const QString& cellText)
{
    CodeList list;
    const platform::SettingPairs members = shell::readDefinitionSection(settings, format,
                                                                        tag + QStringLiteral("\\member"));
    QStringList codes;
    // A member name shorter than two characters has no letter after its delimiter and is skipped.
    for (const auto& member : members)
        if (member.first.size() >= 2)
            codes << member.first.left(2); // "|A1" is the key of "|A"
    // missing means that nothing is configured. A list that the filters below leave empty is a
    // different case and keeps missing false.
    if (codes.isEmpty()) {
        list.missing = true;
        return list;
    }
    const QString excluded = excludedCodes(settings, format, tag, fieldContent);
    QString match;
    for (const QString& code : codes) {
        // In language group 3 a code needs at least one of the two flags to be offered; other
        // groups do not ask for them.
        if (langgroup == 3 && !shell::readDefinitionFlag(settings, format, tag, QStringLiteral("Rusupdate"), code)
            && !shell::readDefinitionFlag(settings, format, tag, QStringLiteral("Rusdefine"), code))
            continue;
        const QChar letter = code.back();
        if (excluded.contains(letter, Qt::CaseInsensitive))
            continue;
        // "A" is listed as "A" plus character 31 and "a" as plain "a". The test below 128 keeps
        // the mark to ASCII capitals.
        list.items << (letter.isUpper() && letter.unicode() < 128 ? QString(letter) + kUpperMark
                                                                  : QString(letter));
        // The comparison respects case and the first hit in list order stays: a cell showing "|b"
        // matches the entry "b", not "B".
        if (match.isEmpty() && cellText.contains(letter))
            match = list.items.back();
    }
    const QString first = codes.first().back();
    // An empty cell gets the first code without counting as changed. A cell "|x" with no "x" in
    // the list gets it too, but with changed set, since its shown code was replaced.
    if (cellText.isEmpty()) {
        list.cellText = first;
    } else if (!match.isEmpty()) {
        list.cellText = match;
    } else {
        list.cellText = first;
        list.changed = true;
    }
    return list;
}

int cellmark(const platform::GridModel& grid, int row, int col)
{
    // A mark of 0 is valid data with the text "0", so it is told apart from a cell that holds no
    // mark.
    const QVariant data = grid.cellData(row, col);
    return data.isValid() && !data.toString().isEmpty() ? data.toInt() : -1;
}

bool celltakeseditortext(const platform::GridModel& grid, int row, int col)
{
    // Answered before the grid is read, so coordinates outside the grid are accepted here and give
    // false.
    if (row < 0 || col < 0 || row >= grid.rows() || col >= grid.cols())
        return false;
    return cellmark(grid, row, col) == 1 || editing::iswaitingrow(grid, row);
}

GridCellCycle::GridCellCycle(EditorContext& context, EditActions& actions, GridSurface& surface)
    : m_ctx(context), m_actions(actions), m_surface(surface), m_nav(context), m_views(context, actions)
{
}

GridCellCycle::~GridCellCycle() = default;

QString GridCellCycle::typedText(int row, int col) const
{
    // Row 0 and rows outside the grid read as empty text, so a remembered cursor row may be passed
    // after rows were removed. The column is not checked.
    return row > 0 && row < m_ctx.grid.rows() ? m_ctx.grid.text(row, col) : QString();
}

bool GridCellCycle::commitFromCell(bool& second)
{
    const EditorState& s = m_ctx.state;
    // The typed text has to be in the engine's boxes before commitgridrow runs. An EditActions
    // that is not an EditEngine has no such place and commits without it.
    if (auto* engine = dynamic_cast<EditEngine*>(&m_actions))
        engine->boxes.celltext = {s.selection.chosen.cursorrow, s.selection.chosen.cursorcol,
                                  typedText(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol)};
    return m_actions.commitgridrow(true, second);
}

void GridCellCycle::delimitTypedCode(int row)
{
    // Both "a" and " |a " become "|a"; a lone "|" becomes an empty cell.
    QString code = typedText(row, ColCode).trimmed();
    if (code.startsWith(QLatin1Char('|')))
        code.remove(0, 1);
    m_ctx.grid.setText(row, ColCode, code.isEmpty() ? QString() : QLatin1Char('|') + code);
}

void GridCellCycle::showCellLeft(int row)
{
    const EditorState& s = m_ctx.state;
    // The column comes from the remembered cursor, not from the caller. The code cell of a tagged
    // row that is not chosen as a subfield is left as it is.
    if (s.selection.chosen.cursorcol == ColCode
        && (typedText(row, ColTag).isEmpty() || s.selection.chosen.rowkind == RowKind::Subfield)) {
        const QString code = typedText(row, ColCode).trimmed();
        if (!code.isEmpty() && !code.startsWith(QLatin1Char('|')))
            m_ctx.grid.setText(row, ColCode, QLatin1Char('|') + code);
    }
    // Indicators "1 " are shown as "1_"; fg3_ChangeEdit and the indicator check in GridKeys turn
    // the "_" back into a blank before they use it.
    if (s.selection.chosen.cursorcol == ColIndicators)
        m_ctx.grid.setText(row, ColIndicators,
                           typedText(row, ColIndicators).replace(QLatin1Char(' '), QLatin1Char('_')));
}

int GridCellCycle::mark(int row, int col) const
{
    return cellmark(m_ctx.grid, row, col);
}

void GridCellCycle::setMark(int row, int col, int value)
{
    // Typing marks the cell at every key. A mark set again to what it holds would
    // repaint the cell under the open editor, and the editor with it a second time.
    if (m_ctx.grid.cellData(row, col) == QVariant(value))
        return;
    m_ctx.grid.setCellData(row, col, value);
}

QString GridCellCycle::fieldTag(int row) const
{
    for (int r = row; r >= 1; --r)
        if (!m_ctx.grid.text(r, ColTag).isEmpty())
            return m_ctx.grid.text(r, ColTag);
    return QString();
}

editing::ShownItem GridCellCycle::waitingRowItem(int row)
{
    editing::ShownItem item;
    if (m_ctx.state.selection.chosen.rowkind != RowKind::Subfield)
        return item;
    // The search starts above the waiting row and passes over rows without an id or whose node the
    // tree does not hold. Only the tag is copied, so no content of a neighbouring row gets into
    // the boxes.
    for (int r = row - 1; r >= 1; --r) {
        const qint64 id = m_ctx.grid.rowData(r).toLongLong();
        if (const platform::TreeNode* node = id != 0 ? m_ctx.tree.find(editing::nodekey(id)) : nullptr) {
            item.tag = m_actions.shownitem(node).tag;
            break;
        }
    }
    return item;
}

QString GridCellCycle::currentFieldTag() const
{
    platform::TreeNode* node = m_ctx.state.selection.chosen.currentnode;
    if (!node)
        return QString();
    if (TreeNavigator::nodeKind(node) == RowKind::Subfield && node->parent())
        return TreeNavigator::nodeTag(node->parent());
    return TreeNavigator::nodeTag(node);
}

bool GridCellCycle::noSubfields(const QString& tag) const
{
    return editing::definedwithoutsubfields(m_ctx.settings, m_ctx.state.marcformat, tag);
}

void GridCellCycle::fg3_EnterCell()
{
    EditorState& s = m_ctx.state;
    const int row = m_surface.row();
    const int col = m_surface.col();
    if (row < 0 || row >= m_ctx.grid.rows() || col < 0 || col >= m_ctx.grid.cols())
        return;
    // Entering starts the cell afresh: a mark of 1 still on it goes back to 0, so a waiting change
    // must be committed before the cell is entered again. The entry text is what later typing is
    // compared with, and incell lets fg3_ChangeEdit track it.
    s.selection.chosen.cursorrow = row;
    s.selection.chosen.cursorcol = col;
    s.pending.celldirty = 0;
    setMark(row, col, 0);
    s.pending.cellentrytext = m_ctx.grid.text(row, col);
    s.pending.incell = true;
}

bool GridCellCycle::fg3_BeforeEdit(int row, int col)
{
    // Rows 0 and 1 and the caption column open no editor, whatever the state.
    if (row <= 1 || col == ColCaption)
        return true;
    switch (col) {
    case ColTag:
    case ColIndicators: return beforeEditTagOrIndicators(row, col);
    case ColCode: return beforeEditCode(row, col);
    case ColContent: return beforeEditContent(col);
    default: return false;
    }
}

bool GridCellCycle::beforeEditTagOrIndicators(int row, int col)
{
    EditorState& s = m_ctx.state;
    // The row's kind is set first because the test below reads it from the state, where it may
    // still belong to another row.
    m_actions.setrowkind(row);
    if (!s.layout.fullscreen
        || !(s.selection.chosen.rowkind == RowKind::Field
             || (s.selection.chosen.rowkind == RowKind::Record && s.pending.add.waits)))
        return true;
    // A field defined without subfields has no indicators to edit either.
    if (col == ColIndicators && noSubfields(m_ctx.grid.text(row, ColTag)))
        return true;
    m_surface.setCurrentCell(m_surface.row(), col);
    m_surface.setEditMask(col == ColTag ? QStringLiteral("999") : QStringLiteral("aa"));
    const int r = m_surface.row();
    // In a waiting new row the text typed so far becomes the new starting point. With "200" typed
    // and the cell marked 1, reopening makes "200" the entry text and the code below clears mark
    // and flag, so only a different tag counts as changed.
    if (s.pending.add.waits && s.pending.celldirty == 1 && mark(r, col) == 1)
        s.pending.cellentrytext = m_ctx.grid.text(r, col);
    // A cell whose commit was refused still shows text the record does not hold:
    // editing it again keeps it changed, so that leaving it commits or asks again.
    const bool refusedChange = !s.pending.add.waits && s.pending.celldirty == 1 && mark(r, col) == 1
                               && s.selection.chosen.cursorrow == r && s.selection.chosen.cursorcol == col;
    if (!refusedChange) {
        setMark(r, col, 0);
        s.pending.celldirty = 0;
    }
    return false;
}

bool GridCellCycle::beforeEditCode(int row, int col)
{
    EditorState& s = m_ctx.state;
    m_actions.setrowkind(row);
    if (!s.layout.fullscreen
        || !(s.selection.chosen.rowkind == RowKind::Subfield
             || (s.selection.chosen.rowkind == RowKind::Field && s.pending.add.waits)))
        return true;
    m_surface.setCurrentCell(row, m_surface.col());
    setMark(row, col, 0);
    const QString cellText = m_ctx.grid.text(row, col);
    // The tag is found by walking up from the subfield row, and the exclusions are judged by the
    // record's content of that field rather than by the cell being edited.
    const CodeList list = subfieldcodelist(m_ctx.settings, s.marcformat, fieldTag(row),
                                           fieldRowContent(m_ctx, row), s.kind.langgroup, cellText);
    if (list.missing) {
        shell::tell(m_ctx.messages, editorString(texts::kNoSubfieldDefinition));
        // A new row without a code to choose cannot be completed, so it is taken back. The row
        // goes before giveUp, because the removal relies on the pending add naming it.
        if (s.pending.add.waits) {
            removeAddedRow();
            s.pending.add.giveUp();
        }
        return true;
    }
    m_surface.setComboList(list.items);
    // The cell now shows the list's form of the code, "a" for "|a"; showCellLeft puts the
    // delimiter back.
    m_ctx.grid.setText(row, col, list.cellText);
    // A matched code keeps the mark 0 set above. A replaced code is marked 1 although nobody
    // typed, so that leaving the cell commits it; a prefilled empty cell is marked 0.
    if (cellText.isEmpty() || list.changed) {
        s.pending.celldirty = list.changed ? 1 : 0;
        setMark(row, col, s.pending.celldirty);
    }
    return false;
}

bool GridCellCycle::beforeEditContent(int col)
{
    EditorState& s = m_ctx.state;
    if (!s.layout.fullscreen)
        return true;
    m_surface.setCurrentCell(m_surface.row(), col);
    m_surface.setEditMask(QString());
    const int row = m_surface.row();
    // An editor that did not close normally leaves no change behind, but a change of
    // this cell still waiting for its commit is kept: the cell shows its text, which
    // leaving the cell commits or gives up.
    const bool waiting = s.pending.celldirty == 1 && mark(row, col) == 1 && s.selection.chosen.cursorrow == row
                         && s.selection.chosen.cursorcol == col;
    // fg3_StartEdit stores the selection's colour as rowcolour before greying it and fg3_AfterEdit
    // restores it, so a difference here means the grey is still on or a commit gave the row a new
    // colour.
    if (qint64(m_surface.selectionColour()) != s.selection.rowcolour && !waiting) {
        setMark(row, col, 0);
        s.pending.celldirty = 0;
    }
    m_surface.setSpecialTools(true);
    // An editor opened on a cell that was not entered takes its entry text now; without incell,
    // fg3_ChangeEdit would ignore the typing.
    if (!s.pending.incell) {
        s.pending.incell = true;
        s.pending.cellentrytext = m_ctx.grid.text(row, col);
    }
    return false;
}

void GridCellCycle::removeAddedRow()
{
    // The pending add vouches for its row: the cycle gives up the row it names.
    m_nav.removewaitingrow(editing::RememberedRow::Vouched);
}

void GridCellCycle::fg3_StartEdit()
{
    EditorState& s = m_ctx.state;
    const int row = m_surface.row();
    const RowKind before = s.selection.chosen.rowkind;
    m_actions.setrowkind(row);
    // An unchanged kind on a row showing neither tag nor code leaves the selection's colour alone.
    if (before == s.selection.chosen.rowkind && m_ctx.grid.text(row, ColTag).isEmpty()
        && m_ctx.grid.text(row, ColCode).isEmpty())
        return;
    s.selection.rowcolour = m_surface.selectionColour();
    // Saved only once per edit: a second start before fg3_AfterEdit would otherwise keep the grey
    // as the colour to go back to.
    if (!m_colourBeforeEdit)
        m_colourBeforeEdit = m_surface.selectionColour();
    m_surface.setSelectionColour(kEditingGrey);
}

void GridCellCycle::fg3_AfterEdit()
{
    if (m_colourBeforeEdit)
        m_surface.setSelectionColour(*m_colourBeforeEdit);
    m_colourBeforeEdit.reset();
}

void GridCellCycle::fg3_ChangeEdit()
{
    EditorState& s = m_ctx.state;
    if (!s.pending.incell)
        return;
    const int row = m_surface.row();
    const int col = m_surface.col();
    const QString text = m_surface.editorText();
    auto blanks = [](QString t) { return t.replace(QLatin1Char('_'), QLatin1Char(' ')); };
    int changed = 1;
    // Undoing the typing also undoes the change: a tag shown as "20_" equals an entry text of
    // "20", and indicators "1_" equal "1 ". In the other columns any change of the text counts.
    if (col == ColTag)
        changed = blanks(text).trimmed() != s.pending.cellentrytext ? 1 : 0;
    else if (col == ColIndicators)
        changed = blanks(text) != blanks(s.pending.cellentrytext) ? 1 : 0;
    s.pending.celldirty = changed;
    setMark(row, col, changed);
    // Content of a 928 field is kept on one line. The editor is written only if a break was
    // removed, so a change event raised by that finds nothing more to do.
    if (s.selection.chosen.cursorcol == ColContent && currentFieldTag() == QLatin1String("928")) {
        QString flat = text;
        flat.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (flat != text)
            m_surface.setEditorText(flat);
    }
}

bool GridCellCycle::fg3_BeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol)
{
    Q_UNUSED(newCol);
    EditorState& s = m_ctx.state;
    const int rows = m_ctx.grid.rows();
    // Only a cell marked 1 is committed; other moves go ahead at once.
    if (oldRow >= rows || newRow >= rows || oldRow < 0 || newRow < 0 || mark(oldRow, oldCol) != 1)
        return false;
    // Taken before the commit, which may alter them; a refusal puts them back below.
    const int saved = s.pending.celldirty;
    const QString entry = s.pending.cellentrytext;
    const bool wasAdding = s.pending.add.waits;
    bool second = false;
    bool committed = false;
    {
        const QScopedValueRollback<bool> busy(m_committing, true);
        committed = commitFromCell(second);
    }
    if (committed)
        return false;
    if (wasAdding && !s.pending.add.waits && m_ctx.grid.rows() < rows) {
        // The refused commit gave its new row up: the row now at oldRow is another
        // one, whose cell must not take the refused text or its pending mark.
        s.pending.celldirty = 0;
        // With 12 rows and a refused new row at 11, 11 rows are left and the cursor goes to row
        // 10.
        m_surface.setCurrentCell(std::min(oldRow, m_ctx.grid.rows() - 1), oldCol);
        return true;
    }
    m_surface.setCurrentCell(oldRow, oldCol);
    m_surface.reopenEditor();
    // State and mark are put back after the cursor and the editor, because entering or reopening
    // the cell through this class's handlers can clear them.
    s.selection.chosen.cursorcol = oldCol;
    s.selection.chosen.cursorrow = oldRow;
    s.pending.cellentrytext = entry;
    setMark(oldRow, oldCol, 1);
    s.pending.celldirty = saved;
    return true;
}

void GridCellCycle::fg3_Click()
{
    EditorState& s = m_ctx.state;
    const platform::GridModel& grid = m_ctx.grid;
    const int r = m_surface.row();
    if (r <= 0 || r >= grid.rows())
        return;
    const qint64 id = grid.rowData(r).toLongLong();
    // The row is chosen first, since the choice below reads the kind that this sets.
    const platform::TreeNode* node = chooseRow(r);
    editing::BoxChoice choice;
    choice.kind = s.selection.chosen.rowkind;
    choice.click = editing::BoxClick::Row;
    choice.item = node ? m_actions.shownitem(node) : waitingRowItem(r);
    choice.hasItem = id != 0;
    choice.fullscreen = s.layout.fullscreen;
    const editing::BoxPanel boxes = editing::boxpanel(choice, boxpanelwindow(m_ctx));
    m_surface.showBoxes(boxes);
    if (s.layout.fullscreen && m_surface.row() >= 1 && m_surface.col() >= 1)
        m_views.applycolumnlayout();
}

platform::TreeNode* GridCellCycle::chooseRow(int row)
{
    editing::ViewSelection& chosen = m_ctx.state.selection.chosen;
    const qint64 id = m_ctx.grid.rowData(row).toLongLong();
    if (platform::TreeNode* node = id != 0 ? m_ctx.tree.find(editing::nodekey(id)) : nullptr) {
        chosen.choose(node, TreeNavigator::nodeKind(node), row);
        return node;
    }
    m_actions.setrowkind(row);
    chosen.currentrow = row;
    return nullptr;
}

void GridCellCycle::fg3_DblClick()
{
    EditorState& s = m_ctx.state;
    platform::GridModel& grid = m_ctx.grid;
    // The row comes from the chosen node, not from the surface's cursor.
    int r = s.selection.chosen.currentnode ? m_nav.getgridrow(s.selection.chosen.currentnode->key()) : 0;
    if (r < 2)
        return;
    while (r >= 1 && !grid.text(r, ColCode).isEmpty())
        --r;
    if (!s.layout.spansubfields || r + 1 >= grid.rows())
        return;
    // The first subfield row decides for all of them: with a field at row 4 and subfields at 5 to
    // 7, a height of 0 at row 5 gives all three -1, any other height gives them 0.
    const bool show = grid.rowHeight(r + 1) == 0;
    for (int row = r + 1; row < grid.rows() && !grid.text(row, ColCode).isEmpty(); ++row)
        grid.setRowHeight(row, show ? -1 : 0);
}

void GridCellCycle::fg3_MouseMove()
{
    const platform::GridModel& grid = m_ctx.grid;
    const int r = m_surface.row();
    QString tip;
    // Goes by the cursor's row, not the one under the mouse, and only for a $a directly below its
    // 920 row. In other cases the empty tip replaces an earlier one.
    if (m_tip && m_ctx.state.selection.chosen.rowkind == RowKind::Subfield && r >= 2
        && grid.text(r, ColCode) == QLatin1String("|a") && grid.text(r - 1, ColTag) == QLatin1String("920"))
        tip = m_tip->libraryname(grid.text(r, m_surface.col()));
    m_surface.setToolTip(tip);
}

} // namespace editor
