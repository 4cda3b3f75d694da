// The engine's commit of a typed subfield code, and the admission test of a
// tag or code (settings present, no second non-repeatable one). Both are the
// record document's operations: a changed code keeps the subfield's place and
// data; a new subfield goes in front of the selected one (behind the field's
// last when the field is selected), and its node and row follow.

#include "editor/EditEngine.h"

#include "editor/EditorTexts.h"
#include "editor/RowMarks.h"
#include "editing/Blanks.h"
#include "editing/NodeKey.h"
#include "editing/RepeatRule.h"
#include "editing/WaitingRow.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

namespace editor {

using platform::TreeNode;

bool EditEngine::checkrepeatable(const QString& tag, const QString& code, const QString& fieldkey,
                                 bool interactive)
{
    EditorState& s = m_ctx.state;
    if (code == QLatin1String("|a") && tag == QLatin1String("099"))
        return false;
    m_nav.readcollection(tag, code);
    const editing::RepeatStyle style = editing::RepeatStyle::cataloguing();
    // A new field counts every row but the blank one it is typed in (followed there only
    // once the tag is known to be defined).
    const bool blankRow = fieldkey.isEmpty() && editing::definitionfound(s.pending.fieldconfig, style)
                          && s.layout.fullscreen && s.pending.add.waits
                          && s.selection.chosen.cursorrow == m_nav.waitingrow();
    const int refused = editing::addrefusal(s.pending.fieldconfig, !fieldkey.isEmpty(), style, [&] {
        return fieldkey.isEmpty() ? heldAgain(tag, QString(), s.pending.add.waits && !blankRow)
                                  : heldAgain(code, fieldkey, false);
    });
    // A repeated field is told while a new one is added, even when the commit is not the cataloguer's.
    if (refused && (interactive || (refused == texts::kRepeatedField && s.pending.add.waits)))
        shell::tell(m_ctx.messages, editorString(refused));
    return refused == 0;
}

bool EditEngine::commitsubfield(bool fromcell, bool& interactive)
{
    return guardedCommit([&] { return commitSubfieldCode(fromcell, interactive); },
                         QStringLiteral("请选择添加子字段的位置"));
}

bool EditEngine::commitSubfieldCode(bool fromcell, bool& interactive)
{
    EditorState& s = m_ctx.state;
    TreeNode* node = s.selection.chosen.currentnode;
    TreeNode* field = node && TreeNavigator::nodeKind(node) == RowKind::Subfield ? node->parent()
                      : node && TreeNavigator::nodeKind(node) == RowKind::Field  ? node
                                                                                 : nullptr;
    QString code = s.layout.fullscreen ? QStringLiteral("|") + cleanedittext(ColCode, fromcell) : boxes.codebox;
    if (!field || m_ctx.tree.find(field->key()) != field) {
        // No subfield goes onto the record row.
        if (s.pending.add.waitsForSubfield() && s.layout.fullscreen)
            editing::removewaitingrow(m_ctx.grid, m_nav.waitingrow());
        if (s.pending.add.waits)
            shell::tell(m_ctx.messages, QStringLiteral("请选择添加子字段的位置"));
        s.pending.add.giveUp();
        return false;
    }
    if (s.pending.add.waits)
        return addNewSubfield(field, code, interactive);
    const int r = m_nav.getgridrow(node->key());
    const QString stored = storedCell(r, ColCode).value_or(QString());
    if (code == (s.layout.fullscreen ? s.pending.cellentrytext : stored) || code == stored) {
        // The same code again: the cell shows it as stored, whatever else was typed, and
        // no edit is left pending.
        if (s.layout.fullscreen && !stored.isEmpty())
            m_ctx.grid.setText(r, ColCode, stored);
        boxes.codeboxmark = QStringLiteral("0");
        setEditmark(r, ColCode, 0);
        s.pending.celldirty = 0;
        return true;
    }
    const QString tag = TreeNavigator::nodeTag(field);
    if (code.size() < 2 || !checkrepeatable(tag, code, field->key(), interactive)) {
        refuseRestoreCode(fromcell);
        return false;
    }
    return changeSubfieldCode(field, code, fromcell);
}

void EditEngine::refuseRestoreCode(bool fromcell)
{
    EditorState& s = m_ctx.state;
    if (s.layout.fullscreen) {
        if (fromcell)
            m_ctx.grid.setText(s.selection.chosen.currentrow, ColCode, s.pending.cellentrytext);
        setEditmark(s.selection.chosen.currentrow, ColCode, 0);
    } else {
        boxes.indicatorbox = storedCell(s.selection.chosen.currentrow,
                                        s.selection.chosen.rowkind == RowKind::Field ? ColIndicators : ColCode)
                                 .value_or(QString());
        boxes.indicatorboxmark = QStringLiteral("0");
        boxes.codeboxmark = QStringLiteral("0");
    }
}

bool EditEngine::changeSubfieldCode(TreeNode* field, const QString& code, bool fromcell)
{
    EditorState& s = m_ctx.state;
    const editing::ItemId id = subfieldIdAt(s.selection.chosen.currentnode);
    const editing::ItemId fieldId = fieldIdAt(field);
    // A changed code keeps the subfield's place and data as stored.
    if (!id || !settle(typedCommit().code(id, code), false, fieldId)) {
        refuseRestoreCode(fromcell);
        return false; // the subfield is not in the record: nothing changes
    }
    // The field was shown again from the record, which may have made its nodes anew:
    // the subfield and its field are found again by their ids, never by the nodes held before.
    TreeNode* node = m_ctx.tree.find(editing::nodekey(id));
    field = m_ctx.tree.find(editing::nodekey(fieldId));
    if (!node || !field) {
        s.pending.celldirty = 0;
        return true;
    }
    const int r = m_nav.getgridrow(node->key());
    const int fieldRow = m_nav.getgridrow(field->key());
    m_ctx.grid.setText(r, ColCaption, captionFor(TreeNavigator::nodeTag(field), code, false));
    setrowstatus(r, RowKind::Subfield, RowStatus::Updated);
    setrowstatus(fieldRow, RowKind::Field, RowStatus::Updated);
    m_views.setnodeimage(node, RowKind::Subfield, RowStatus::Updated);
    s.pending.newcontent = s.layout.fullscreen ? storedContent(s.selection.chosen.cursorrow).value_or(QString())
                                               : boxes.contentbox;
    boxes.codeboxmark = QStringLiteral("0");
    boxes.indicatorbox = code;
    setEditmark(r, ColCode, 0);
    setEditmark(s.selection.chosen.cursorrow, ColCode, 0);
    s.pending.celldirty = 0;
    return true;
}

bool EditEngine::addNewSubfield(TreeNode* field, const QString& code, bool interactive)
{
    EditorState& s = m_ctx.state;
    TreeNode* node = s.selection.chosen.currentnode;
    QString data = s.layout.fullscreen ? QString() : boxes.contentbox;
    if (s.layout.fullscreen && !s.pending.add.forfield && editing::iswaitingrow(m_ctx.grid, m_nav.waitingrow())) {
        data = RowMarks(m_ctx.grid).waitingText(s.pending.add.row, ColContent); // typed before the code was
        m_nav.removewaitingrow();
    }
    s.pending.add.giveUp();
    if (code.size() < 2)
        return true; // an empty code gives the new subfield up
    const QString tag = TreeNavigator::nodeTag(field);
    if (!checkrepeatable(tag, code, field->key(), interactive)) {
        if (s.layout.fullscreen)
            setEditmark(s.selection.chosen.cursorrow, ColCode, 0);
        else
            refuseRestoreCode(false);
        s.pending.celldirty = 0;
        return false;
    }
    // A field selected, not the waiting row: the subfield goes after the field's last one.
    if (TreeNavigator::nodeKind(node) == RowKind::Field)
        s.selection.chosen.choose(node, RowKind::Field, m_nav.getgridrow(node->key()));
    const editing::ItemId fieldId = fieldIdAt(field);
    // In front of the selected subfield, as the row an add opened stands.
    const editing::ItemId before = TreeNavigator::nodeKind(node) == RowKind::Subfield ? subfieldIdAt(node) : 0;
    const editing::EditResult result = fieldId ? typedCommit().newSubfield(fieldId, before, code, data)
                                               : editing::EditResult::refusal();
    s.selection.newnode = nullptr;
    if (!settle(result, false, fieldId) || !s.selection.newnode)
        return false;
    const int fieldRow = m_nav.getgridrow(field->key());
    setrowstatus(fieldRow, RowKind::Field, RowStatus::Updated);
    boxes.codeboxmark = QStringLiteral("0");
    boxes.indicatorbox = code;
    setEditmark(s.selection.chosen.cursorrow, ColCode, 0);
    s.pending.celldirty = 0;
    m_nav.nodeClick(s.selection.newnode);
    return true;
}

} // namespace editor
