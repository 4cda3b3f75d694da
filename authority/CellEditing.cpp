#include "authority/CellEditing.h"
#include "authority/AuthorityTexts.h"
#include "authority/ContentCommit.h"
#include "editing/FieldOrder.h"
#include "editing/KeyBindings.h"
#include "editing/MemberCodes.h"

#include "authority/EntryChecks.h"
#include "authority/TemplateRows.h"
#include "editor/EditorTexts.h"
#include "shell/FieldDefinitions.h"
#include "editing/ControlField.h"
#include "editing/WaitingRow.h"
#include "editor/KeyTable.h"
#include "shell/SinkMessages.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellHelpers.h"


#include <algorithm>

using editor::KeyStroke;
namespace vk = editor::vk;
using platform::TreeNode;

namespace authority {

namespace {

// Keys that change no text go to the editor without marking it.
bool passesThrough(int code)
{
    return code < vk::Back || (code >= vk::Tab && code <= 31) || (code >= vk::Prior && code <= vk::Insert)
           || code == vk::Help || (code >= vk::F1 && code <= 128);
}

// A key used up, or one that has no effect here.
CellAnswer swallowedKey()
{
    CellAnswer answer;
    answer.swallow = true;
    return answer;
}

bool typesDigits(const KeyStroke& key)
{
    if (key.text.isEmpty())
        return false;
    return std::all_of(key.text.cbegin(), key.text.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

// ---- Rows ---------------------------------------------------------------

// Permission and movement go by the item a row stands for, never by its cells:
// a cell an earlier path left stale steers no edit.

bool CellEditing::fieldRow(int row) const
{
    return m_views.rowKind(row) == RowKind::Field;
}

bool CellEditing::plainFieldRow(const RowItem& item)
{
    return item.kind == RowKind::Field && !editing::takesindicators(item.tag);
}

void CellEditing::makeCurrent(int row)
{
    // What a commit writes and what syncrecord reads is the edited row's node.
    if (TreeNode* node = m_views.nodeofrow(row)) {
        AuthorityState& s = m_ctx.state;
        s.chosen.choose(node, editing::nodekind(node), row);
    }
}

CellAnswer CellEditing::placeAt(int row, int column, int select) const
{
    CellAnswer answer = swallowedKey();
    answer.select = select;
    answer.placeRow = row;
    answer.placeColumn = column;
    return answer;
}

void CellEditing::dropPendingFieldRow()
{
    AuthorityState& s = m_ctx.state;
    if (!s.add.waitsForField())
        return;
    s.add.clear();
    m_views.removependingrow();
}

void CellEditing::dropPendingSubfieldRow()
{
    AuthorityState& s = m_ctx.state;
    if (!s.add.waitsForSubfield())
        return;
    s.add.clear();
    m_views.removependingrow();
}

void CellEditing::dropPendingRow()
{
    dropPendingFieldRow();
    dropPendingSubfieldRow();
}

// ---- Placing the editor -------------------------------------------------

Placement CellEditing::placeeditor(int contentWidth, int captionWidth)
{
    AuthorityState& s = m_ctx.state;
    platform::GridModel& grid = m_ctx.grid;
    if (s.chosen.cursorrow > grid.rows() - 1)
        s.chosen.cursorrow = grid.rows() - 1;
    Placement placement;
    if (s.chosen.cursorrow < 1)
        return placement;
    const int row = s.chosen.cursorrow;
    m_views.fitrow(row, contentWidth, captionWidth);
    const RowItem item = m_views.rowitem(row);
    // The tag and indicator editors open with a field's own; on any other row (the
    // waiting row too: it holds nothing yet) they open empty.
    const bool fieldItem = item.kind == RowKind::Field;
    switch (s.chosen.cursorcol) {
    case ColIndicator:
        // The leader and the control fields hold no indicators: there is nothing to type.
        if (plainFieldRow(item))
            break;
        [[fallthrough]];
    case ColTag:
        if (s.chosen.rowkind == RowKind::Field || (s.chosen.rowkind == RowKind::Record && s.add.waits))
            placement = {Placement::Editor::Text, s.chosen.cursorcol, s.chosen.cursorcol == ColTag ? 3 : 2,
                         !fieldItem                     ? QString()
                         : s.chosen.cursorcol == ColTag ? item.tag
                                                        : item.indicators};
        break;
    case ColCode:
        if (s.chosen.rowkind == RowKind::Subfield || (s.chosen.rowkind == RowKind::Field && s.add.waits))
            placement = {Placement::Editor::Codes, ColCode, 0, QString()};
        break;
    case ColContent: placement = {Placement::Editor::Text, ColContent, 0, item.content}; break;
    default: break;
    }
    return placement;
}

// ---- The text editor's keys ---------------------------------------------

CellAnswer CellEditing::keydown(const KeyStroke& key)
{
    const AuthorityState& s = m_ctx.state;
    CellAnswer swallowed = swallowedKey();
    // The editor's own rows of the window's key table: Ctrl+S saves here, Ctrl+Z adds a subfield.
    swallowed.command = editing::boundCommand(editing::authorityKeys(), key.code, key.shift,
                                              editing::KeyPlace::CellEditor);
    if (!swallowed.command.isEmpty())
        return swallowed;
    if (key.ctrlOnly()) {
        switch (editing::ctrlTextKey(key.code)) {
        case editing::CtrlTextKey::Passes: return {};
        case editing::CtrlTextKey::Edits:
        case editing::CtrlTextKey::Alone: return typing(key);
        case editing::CtrlTextKey::Dropped: break;
        }
        return swallowed;
    }
    // A row waiting for its tag is left or committed, never moved away from.
    const bool pendingRow = s.add.waitsForField() && s.chosen.cursorrow == s.add.row;
    if (key.altOnly() && m_mark != Mark::Changed) {
        if (pendingRow)
            return swallowed;
        switch (key.code) {
        case vk::Up:
        case vk::Down: return move(key.code == vk::Up ? -1 : 1, fieldRow(s.chosen.cursorrow));
        case vk::Left:
        case vk::Right: return sideways(key.code == vk::Left ? -1 : 1);
        default: return swallowed;
        }
    }
    if (m_mark != Mark::Changed && (key.code == vk::Up || key.code == vk::Down || key.code == vk::Tab))
        return pendingRow ? swallowed : key.code == vk::Tab ? tab() : move(key.code == vk::Up ? -1 : 1, false);
    if (key.code == vk::Return)
        return enter();
    // A cell never holds a tab character.
    if (key.code == vk::Tab)
        return swallowed;
    return typing(key);
}

CellAnswer CellEditing::move(int direction, bool fieldRowsOnly)
{
    const AuthorityState& s = m_ctx.state;
    const platform::GridModel& grid = m_ctx.grid;
    if (fieldRowsOnly) {
        for (int r = s.chosen.cursorrow + direction; r >= 1 && r <= grid.rows() - 1; r += direction) {
            if (fieldRow(r))
                return placeAt(r, s.chosen.cursorcol, r);
        }
        return placeAt(s.chosen.cursorrow, s.chosen.cursorcol);
    }
    const int r = s.chosen.cursorrow + direction;
    if (r < 1 || r > grid.rows() - 1) {
        return swallowedKey();
    }
    return placeAt(r, ColContent, r);
}

CellAnswer CellEditing::sideways(int direction)
{
    const AuthorityState& s = m_ctx.state;
    int to = 0;
    const RowItem item = m_views.rowitem(s.chosen.cursorrow);
    if (item.kind == RowKind::Field) {
        const int middle = plainFieldRow(item) ? 0 : ColIndicator;
        if (direction < 0)
            to = s.chosen.cursorcol == ColIndicator ? ColTag
                 : s.chosen.cursorcol == ColContent ? (middle ? middle : ColTag)
                                                    : 0;
        else
            to = s.chosen.cursorcol == ColTag         ? (middle ? middle : ColContent)
                 : s.chosen.cursorcol == ColIndicator ? ColContent
                                                      : 0;
    } else if (item.kind == RowKind::Subfield) {
        if (direction < 0 && s.chosen.cursorcol == ColContent)
            to = ColCode;
        else if (direction > 0 && s.chosen.cursorcol == ColCode)
            to = ColContent;
    }
    if (to == 0) {
        return swallowedKey();
    }
    return placeAt(s.chosen.cursorrow, to);
}

CellAnswer CellEditing::tab()
{
    const AuthorityState& s = m_ctx.state;
    const RowItem item = m_views.rowitem(s.chosen.cursorrow);
    if (item.kind == RowKind::Field) {
        const int afterTag = plainFieldRow(item) ? ColContent : ColIndicator;
        const int to = s.chosen.cursorcol == ColTag         ? afterTag
                       : s.chosen.cursorcol == ColIndicator ? ColContent
                                                            : ColTag;
        return placeAt(s.chosen.cursorrow, to);
    }
    if (item.kind == RowKind::Subfield)
        return placeAt(s.chosen.cursorrow, s.chosen.cursorcol == ColContent ? ColCode : s.chosen.cursorcol);
    return swallowedKey();
}

CellAnswer CellEditing::enter()
{
    AuthorityState& s = m_ctx.state;
    CellAnswer swallowed = swallowedKey();
    switch (s.chosen.cursorcol) {
    case ColContent: {
        if (m_mark == Mark::Idle)
            return swallowed;
        if (m_mark == Mark::Changed) {
            const Commit done = commitcontent();
            if (done == Commit::Refused || done == Commit::NoRow) {
                swallowed.refocus = done == Commit::Refused;
                return swallowed;
            }
            // The emptied field's rows went: the field after it is at the edited row now.
            if (done == Commit::Emptied && s.chosen.cursorrow > 1)
                return placeAt(s.chosen.cursorrow, ColContent, s.chosen.cursorrow);
            if (done == Commit::Emptied) {
                swallowed.hide = true;
                swallowed.select = s.chosen.cursorrow; // the record row: no content to edit there
                return swallowed;
            }
        }
        const int next = s.chosen.cursorrow + 1;
        return next <= m_ctx.grid.rows() - 1 ? placeAt(next, ColContent, next) : swallowed;
    }
    case ColIndicator:
        if (!fieldRow(s.chosen.cursorrow))
            return swallowed;
        if (m_mark == Mark::Changed && !commitindicators()) {
            swallowed.refocus = true;
            return swallowed;
        }
        return placeAt(s.chosen.cursorrow, ColContent);
    case ColTag: {
        const QString typed = s.typed.celleditor;
        // A tag as shown is no retag (the repeat rule would refuse the field's own tag).
        if (m_mark != Mark::Changed && !s.add.waitsForField())
            return placeAt(s.chosen.cursorrow, m_views.nosubfieldflag(typed) ? ColContent : ColIndicator,
                           s.chosen.cursorrow);
        const FieldEditing::Commit done = committag();
        if (done == FieldEditing::Commit::Refused || done == FieldEditing::Commit::NoPlace) {
            swallowed.refocus = done == FieldEditing::Commit::Refused;
            return swallowed;
        }
        return placeAt(s.chosen.currentrow, m_views.nosubfieldflag(typed) ? ColContent : ColIndicator,
                       s.chosen.currentrow);
    }
    default: return swallowed;
    }
}

CellAnswer CellEditing::typing(const KeyStroke& key)
{
    AuthorityState& s = m_ctx.state;
    const int row = s.chosen.cursorrow;
    const RowItem item = m_views.rowitem(row);
    // The right to change is asked of a field row's tag; a subfield row and the
    // waiting row (nothing of the record yet) ask it of none.
    const QString rowTag = item.kind == RowKind::Field ? item.tag : QString();
    const bool through = passesThrough(key.code);
    // A field the window may not change: "无权修改", and the key is used up.
    const auto mayChange = [this](const QString& tag) {
        if (m_views.canmodify(tag, nullptr))
            return true;
        shell::tell(m_ctx.messages, editor::editorString(texts::kNotAllowed));
        return false;
    };
    bool allowed = false;
    switch (s.chosen.cursorcol) {
    case ColContent:
        if (!mayChange(rowTag))
            return swallowedKey();
        if (through)
            return {};
        if (item.kind != RowKind::Field || m_views.nosubfieldflag(rowTag))
            allowed = true;
        else if (!s.templatemode)
            // A field's indicators must be right before its content is typed.
            allowed = checkindicator(m_ctx, QStringLiteral("indicator"), rowTag, item.indicators);
        break;
    case ColIndicator:
        if (through)
            return {};
        if (!mayChange(rowTag))
            return swallowedKey();
        allowed = true;
        break;
    case ColTag:
        // Digits only; a field the window may not change keeps its tag as well.
        if (key.code == vk::Back || key.code == vk::Delete || typesDigits(key)) {
            if (!mayChange(typesDigits(key) ? rowTag : s.typed.celleditor))
                return swallowedKey();
            allowed = true;
        }
        break;
    default: return {};
    }
    if (allowed)
        m_mark = Mark::Changed;
    CellAnswer answer;
    answer.swallow = !allowed;
    return answer;
}

// ---- Commits --------------------------------------------------------------

CellEditing::Commit CellEditing::commitcontent()
{
    AuthorityState& s = m_ctx.state;
    switch (ContentCommit(m_ctx, m_views, m_sync, m_editing).commit(s.chosen.cursorrow, s.typed.celleditor)) {
    case ContentCommit::Result::Refused: return Commit::Refused;
    case ContentCommit::Result::NoRow: return Commit::NoRow;
    case ContentCommit::Result::NoTag: m_mark = Mark::Unchanged; return Commit::NoTag;
    case ContentCommit::Result::Emptied: m_mark = Mark::Unchanged; return Commit::Emptied;
    case ContentCommit::Result::Done: break;
    }
    // The editor goes on from the row as the record now holds it.
    s.typed.celleditor = m_views.shownContent(m_views.nodeofrow(s.chosen.cursorrow));
    m_mark = Mark::Unchanged;
    return Commit::Done;
}

bool CellEditing::commitindicators()
{
    AuthorityState& s = m_ctx.state;
    const int row = s.chosen.cursorrow;
    // The edited row's own tag, whatever the hidden tag box last showed.
    const QString tag = fieldtagofrow(m_ctx, row);
    const QString typed = s.typed.celleditor;
    if (!checkindicator(m_ctx, QStringLiteral("indicator"), tag, typed))
        return false;
    makeCurrent(row);
    if (m_ctx.state.templatemode) {
        settemplatepart(m_ctx, m_views, row, EntryPart::Second, typed);
    } else {
        // The row shows the indicators the record took; a field without them (the
        // leader, a control field) keeps what it holds.
        if (m_sync.syncrecord(EditAction::UpdateFlag, tag, RowKind::Field) == RecordSync::Result::Refused)
            return false;
        const FieldPtr held = m_sync.recordField(m_views.nodeofrow(row));
        if (!held)
            return false;
        m_ctx.grid.setText(row, ColIndicator, held->indicator());
    }
    m_views.setrowstatus(row, RowKind::Field, RowStatus::Updated);
    m_editing.setnodeimage(m_views.nodeofrow(row), RowKind::Field, RowStatus::Updated);
    m_mark = Mark::Unchanged;
    return true;
}

FieldEditing::Commit CellEditing::committag()
{
    // A retag is of the edited row's field; a row waiting for its tag has no node yet.
    makeCurrent(m_ctx.state.chosen.cursorrow);
    const FieldEditing::Commit done = m_editing.applytag();
    if (done != FieldEditing::Commit::Refused)
        m_mark = Mark::Unchanged;
    return done;
}

// ---- Leaving the text editor ----------------------------------------------

CellAnswer CellEditing::lostfocus()
{
    AuthorityState& s = m_ctx.state;
    CellAnswer answer;
    if (m_mark == Mark::Idle)
        return answer;
    answer.hide = true;
    if (m_mark == Mark::Unchanged) {
        dropPendingFieldRow();
        return answer;
    }
    const auto givenUp = [&](bool dropRow) {
        if (dropRow)
            dropPendingFieldRow();
        m_mark = Mark::Unchanged;
        answer.showRowAgain = true;
        return answer;
    };
    const auto kept = [&](bool done) {
        answer.hide = done;
        answer.refocus = !done;
        return answer;
    };
    switch (s.chosen.cursorcol) {
    case ColContent: {
        if (m_ctx.messages.show(editor::editorString(texts::kSaveContent), platform::Buttons::OkCancel,
                                platform::Icon::Question, QString())
            != platform::Answer::Ok)
            return givenUp(false);
        const Commit done = commitcontent();
        if (done == Commit::Emptied)
            answer.select = s.chosen.currentrow; // the field after the emptied one, or the record row
        return kept(done != Commit::Refused);
    }
    case ColIndicator:
        if (m_ctx.messages.show(editor::editorString(texts::kSaveIndicators), platform::Buttons::OkCancel,
                                platform::Icon::Question, QString())
            != platform::Answer::Ok)
            return givenUp(false);
        if (!fieldRow(s.chosen.cursorrow)) {
            m_mark = Mark::Unchanged;
            return answer;
        }
        return kept(commitindicators());
    case ColTag: {
        if (m_ctx.messages.show(editor::editorString(texts::kSaveField), platform::Buttons::OkCancel,
                                platform::Icon::Question, QString())
            != platform::Answer::Ok)
            return givenUp(true);
        const FieldEditing::Commit done = committag();
        if (done == FieldEditing::Commit::Added)
            answer.select = s.chosen.currentrow;
        return kept(done != FieldEditing::Commit::Refused);
    }
    default: m_mark = Mark::Unchanged; return answer;
    }
}

// ---- The code picker ------------------------------------------------------

std::optional<QStringList> CellEditing::pickeropened()
{
    const AuthorityState& s = m_ctx.state;
    m_pickerMark = Mark::Unchanged;
    // The codes of the row's field; a row waiting for its code offers those of the field it is added to.
    const QStringList codes = editing::membercodes(m_ctx.settings, s.marcformat,
                                                   m_views.rowitem(s.chosen.cursorrow).tag);
    if (codes.isEmpty()) {
        dropPendingSubfieldRow();
        shell::tell(m_ctx.messages, editor::editorString(texts::kNoSubfieldDefinition));
        return std::nullopt;
    }
    return codes;
}

CellAnswer CellEditing::pickerkey(const KeyStroke& key)
{
    const AuthorityState& s = m_ctx.state;
    CellAnswer swallowed = swallowedKey();
    // A row waiting for its code gets it with Enter or is given up by leaving.
    const bool pendingRow = s.add.waitsForSubfield();
    if (key.altOnly() && m_pickerMark != Mark::Changed) {
        if (key.code == vk::Up || key.code == vk::Down) {
            const int r = s.chosen.cursorrow + (key.code == vk::Up ? -1 : 1);
            if (pendingRow || r < 1 || r > m_ctx.grid.rows() - 1)
                return swallowed;
            return placeAt(r, ColContent, r);
        }
        if (key.code == vk::Right)
            return pendingRow || s.chosen.cursorcol + 1 != ColContent ? swallowed
                                                                      : placeAt(s.chosen.cursorrow, ColContent);
    }
    if (key.code == vk::Tab) {
        if (!pendingRow && s.chosen.rowkind == RowKind::Subfield && s.chosen.cursorcol + 1 == ColContent)
            return placeAt(s.chosen.cursorrow, ColContent);
        return swallowed;
    }
    return {};
}

CellAnswer CellEditing::pickerenter(const QString& code)
{
    AuthorityState& s = m_ctx.state;
    // The subfield's own code again is no recode (the repeat rule would refuse it).
    const bool same = !s.add.waits && code == m_views.rowitem(s.chosen.cursorrow).code;
    if (!code.isEmpty() && !same) {
        s.typed.celleditor = code;
        m_editing.applycode();
    }
    dropPendingSubfieldRow();
    m_pickerMark = Mark::Unchanged;
    const int row = std::min(s.chosen.cursorrow, m_ctx.grid.rows() - 1);
    CellAnswer answer = placeAt(row, ColContent, row);
    answer.hide = true;
    return answer;
}

CellAnswer CellEditing::pickerleft()
{
    AuthorityState& s = m_ctx.state;
    CellAnswer answer;
    answer.hide = true;
    if (m_pickerMark != Mark::Changed) {
        dropPendingSubfieldRow();
        return answer;
    }
    m_pickerMark = Mark::Unchanged;
    if (m_ctx.messages.show(editor::editorString(texts::kSaveSubfield), platform::Buttons::OkCancel,
                            platform::Icon::Question, QString())
        != platform::Answer::Ok) {
        dropPendingSubfieldRow();
        answer.showRowAgain = true;
        return answer;
    }
    // A subfield, or a row waiting for its code: the typed code is committed.
    if (s.chosen.rowkind == RowKind::Subfield || s.add.waits)
        m_editing.applycode();
    dropPendingSubfieldRow();
    return answer;
}

// ---- Add field and Add subfield -------------------------------------------

bool CellEditing::editWaitingRow()
{
    // The row that waits takes its tag or code first; it was opened for that.
    AuthorityState& s = m_ctx.state;
    if (!s.add.waits)
        return false;
    s.chosen.cursorrow = s.add.follow(m_ctx.grid, editing::WaitingRowSearch::ByMark);
    s.chosen.cursorcol = s.add.forfield ? ColTag : ColCode;
    return true;
}

void CellEditing::openWaitingRow(int at, bool field)
{
    AuthorityState& s = m_ctx.state;
    const int row = m_ctx.grid.addRow(QStringList(6, QString()), at);
    m_ctx.grid.setRowData(row, 0);
    m_views.setrowstatus(row, RowKind::Field, RowStatus::Added);
    s.add.open(row, field);
    s.chosen.cursorcol = field ? ColTag : ColCode;
    s.chosen.cursorrow = row;
}

bool CellEditing::addfieldrow()
{
    if (!editing::mayopenwaitingrow(m_ctx.grid))
        return editWaitingRow();
    AuthorityState& s = m_ctx.state;
    TreeNode* node = s.chosen.currentnode;
    int position = 0;
    if (s.chosen.rowkind == RowKind::Field && node) {
        if (!node->parent())
            return false;
        position = m_views.gridrowofkey(node->key());
    } else if (s.chosen.rowkind == RowKind::Record && node) {
        position = m_ctx.grid.rows();
    } else {
        shell::tell(m_ctx.messages, editor::editorString(texts::kChooseFieldPlace));
        return false;
    }
    openWaitingRow(position, true);
    return true;
}

bool CellEditing::addsubfieldrow()
{
    if (!editing::mayopenwaitingrow(m_ctx.grid))
        return editWaitingRow();
    AuthorityState& s = m_ctx.state;
    if (!m_views.fieldselected())
        return false;
    // Since a view switch the selection's kind is not known yet: the node's own is taken,
    // so the new row goes by the right field and its code picker opens.
    makeCurrent(m_views.gridrowofkey(s.chosen.currentnode->key()));
    TreeNode* field = s.chosen.rowkind == RowKind::Subfield ? s.chosen.currentnode->parent()
                                                            : s.chosen.currentnode;
    const QString tag = field->tag().toString();
    const int fieldrow = m_views.gridrowofkey(field->key());
    const int position = editing::newsubfieldrow(s.chosen.rowkind,
                                                 m_views.gridrowofkey(s.chosen.currentnode->key()),
                                                 field->childCount());
    if (m_views.nosubfieldflag(tag)) {
        shell::tell(m_ctx.messages, editor::editorString(texts::kNoSubfieldsHere));
        return false;
    }
    // The field's own pair is checked: an accepted pair goes back to its row, never
    // to a row of the same tag an earlier edit left named.
    s.chosen.cursorrow = fieldrow;
    if (!checkindicator(m_ctx, QStringLiteral("indicator"), tag, m_editing.indicatorsOf(field)))
        return false;
    openWaitingRow(position, false);
    return true;
}

} // namespace authority
