// The engine's share of the field clipboard: copy, paste and the repeat check.
// The record is changed first; the new tree node and grid rows are then put
// where the record placed the field, so record, tree and grid always agree.

#include "editor/EditEngine.h"

#include "editor/EditorTexts.h"
#include "editing/FieldViews.h"
#include "editor/EditorFieldLook.h"
#include "editor/EditorSubfieldLook.h"
#include "editor/RecordViews.h"
#include "editing/NodeKey.h"
#include "editing/DocumentRules.h"
#include "editing/ClipboardRows.h"
#include "editing/IndicatorMarks.h"
#include "editing/PasteRule.h"
#include "editing/RepeatRule.h"
#include "editing/SubfieldText.h"
#include "platform/core/MessageSink.h"
#include "platform/core/VbRuntime.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

namespace editor {

using editing::ItemId;
using platform::KeyedTreeModel;
using platform::TreeNode;

void EditEngine::copyrows(int fieldRow)
{
    const TreeNode* node = fieldRow >= 2 && fieldRow < m_ctx.grid.rows()
                               ? m_ctx.tree.find(editing::nodekey(m_ctx.grid.rowData(fieldRow).toLongLong()))
                               : nullptr;
    m_ctx.clipboard().cliprows = copiedRows(fieldIdAt(node));
}

QList<QStringList> EditEngine::copiedRows(ItemId fieldId)
{
    // The record's field, each row with the caption the window shows for it.
    QList<QStringList> rows = document().copy(fieldId).cliprows;
    const editing::ItemPlace at = m_document->find(fieldId);
    if (!at.field)
        return {};
    const QString tag = at.field->id();
    for (QStringList& row : rows)
        row[0] = captionFor(tag, row.at(ColCode - ColCaption), false);
    return rows;
}

bool EditEngine::isnonrepeatable(const QString& repeat, const QString& name, const QString& fieldkey, bool anyrow,
                                 bool showmessage)
{
    if (!editing::nonrepeatable(repeat) || !heldAgain(name, fieldkey, anyrow))
        return false;
    if (fieldkey.isEmpty() && (showmessage || m_ctx.state.pending.add.waits))
        shell::tell(m_ctx.messages, editorString(texts::kRepeatedField));
    else if (!fieldkey.isEmpty() && showmessage)
        shell::tell(m_ctx.messages, editorString(texts::kRepeatedSubfield));
    return true;
}

bool EditEngine::heldAgain(const QString& name, const QString& fieldkey, bool anyrow)
{
    editing::RecordDocument& doc = document();
    if (fieldkey.isEmpty()) {
        // The field whose row is being edited is not a second one of its tag, unless every field counts.
        const int row = m_ctx.state.selection.chosen.cursorrow;
        const TreeNode* edited = anyrow || row < 2 || row >= m_ctx.grid.rows()
                                     ? nullptr
                                     : m_ctx.tree.find(editing::nodekey(m_ctx.grid.rowData(row).toLongLong()));
        const ItemId skipped = TreeNavigator::nodeKind(edited) == RowKind::Field ? fieldIdAt(edited) : 0;
        return editing::holdsfield(doc.record(), name, skipped ? doc.find(skipped).field.get() : nullptr);
    }
    const editing::ItemPlace at = doc.find(fieldIdAt(m_ctx.tree.find(fieldkey)));
    const bool controlled = at.field && !config(at.field->id(), QStringLiteral("guifan_attr")).isEmpty();
    return at.field && editing::holdssubfield(*at.field, name, controlled, editing::RepeatStyle::cataloguing());
}

TreeNode* EditEngine::addFieldViews(int recordIndex, const QString& caption,
                                    const QList<editing::ShownSubfield>& subfields)
{
    const FieldPtr f = m_ctx.state.editrecord->Item(recordIndex);
    QString indicators = f->indicator();
    indicators.replace(QLatin1Char(' '), QLatin1Char('_'));
    const QStringList cells = {QString(),  caption,   f->id(),
                               indicators, QString(), displayText(f->content(), f->id()),
                               QString()};
    EditorFieldLook look(m_ctx, *this);
    EditorSubfieldLook subfieldLook(m_ctx, *this);
    return editing::FieldViews(m_ctx.tree, m_ctx.grid, look, subfieldLook)
        .add(m_nav.rootNode(), recordIndex - 1, {m_views.rowid(*f), f->id(), cells}, subfields);
}

editing::PastedField EditEngine::clipboardField(EditAction action, const QString& tag)
{
    // A paste puts the single copied field under the tag it is pasted as, a paste of
    // all the copied field row; the rule reads blanks where this grid shows "_".
    const editing::FieldClip& clip = m_ctx.clipboard();
    const bool whole = action == EditAction::PasteAll;
    if (whole && !clip.cliprows.isEmpty() && clip.cliprows.first().size() < 5)
        return {};
    return editing::clippedfield(m_ctx.settings, m_ctx.state.marcformat, clip, whole, tag, true);
}

bool EditEngine::pasteField(const QString& tag, const QString& caption, const QList<QStringList>& subrows,
                            bool fromRows)
{
    EditorState& s = m_ctx.state;
    const bool atSubfield = s.selection.chosen.rowkind == RowKind::Subfield
                            || (s.selection.chosen.currentnode
                                && TreeNavigator::nodeKind(s.selection.chosen.currentnode) == RowKind::Subfield);
    // A copied field row counts every row; a single field all but the one being edited.
    const int refused = editing::fieldpasterefusal(atSubfield, config(tag, QStringLiteral("repeat")),
                                                   [&] { return heldAgain(tag, QString(), fromRows); });
    if (refused) {
        shell::tell(m_ctx.messages, editorString(refused));
        return false;
    }
    if (fromRows && tag == QLatin1String("099")) {
        shell::tell(m_ctx.messages, QStringLiteral("不可粘贴099字段!"));
        return false;
    }
    const editing::PastedField pasted = clipboardField(fromRows ? EditAction::PasteAll : EditAction::Paste, tag);
    const int index = pasted.tag.isEmpty() ? 0 : insertNewField(pasted.tag, pasted.indicators, pasted.content);
    if (index < 1)
        return false;
    // One row per subfield the record now holds (the copied rows give their captions).
    const ColsubfieldPtr subs = s.editrecord->Item(index)->subfields();
    const bool controlled = !config(tag, QStringLiteral("guifan_attr")).isEmpty();
    QList<editing::ShownSubfield> shown;
    for (int i = 1; subs && i <= subs->count(); ++i) {
        const SubfieldPtr sub = subs->Item(i);
        if (!showsSubfieldRow(*sub, controlled))
            continue;
        QString rowCaption = captionFor(tag, sub->subid, false);
        for (const QStringList& cells : subrows)
            if (cells.size() > 3 && cells.at(3) == sub->subid)
                rowCaption = cells.at(0);
        shown << editing::ShownSubfield{qint64(m_document->idOf(*sub)), rowCaption, sub->subid, sub->subcontent};
    }
    TreeNode* node = addFieldViews(index, caption, shown);
    s.selection.newnode = node;
    m_nav.nodeClick(node);
    s.pending.fieldconfig.clear();
    return true;
}

bool EditEngine::pasteSubfield()
{
    EditorState& s = m_ctx.state;
    const editing::FieldClip& clip = m_ctx.clipboard();
    if (!s.selection.chosen.currentnode
        || TreeNavigator::nodeKind(s.selection.chosen.currentnode) == RowKind::Record)
        return false; // no subfield goes onto the record row
    const bool onSubfield = TreeNavigator::nodeKind(s.selection.chosen.currentnode) == RowKind::Subfield;
    TreeNode* fieldNode = onSubfield ? s.selection.chosen.currentnode->parent() : s.selection.chosen.currentnode;
    editing::RecordDocument& doc = document();
    const ItemId fieldId = fieldIdAt(fieldNode);
    // The field the clip was copied from judges its repeat, before anything else is asked.
    const editing::EditResult judged = doc.refuseCopiedSubfield(clip, fieldId);
    if (!judged.accepted)
        return adopt(judged, true);
    const ItemId before = onSubfield ? subfieldIdAt(s.selection.chosen.currentnode) : 0;
    if (onSubfield) {
        const editing::ItemPlace at = doc.find(fieldId);
        const QString tag = at.field->id();
        const bool linked = !config(tag, QStringLiteral("guifan_attr")).isEmpty()
                            && shownFieldText(*at.field).contains(s.marcformat == QLatin1String("usmarc")
                                                                      ? QStringLiteral("|0MRV  ")
                                                                      : QStringLiteral("|3MRV  "));
        const editing::ItemPlace chosen = doc.find(before);
        const QString code = chosen.field ? chosen.field->subfields()->Item(chosen.subfield)->subid : QString();
        if (linked && code.size() > 1 && editing::headingsubfieldcodes(s.marcformat, tag).contains(code.at(1)))
            return false; // the heading of a linked field takes no paste
    }
    s.pending.newcontent = clip.clipcontent;
    // The field's rows show the pasted subfield from the record; its new node is selected.
    s.selection.newnode = nullptr;
    if (!settle(doc.pasteCopiedSubfield(clip, fieldId, before), true, fieldId) || !m_applied)
        return false;
    m_nav.nodeClick(s.selection.newnode ? s.selection.newnode : fieldNode);
    s.pending.fieldconfig.clear();
    return true;
}

QString EditEngine::storedFieldText(const TreeNode* fieldNode)
{
    const editing::ItemPlace at = document().find(fieldIdAt(fieldNode));
    return at.field && at.subfield == 0 ? shownFieldText(*at.field) : QString();
}

bool EditEngine::pasterows()
{
    try {
        return pasteClipboard();
    } catch (const vb::RuntimeError& error) {
        shell::tell(m_ctx.messages, error.text()); // the record keeps what it had
        return false;
    }
}

bool EditEngine::pasteClipboard()
{
    endBoxAdd();
    const editing::FieldClip& clip = m_ctx.clipboard();
    const editing::ClipHolds holds = editing::clipholds(clip);
    if (holds == editing::ClipHolds::Rows) {
        const QStringList& first = clip.cliprows.first();
        if (first.size() < 2 || !editing::clipboardtag(first.at(1)))
            return false;
        return pasteField(first.at(1), first.at(0), clip.cliprows.mid(1), true);
    }
    if (holds == editing::ClipHolds::Nothing || clip.cliptag.trimmed().isEmpty()
        || !editing::clipboardtag(clip.cliptag))
        return false;
    if (holds == editing::ClipHolds::Field)
        return pasteField(clip.cliptag, clip.clipcaption, {}, false);
    return pasteSubfield();
}

} // namespace editor
