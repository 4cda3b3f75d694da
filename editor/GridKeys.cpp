/*
 * Decides what a keystroke does on the record grid, with one entry for the closed grid and one for
 * an open cell editor. Both offer the key to the bound commands first, and both return true when
 * the key is used up and false when it goes on to the grid or editor. In an open editor a moving
 * key commits first and moves only if the commit was accepted; a typing key passes its column's
 * checks and then marks the cell changed before the editor sees it. Marks, entry text and cursor
 * are shared with GridCellCycle, which also commits moves made on the closed grid.
 */
#include "editor/GridKeys.h"
#include "editing/FieldSettings.h"

#include "editor/EditActions.h"
#include "editor/EditEngine.h"
#include "editor/EditorTexts.h"
#include "shell/FieldDefinitions.h"
#include "shell/SinkMessages.h"
#include "editing/KeyBindings.h"
#include "editing/NodeKey.h"
#include "editor/GridCellCycle.h"
#include "editor/GridSurface.h"
#include "editor/LeaderText.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

#include <QHash>

#include <algorithm>

namespace editor {

namespace {

// Keys that pass the grid without an open editor: Enter, Esc, page and home
// keys, Insert, Help, function keys.
bool passesClosedGrid(int code)
{
    // Tab and the arrows (9, 37 to 40) are absent because cursortarget answers them earlier.
    // Backspace, space and Delete (8, 32, 46) are absent too, so the closed grid refuses them
    // outside a filled code cell.
    return inRanges(code, {{0, 7}, {10, 31}, {33, 36}, {41, 45}, {47, 47}, {112, 128}});
}

} // namespace

QString gridshortcut(int code, bool inEditor)
{
    return editing::boundCommand(editing::cataloguingKeys(), code, shiftmask::Ctrl,
                                 inEditor ? editing::KeyPlace::CellEditor : editing::KeyPlace::Grid);
}

bool cursortarget(int code, int row, int col, int rows, int cols, int& newRow, int& newCol)
{
    // The target starts as the present cell, and true means "a moving key", not "the cursor
    // moves": at the grid's edge the caller gets true with an unchanged target.
    newRow = row;
    newCol = col;
    switch (code) {
    case vk::Tab:
        // With 6 columns and 10 rows, Tab goes from row 4, column 5 to row 5, column 1, and stays
        // put at row 9, column 5.
        if (col + 1 < cols)
            newCol = col + 1;
        else if (row + 1 < rows)
            newRow = row + 1, newCol = 1;
        return true;
    case vk::Up:
        // Row 0 is not a target, nor is column 0 for Left: from row 1 Up stays where it is.
        if (row - 1 > 0)
            newRow = row - 1;
        return true;
    case vk::Down:
        if (row + 1 < rows)
            newRow = row + 1;
        return true;
    case vk::Left:
        if (col - 1 > 0)
            newCol = col - 1;
        return true;
    case vk::Right:
        if (col + 1 < cols)
            newCol = col + 1;
        return true;
    default: return false;
    }
}

TagKey tagcellkey(int code)
{
    // 48 to 57 and 96 to 105 are the digits of the main keys and the keypad. Ignored keys reach
    // the editor without marking the cell; refused ones, letters and Tab among them, are
    // swallowed.
    if (inRanges(code, {{48, 57},
                        {96, 105},
                        {vk::Back, vk::Back},
                        {vk::Delete, vk::Delete},
                        {vk::ProcessKey, vk::ProcessKey}}))
        return TagKey::Accepted;
    if (code == vk::Left || code == vk::Right || code == vk::Insert)
        return TagKey::Ignored;
    return TagKey::Refused;
}

bool navigationkey(int code)
{
    // Unlike the closed grid's ranges these include Tab and the arrows. Backspace (8), space (32)
    // and Delete (46) stay out because they change the text and must mark the cell.
    return inRanges(code, {{0, 7}, {9, 31}, {33, 45}, {47, 47}, {112, 128}});
}

GridKeys::GridKeys(EditorContext& context, EditActions& actions, GridSurface& surface, GridCellCycle& cycle)
    : m_ctx(context),
      m_actions(actions),
      m_surface(surface),
      m_cycle(cycle),
      m_nav(context),
      m_views(context, actions)
{
}

bool GridKeys::noSubfields(const QString& tag) const
{
    return editing::definedwithoutsubfields(m_ctx.settings, m_ctx.state.marcformat, tag);
}

// ---- No open editor ---------------------------------------------------------

bool GridKeys::fg3_KeyDown(const KeyStroke& key)
{
    EditorState& s = m_ctx.state;
    // The command ran: the key goes no further (the window would run it again).
    if (ranCommand(key, editing::KeyPlace::Grid))
        return true;
    // Outside full-screen editing the grid takes no keys beyond the commands, so the key is used
    // up here.
    if (!s.layout.fullscreen)
        return true;
    if (key.altOnly() && key.code == vk::KeyC) {
        if (s.selection.chosen.rowkind == RowKind::Field)
            m_cycle.fg3_DblClick();
        return true;
    }
    platform::GridModel& grid = m_ctx.grid;
    const int row = m_surface.row();
    const int col = m_surface.col();
    int toRow = row;
    int toCol = col;
    if (!key.altOnly() && cursortarget(key.code, row, col, grid.rows(), grid.cols(), toRow, toCol)) {
        if (row != 0) {
            // Has to come before the commit below, which goes by the mark: a code cell marked by a
            // key but not altered would be committed for nothing.
            dropUntypedMark(row, col);
            // A move by keys is made by code, which the grid does not ask about: the
            // cell left is committed here as a mouse move commits it, or typing
            // shown in it would never reach the record.
            if ((toRow != row || toCol != col) && m_cycle.fg3_BeforeRowColChange(row, col, toRow, toCol))
                return true;
            m_surface.setCurrentCell(toRow, toCol);
            if (platform::TreeNode* node = m_cycle.chooseRow(toRow))
                m_surface.selectTreeNode(node);
            // The cursor in the state is set after the surface has moved and the row is chosen, so
            // the commit above still found the old cell there.
            s.selection.chosen.cursorrow = toRow;
            s.selection.chosen.cursorcol = toCol;
            m_views.applycolumnlayout();
        }
        return true;
    }
    if (col == ColCode && !grid.text(row, col).isEmpty()) {
        // A closed code cell reached by keys alone may not have been entered: what it
        // shows now is what a refused code goes back to.
        if (m_cycle.mark(row, col) != 1) {
            s.selection.chosen.cursorrow = row;
            s.selection.chosen.cursorcol = col;
            s.pending.cellentrytext = grid.text(row, col);
        }
        // A key on a filled code cell may change it, so the cell is marked in advance and the key
        // passed on. If the text stays the same, dropUntypedMark takes the mark back at the next
        // move.
        m_cycle.setMark(row, col, 1);
        s.pending.celldirty = 1;
        return false;
    }
    return !passesClosedGrid(key.code);
}

void GridKeys::dropUntypedMark(int row, int col)
{
    // A code cell marked by a key but left unchanged has nothing to commit: its mark
    // must not follow the cursor to the next cell.
    EditorState& s = m_ctx.state;
    // The entry text belongs to the remembered cursor cell, so the comparison counts only there. A
    // cell entered as "|a" and still showing "|a" loses its mark; one now showing "|b" keeps it
    // and is committed.
    if (m_cycle.mark(row, col) == 1 && s.selection.chosen.cursorrow == row && s.selection.chosen.cursorcol == col
        && m_ctx.grid.text(row, col) == s.pending.cellentrytext) {
        m_cycle.setMark(row, col, 0);
        s.pending.celldirty = 0;
    }
}

// ---- The open editor --------------------------------------------------------

bool GridKeys::fg3_KeyDownEdit(const KeyStroke& key)
{
    // Kept before anything handles the key, so that restore can undo what a refused commit did to
    // flag and mark.
    m_keptDirty = m_ctx.state.pending.celldirty;
    m_keptMark = m_cycle.mark(m_surface.row(), m_surface.col());
    if (ranCommand(key, editing::KeyPlace::CellEditor))
        return true;
    // Any other shift state, including Ctrl and Alt together, is handled as a plain key.
    if (key.ctrlOnly())
        return editCtrl(key);
    if (key.altOnly())
        return editAlt(key);
    return editPlain(key);
}

void GridKeys::restore()
{
    m_views.applycolumnlayout();
    // The mark goes to the cell now under the surface's cursor, so the cursor must still be where
    // it was when the key came in.
    m_cycle.setMark(m_surface.row(), m_surface.col(), m_keptMark);
    m_ctx.state.pending.celldirty = m_keptDirty;
}

bool GridKeys::commit()
{
    m_surface.prepareEngine();
    // Read before the commit, which can change the state's cursor.
    const bool tag = m_ctx.state.selection.chosen.cursorcol == ColTag;
    bool second = true;
    if (m_actions.commitgridrow(false, second)) {
        // The cursor follows the field before the editor is refreshed, because showCellInEditor
        // acts only if the surface and the state agree on the cell.
        if (tag)
            followField();
        showCellInEditor();
        return true;
    }
    restore();
    return false;
}

void GridKeys::showCellInEditor()
{
    // A commit can give the cell its stored text back (a code cleared in its editor
    // stays): an editor still open on that cell shows it, or leaving the cell would
    // write the editor's text over what the record holds. The commit also ended the
    // cell's edit: the cell is entered again, so that what is typed on in the open
    // editor is tracked and reaches the record through the next commit.
    const EditorState& s = m_ctx.state;
    const int row = m_surface.row();
    const int col = m_surface.col();
    if (!m_surface.editorOpen() || row != s.selection.chosen.cursorrow || col != s.selection.chosen.cursorcol)
        return;
    const QString shown = m_ctx.grid.text(row, col);
    if (m_surface.editorText() != shown)
        m_surface.setEditorText(shown);
    if (!s.pending.incell)
        m_cycle.fg3_EnterCell();
}

void GridKeys::followField()
{
    // A committed tag puts its field where the record keeps that tag: the cursor goes
    // with the field, so that the next key edits it and not the row now in its place.
    EditorState& s = m_ctx.state;
    if (!s.selection.chosen.currentnode)
        return;
    const int row = m_nav.getgridrow(s.selection.chosen.currentnode->key());
    // A row below 2 is no place for the cursor, and an unchanged row needs no move. If a new tag
    // takes the field from row 4 to row 9, surface and state both go to 9 and the column stays.
    if (row < 2 || row == m_surface.row())
        return;
    m_surface.setCurrentCell(row, m_surface.col());
    s.selection.chosen.cursorrow = row;
    s.selection.chosen.currentrow = row;
}

bool GridKeys::ranCommand(const KeyStroke& key, editing::KeyPlace place)
{
    const QString command = editing::boundCommand(editing::cataloguingKeys(), key.code, key.shift, place);
    if (command.isEmpty())
        return false;
    // The key counts as used whatever the command does, since no result is asked for.
    m_surface.runCommand(command);
    return true;
}

bool GridKeys::editCtrl(const KeyStroke& key)
{
    // Text keys with Ctrl go through editPlain and so meet the same checks and marking as typing;
    // a dropped key is swallowed without effect.
    switch (editing::ctrlTextKey(key.code)) {
    case editing::CtrlTextKey::Passes: return false;
    case editing::CtrlTextKey::Edits:
    case editing::CtrlTextKey::Alone: return editPlain(key);
    case editing::CtrlTextKey::Dropped: break;
    }
    return true;
}

bool GridKeys::columnMove(int col)
{
    // A refused commit also uses up the key, so the editor does not act on it and the cursor stays
    // in the refused cell.
    if (!commit())
        return true;
    // The row is read after the commit, because a committed tag may have moved the cursor with its
    // field.
    m_surface.setCurrentCell(m_surface.row(), col);
    m_ctx.state.selection.chosen.cursorcol = col;
    m_views.applycolumnlayout();
    return true;
}

bool GridKeys::editAlt(const KeyStroke& key)
{
    EditorState& s = m_ctx.state;
    switch (key.code) {
    case vk::KeyC:
        if (s.selection.chosen.rowkind == RowKind::Field)
            m_cycle.fg3_DblClick();
        return true;
    case vk::Up:
    case vk::Down: {
        const bool up = key.code == vk::Up;
        const int target = rowIndex(s.selection.chosen.cursorrow, up,
                                    s.selection.chosen.rowkind == RowKind::Field);
        // Without a row to go to, target is 0 and the cell is not committed at all.
        if (target > 0 && commit()) {
            m_surface.setCurrentCell(target, s.selection.chosen.rowkind == RowKind::Field ? m_surface.col()
                                                                                          : int(ColContent));
            m_surface.clickRow(target);
        }
        m_views.applycolumnlayout();
        return true;
    }
    case vk::Left:
        if (s.selection.chosen.cursorcol == ColIndicators)
            return columnMove(ColTag);
        if (s.selection.chosen.cursorcol == ColContent) {
            // Left from the content goes to the code in a subfield row and to the indicators in a
            // field row, or straight to the tag if the field is defined without subfields.
            const int col = s.selection.chosen.rowkind == RowKind::Subfield ? int(ColCode)
                            : noSubfields(m_ctx.grid.text(s.selection.chosen.cursorrow, ColTag))
                                ? int(ColTag)
                                : int(ColIndicators);
            return columnMove(col);
        }
        return true;
    case vk::Right:
        if (s.selection.chosen.cursorcol == ColTag) {
            // The tag is taken from the editor because it is not committed yet and the cell may
            // still show the old one. Text that is not a number goes to the indicators.
            const QString text = m_surface.editorText().trimmed();
            bool numeric = false;
            text.toInt(&numeric);
            return columnMove(numeric && noSubfields(text) ? int(ColContent) : int(ColIndicators));
        }
        if (s.selection.chosen.cursorcol == ColIndicators || s.selection.chosen.cursorcol == ColCode)
            return columnMove(ColContent);
        return true;
    // The Alt key pressed by itself is passed on.
    case vk::Menu: return false;
    default: return true;
    }
}

// The next row up or down from row: any row (1 up to the last), or only field rows.
int GridKeys::rowIndex(int row, bool up, bool fieldRowsOnly) const
{
    const platform::GridModel& grid = m_ctx.grid;
    const int step = up ? -1 : 1;
    // With field rows 2, 5 and 9 and subfields between them, going down by fields from 5 gives 9,
    // while going down by any row gives 6. Running off the grid gives 0.
    for (int r = row + step; r >= 1 && r < grid.rows(); r += step) {
        if (!fieldRowsOnly)
            return r;
        if (!grid.text(r, ColTag).isEmpty() && grid.text(r, ColCode).isEmpty())
            return r;
    }
    return 0;
}

bool GridKeys::verticalMove(bool up, bool byField)
{
    EditorState& s = m_ctx.state;
    if (!commit())
        return true;
    // Looked up after the commit, since followField may have changed cursorrow; the neighbour is
    // that of the field's new place.
    const int target = rowIndex(s.selection.chosen.cursorrow, up, byField);
    if (target > 0) {
        // A move between fields keeps the column; a move that takes any row lands in the content.
        m_surface.setCurrentCell(target, byField ? m_surface.col() : int(ColContent));
        m_surface.clickRow(target);
    }
    m_views.applycolumnlayout();
    return true;
}

bool GridKeys::editPlain(const KeyStroke& key)
{
    EditorState& s = m_ctx.state;
    // While a new field waits for its row, Up, Down and Tab do not commit and move. They go to
    // typing(), where the tag cell refuses them; Enter still commits.
    const bool addedField = s.pending.add.waitsForField();
    if (!addedField) {
        switch (key.code) {
        case vk::Up: return verticalMove(true, s.selection.chosen.rowkind == RowKind::Field);
        case vk::Down: return verticalMove(false, s.selection.chosen.rowkind == RowKind::Field);
        case vk::Tab: {
            if (!commit())
                return true;
            // In a field row Tab runs from tag to indicators to content and back to the tag; in a
            // subfield row it goes from the content to the code.
            static const QHash<int, int> next = {{ColTag, ColIndicators}, {ColIndicators, ColContent}};
            int col = next.value(s.selection.chosen.cursorcol, s.selection.chosen.cursorcol);
            if (s.selection.chosen.cursorcol == ColContent)
                col = s.selection.chosen.rowkind == RowKind::Subfield ? int(ColCode) : int(ColTag);
            m_surface.setCurrentCell(m_surface.row(), col);
            s.selection.chosen.cursorcol = col;
            m_views.applycolumnlayout();
            return true;
        }
        case vk::Delete:
            if (s.selection.chosen.cursorcol == ColContent) {
                static const QStringList locked = {QStringLiteral("001"), QStringLiteral("005"),
                                                   QStringLiteral("998"), QStringLiteral("999")};
                const QString tag = m_cycle.currentFieldTag();
                // Both tags are tested because a subfield row's own tag cell is empty and its
                // field is known only through the chosen node. Of a 099 field only the $a is
                // locked at subfield level.
                if (locked.contains(m_ctx.grid.text(s.selection.chosen.cursorrow, ColTag)) || locked.contains(tag)
                    || (s.selection.chosen.rowkind == RowKind::Subfield && tag == QLatin1String("099")
                        && m_ctx.grid.text(s.selection.chosen.cursorrow, ColCode) == QLatin1String("|a")))
                    return true;
            }
            break;
        default: break;
        }
    }
    if (key.code == vk::Return)
        return enter();
    return typing(key);
}

bool GridKeys::enter()
{
    EditorState& s = m_ctx.state;
    // Read before the commit, which may put other text into the editor or move the cursor; it
    // decides below whether indicators follow.
    const QString typedTag = m_surface.editorText().trimmed();
    // An editor Enter leaves open (on the last row, or in a cell with nowhere to go)
    // shows what the commit made of its text, as a move's commit leaves it.
    if (!commit()) {
        m_surface.reopenEditor();
        return true;
    }
    const platform::GridModel& grid = m_ctx.grid;
    int next = 0;
    switch (s.selection.chosen.cursorcol) {
    // A tag defined without subfields skips the indicators, as Alt+Right does.
    case ColTag: next = noSubfields(typedTag) ? int(ColContent) : int(ColIndicators); break;
    case ColIndicators:
        if (s.selection.chosen.rowkind == RowKind::Field
            && !grid.text(s.selection.chosen.cursorrow, ColTag).isEmpty())
            next = ColContent;
        break;
    case ColCode:
        if (s.selection.chosen.rowkind == RowKind::Subfield)
            next = ColContent;
        break;
    case ColContent: {
        // Entering the next cell moves cursorrow: the target is taken first.
        const int target = s.selection.chosen.cursorrow + 1;
        // On the last row there is no next row: the commit stands and the cursor stays.
        if (target < grid.rows()) {
            m_surface.setCurrentCell(target, ColContent);
            m_surface.clickRow(target);
            m_views.applycolumnlayout();
        }
        return true;
    }
    default: break;
    }
    // 0 stands for no cell to go to, as with a code cell outside a subfield row; Enter is then
    // left to the editor.
    if (next == 0)
        return false;
    m_surface.setCurrentCell(m_surface.row(), next);
    s.selection.chosen.cursorcol = next;
    m_views.applycolumnlayout();
    return true;
}

void GridKeys::markChanged()
{
    // Mark and flag are set together, as the tests for a waiting change ask for both.
    // fg3_ChangeEdit can take them back once the text is known.
    m_cycle.setMark(m_surface.row(), m_surface.col(), 1);
    m_ctx.state.pending.celldirty = 1;
}

bool GridKeys::typing(const KeyStroke& key)
{
    EditorState& s = m_ctx.state;
    switch (s.selection.chosen.cursorcol) {
    case ColTag: return typingTag(key);
    case ColIndicators:
        // Keys that only move within the text pass before the check, so they bring no message and
        // no mark.
        if (navigationkey(key.code))
            return false;
        // Indicators can be typed only if the tree has a field node for the row's tag.
        if (!m_nav.getfieldnode(m_ctx.grid.text(s.selection.chosen.cursorrow, ColTag), nullptr)) {
            shell::tell(m_ctx.messages, editorString(texts::kNotAllowed));
            return true;
        }
        markChanged();
        return false;
    case ColContent: return typingContent(key);
    // A code cell has no checks of its own here; the key goes to its editor.
    default: return false;
    }
}

bool GridKeys::typingTag(const KeyStroke& key)
{
    EditorState& s = m_ctx.state;
    switch (tagcellkey(key.code)) {
    case TagKey::Refused: return true;
    case TagKey::Ignored: return false;
    case TagKey::Accepted: break;
    }
    // Text without a key of its own (the input method's, a character of another
    // layout) is accepted as the digits it types, never as letters.
    if (key.code == vk::ProcessKey
        && std::any_of(key.text.cbegin(), key.text.cend(), [](QChar c) { return !c.isDigit(); }))
        return true;
    // The tag of a new row has no field node to be looked up by, so the check below is left out
    // for it.
    if (s.pending.add.waits) {
        markChanged();
        return false;
    }
    const QString text = m_surface.editorText();
    if (!m_nav.getfieldnode(text, nullptr)) {
        m_surface.setEditorText(m_ctx.grid.text(s.selection.chosen.cursorrow, ColTag));
        shell::tell(m_ctx.messages, editorString(texts::kNotAllowed));
        return true;
    }
    m_ctx.grid.setText(s.selection.chosen.cursorrow, ColTag, text);
    markChanged();
    return false;
}

bool GridKeys::typingContent(const KeyStroke& key)
{
    EditorState& s = m_ctx.state;
    const platform::GridModel& grid = m_ctx.grid;
    // A subfield row is looked up by its code and a field row by its tag. This comes before the
    // test for navigation keys, so without a node those are refused too.
    const QString rowKey = s.selection.chosen.rowkind == RowKind::Subfield
                               ? grid.text(s.selection.chosen.cursorrow, ColCode)
                               : grid.text(s.selection.chosen.cursorrow, ColTag);
    if (!m_nav.getfieldnode(rowKey, nullptr)) {
        shell::tell(m_ctx.messages, editorString(texts::kNotAllowed));
        return true;
    }
    if (navigationkey(key.code))
        return false;
    const QString tag = grid.text(s.selection.chosen.cursorrow, ColTag);
    // Field 000 is checked by the character typed, and a refused one brings its own message
    // instead of the general one.
    if (s.selection.chosen.rowkind == RowKind::Field && tag == QLatin1String("000") && !leaderaccepts(key.text)) {
        shell::tell(m_ctx.messages, leaderrefusal());
        return true;
    }
    // Content of a field with subfields is accepted only once its indicators pass. The cell shows
    // blanks as "_", so "1_" is checked as "1 "; an EditActions that is not an EditEngine skips
    // this check.
    if (s.selection.chosen.rowkind == RowKind::Field && !noSubfields(tag)) {
        if (auto* engine = dynamic_cast<EditEngine*>(&m_actions)) {
            const QString indicators = QString(grid.text(s.selection.chosen.cursorrow, ColIndicators))
                                           .replace(QLatin1Char('_'), QLatin1Char(' '));
            if (!engine->checkindicator(tag, indicators, true))
                return true;
        }
    }
    // Set only after the refusals above, so a refused key leaves the cell unmarked.
    markChanged();
    noteAuthorityLookup();
    return false;
}

void GridKeys::noteAuthorityLookup()
{
    EditorState& s = m_ctx.state;
    const QString tag = m_cycle.currentFieldTag();
    const QString name = shell::readDefinition(m_ctx.settings, s.marcformat, tag,
                                               QStringLiteral("authority_name"));
    const QString title = shell::readDefinition(m_ctx.settings, s.marcformat, tag,
                                                QStringLiteral("authority_title"));
    // A field with neither definition leaves the earlier authority details as they were.
    if (name.isEmpty() && title.isEmpty())
        return;
    // A name definition wins when both are present: the kind is 1 with a name and 2 with a title
    // alone.
    s.authority.authoritykind = name.isEmpty() ? 2 : 1;
    // The field's node is wanted, so a subfield gives its parent; with no node chosen, null is
    // stored.
    s.authority.authoritynode = s.selection.chosen.rowkind == RowKind::Subfield && s.selection.chosen.currentnode
                                    ? s.selection.chosen.currentnode->parent()
                                    : s.selection.chosen.currentnode;
    s.authority.authorityoccurrence = m_nav.getfieldorder(tag);
    s.authority.authoritytag = tag;
}

} // namespace editor
