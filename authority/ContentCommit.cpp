#include "authority/ContentCommit.h"
#include "authority/AuthorityDocument.h"

#include "authority/AuthorityTexts.h"
#include "authority/EntryChecks.h"
#include "authority/TemplateRows.h"
#include "editing/ControlField.h"
#include "editing/EmptiedField.h"
#include "editing/FieldOrder.h"
#include "editing/TypedContent.h"
#include "editor/EditorTexts.h"
#include "editor/LeaderText.h"
#include "shell/SinkMessages.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

using platform::TreeNode;

namespace authority {

ContentCommit::Result ContentCommit::commit(int row, const QString& typed)
{
    AuthorityState& s = m_ctx.state;
    if (row < 1 || row > m_ctx.grid.rows() - 1)
        return Result::NoRow;
    TreeNode* node = m_views.nodeofrow(row);
    // The item the row's node stands for names the field and its tag; a row still
    // waiting for its tag or code, and the record row, stand for none: nothing to
    // commit to. A template's rows are its entries.
    const editing::ItemPlace at = s.templatemode ? editing::ItemPlace()
                                                 : documentof(m_ctx).document().find(m_sync.itemOf(node));
    if (!s.templatemode && !at.field)
        return Result::NoTag;
    const TemplateRow entry = s.templatemode ? templaterow(m_ctx, m_views, row) : TemplateRow();
    const QString tag = at.field ? at.field->id() : entry.tag;
    const bool field = at.field ? at.subfield == 0 : entry.field;
    QString text = typed;
    if (field && !acceptedFieldText(tag, typed, text))
        return Result::Refused;
    if (tag.isEmpty() || !node)
        return Result::NoTag;
    // What syncrecord reads is the edited row's node and the view's typed text.
    s.chosen.choose(node, editing::nodekind(node), row);
    s.chosen.cursorrow = row;
    s.typed.celleditor = s.typed.contentbox = text;
    return field ? commitField(row, node, tag, text) : commitSubfield(row, node, text);
}

bool ContentCommit::acceptedFieldText(const QString& tag, const QString& typed, QString& text)
{
    const editing::FieldEntry entry = m_sync.typedCommit().fieldEntry(tag, typed);
    if (!entry.accepted())
        return tookeffect(m_ctx, entry.refusal);
    text = entry.text;
    return true;
}

ContentCommit::Result ContentCommit::commitField(int row, TreeNode* node, const QString& tag, const QString& text)
{
    AuthorityState& s = m_ctx.state;
    if (s.templatemode) {
        // The entry holds the field as its row shows it, and so does its file.
        settemplatepart(m_ctx, m_views, row, EntryPart::Value, showncontent(s.marcformat, tag, text));
        return Result::Done;
    }
    const RecordSync::Result synced = m_sync.syncrecord(EditAction::Update, tag, RowKind::Field);
    if (synced == RecordSync::Result::Refused)
        return Result::Refused; // told; the row still shows what the record holds
    if (synced != RecordSync::Result::Done)
        return Result::Done; // the record holds no such field: nothing changed
    const FieldPtr held = m_sync.recordField(node);
    if (held && editing::emptiedbycommit(*held)) {
        takeOutEmptiedField(node);
        return Result::Emptied;
    }
    if (held)
        m_ctx.grid.setText(row, ColContent, showncontent(s.marcformat, *held));
    m_views.setrowstatus(row, RowKind::Field, RowStatus::Updated);
    m_editing.setnodeimage(node, RowKind::Field, RowStatus::Updated);
    m_editing.showsubfields(node);
    showSubfieldRows(node);
    return Result::Done;
}

void ContentCommit::takeOutEmptiedField(TreeNode* node)
{
    // The record loses the field first, then the views its node and rows (the editing core's rule).
    AuthorityState& s = m_ctx.state;
    TreeNode* next = editing::selectedafteremptied(node);
    s.chosen.currentnode = node;
    s.chosen.rowkind = RowKind::Field;
    m_sync.syncrecord(EditAction::Delete, node->tag().toString(), RowKind::Field);
    m_ctx.grid.removeGridRows(m_views.gridrowofkey(node->key()), 1 + node->childCount());
    s.forgetNodes();
    m_ctx.tree.remove(node);
    s.chosen.choose(next, editing::nodekind(next), next ? m_views.gridrowofkey(next->key()) : 1);
    s.chosen.cursorrow = s.chosen.currentrow;
}

ContentCommit::Result ContentCommit::commitSubfield(int row, TreeNode* node, const QString& text)
{
    AuthorityState& s = m_ctx.state;
    const int fieldrow = m_views.gridrowofkey(node->parent()->key());
    s.chosen.fieldnode = node->parent();
    if (s.templatemode) {
        settemplatepart(m_ctx, m_views, row, EntryPart::Value, text);
        return Result::Done;
    }
    const editing::ItemPlace at = documentof(m_ctx).document().find(m_sync.itemOf(node));
    const QString code = at.field && at.subfield > 0 ? at.field->subfields()->Item(at.subfield)->subid : QString();
    const RecordSync::Result synced = m_sync.syncrecord(EditAction::Update, code, RowKind::Subfield);
    if (synced != RecordSync::Result::Done) {
        // The row still shows what the record holds; a refused text stays with the editor that holds it.
        return synced == RecordSync::Result::Refused ? Result::Refused : Result::Done;
    }
    m_views.setrowstatus(row, RowKind::Subfield, RowStatus::Updated);
    m_views.setrowstatus(fieldrow, RowKind::Field, RowStatus::Updated);
    m_editing.setnodeimage(node, RowKind::Subfield, RowStatus::Updated);
    // A "|" typed into the data started subfields: the rows show them, the one at the edited place chosen.
    if (m_sync.splitSubfields())
        m_editing.rowsAfterSplit(node, s.fullscreen);
    s.chosen.cursorrow = s.chosen.currentrow;
    return Result::Done;
}

void ContentCommit::showSubfieldRows(TreeNode* fieldNode)
{
    // Every subfield row shows the field's new content: marked, and open where the grid is all there is.
    for (int i = 0; i < fieldNode->childCount(); ++i) {
        TreeNode* child = fieldNode->child(i);
        const int row = m_views.gridrowofkey(child->key());
        if (m_ctx.state.fullscreen)
            m_ctx.grid.setRowHeight(row, -1);
        m_views.setrowstatus(row, RowKind::Subfield, RowStatus::Updated);
        m_editing.setnodeimage(child, RowKind::Subfield, RowStatus::Updated);
    }
}

} // namespace authority
