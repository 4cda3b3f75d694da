#include "authority/RecordSync.h"

#include "authority/AuthorityDocument.h"
#include "authority/EntryChecks.h"
#include "editing/Blanks.h"
#include "editing/ControlField.h"
#include "editing/FieldOrder.h"
#include "editing/NewIndicators.h"
#include "editing/NoticedItems.h"
#include "editing/PastedField.h"
#include "editing/DocumentRules.h"
#include "shell/SinkMessages.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellHelpers.h"

using editing::EditResult;
using editing::ItemId;
using platform::TreeNode;

namespace authority {

RecordSync::Result RecordSync::syncrecord(EditAction action, const QString& key, RowKind level)
{
    m_placed.reset();
    m_item = 0;
    m_split = false;
    if (m_ctx.state.templatemode)
        return Result::Ignored;
    documentof(m_ctx);
    const QString normalised = shell::subfieldKey(true, key);
    if (level == RowKind::Field)
        return syncfield(action, normalised);
    if (level == RowKind::Subfield)
        return syncsubfield(action, normalised);
    return Result::Ignored;
}

editing::RecordDocument& RecordSync::document() const
{
    // Between an operation and tookeffect the state still names the record before
    // it: the document is the state's own then, never opened again on that record.
    return m_ctx.state.document ? m_ctx.state.document->document() : documentof(m_ctx).document();
}

ItemId RecordSync::itemOf(const TreeNode* node) const
{
    return m_ctx.state.templatemode ? 0 : documentof(m_ctx).itemOf(node);
}

FieldPtr RecordSync::recordField(const TreeNode* fieldNode) const
{
    const editing::ItemPlace at = document().find(itemOf(fieldNode));
    return at.subfield == 0 ? at.field : nullptr;
}

ItemId RecordSync::namedField(const QString& tag) const
{
    // The field is the current node's, when it has the tag. Nothing current since
    // the view switch, or the record row, names none: the first field of the tag
    // is never taken in place of the one the edit was meant for.
    const AuthorityState& s = m_ctx.state;
    if (s.chosen.rowkind != RowKind::Field && s.chosen.rowkind != RowKind::Subfield)
        return 0;
    const editing::ItemPlace at = document().find(itemOf(editing::fieldnodeof(s.chosen.currentnode)));
    return at.field && at.field->id() == tag ? document().idOf(*at.field) : 0;
}

bool RecordSync::took(const EditResult& result)
{
    if (!tookeffect(m_ctx, result))
        return false;
    m_item = result.item;
    m_notice = result.notice;
    return true;
}

editing::TypedCommit RecordSync::typedCommit() const
{
    // The record takes the data without the blanks this window shows around its delimiters.
    static const editing::TypedCommitStyle style = editing::TypedCommitStyle::authority(recordcontent);
    return editing::TypedCommit(document(), m_ctx.settings, m_ctx.state.marcformat, style);
}

int RecordSync::placedIndex() const
{
    return m_placed ? m_ctx.state.document->document().state().indexOf(*m_placed) - 1 : -1;
}

QString RecordSync::newIndicators(EditAction action, const QString& tag) const
{
    if (action == EditAction::Paste || action == EditAction::PasteAll) {
        const editing::PastedField field = pasted(action, tag);
        if (!field.tag.isEmpty())
            return field.indicators;
    }
    const QString given = action == EditAction::Add ? m_ctx.state.curind : QString();
    return editing::newfieldindicators(m_ctx.settings, m_ctx.state.marcformat, tag, given);
}

editing::PastedField RecordSync::pasted(EditAction action, const QString& tag) const
{
    // Paste takes the single copied field under the tag it is pasted as, PasteAll
    // the copied rows (the editing core's rule).
    const editing::FieldClip* clip = m_ctx.clipboard;
    if (!clip)
        return {};
    return editing::clippedfield(m_ctx.settings, m_ctx.state.marcformat, *clip, action == EditAction::PasteAll,
                                 tag, false);
}

RecordSync::Result RecordSync::inserted(const QString& tag, const QString& indicators, const QString& content)
{
    if (!took(typedCommit().newField(0, tag, indicators, content)))
        return Result::Refused;
    m_placed = document().find(m_item).field;
    return Result::Done;
}

RecordSync::Result RecordSync::syncfield(EditAction action, const QString& key)
{
    AuthorityState& s = m_ctx.state;
    const editing::FieldClip* clip = m_ctx.clipboard;
    QString tag = key;
    if (action == EditAction::PasteAll) {
        if (!clip || clip->cliprows.isEmpty())
            return Result::NotFound;
        tag = clip->cliprows.first().value(ColTag - ColCaption);
    }
    // A new field goes to its ordered place, as the record reader places it.
    if (action == EditAction::Add)
        return inserted(tag, newIndicators(action, tag), typedCommit().heldFieldText(tag, s.curcontent));
    if (action == EditAction::Paste || action == EditAction::PasteAll) {
        if (!clip)
            return Result::NotFound;
        // Copied data keeps its blanks: they are part of the last subfield's data.
        const editing::PastedField field = pasted(action, tag);
        return inserted(tag, field.indicators, field.content);
    }
    const ItemId item = namedField(tag);
    if (action == EditAction::Find) {
        s.findpos = item ? document().state().indexOf(*document().find(item).field) : -1;
        return Result::Done;
    }
    if (!item)
        return action == EditAction::Delete || action == EditAction::Update || action == EditAction::UpdateFlag
                   ? Result::NotFound
                   : Result::Ignored;
    EditResult result;
    if (action == EditAction::Delete) {
        result = document().remove(item);
    } else if (action == EditAction::Update) {
        const FieldPtr held = document().find(item).field;
        s.curind = held->indicator();
        const QString typed = s.fullscreen ? s.typed.celleditor : s.typed.contentbox;
        s.curcontent = typedCommit().heldFieldText(held->id(), typed);
        result = typedCommit().fieldContent(item, typed);
    } else if (action == EditAction::UpdateFlag) {
        result = typedCommit().indicators(item, s.fullscreen ? s.typed.celleditor : s.typed.indicatorbox);
    } else {
        return Result::Ignored;
    }
    m_placed = document().find(item).field;
    return answer(result);
}

RecordSync::Result RecordSync::answer(const EditResult& result)
{
    // A refusal without words (indicators for the leader) leaves everything as it is, untold.
    if (took(result))
        return Result::Done;
    return result.message || !result.text.isEmpty() ? Result::Refused : Result::Ignored;
}

RecordSync::Result RecordSync::syncsubfield(EditAction action, const QString& code)
{
    AuthorityState& s = m_ctx.state;
    TreeNode* current = s.chosen.currentnode;
    const bool atSubfield = current && s.chosen.rowkind == RowKind::Subfield;
    const bool atField = current && s.chosen.rowkind == RowKind::Field;
    if (action == EditAction::Add)
        s.typed.celleditor.clear();
    const ItemId fieldItem = atSubfield || atField ? itemOf(editing::fieldnodeof(current)) : 0;
    const editing::ItemPlace at = document().find(fieldItem);
    if (!at.field || at.subfield != 0 || !at.field->subfields() || editing::iscontrolfield(at.field->id()))
        return Result::NotFound;
    const ItemId subItem = atSubfield ? itemOf(current) : 0;
    const editing::ItemPlace sub = document().find(subItem);
    if (atSubfield && sub.field != at.field)
        return Result::NotFound;
    const QString tag = at.field->id();

    EditResult result;
    if (action == EditAction::Add || action == EditAction::Paste) {
        const QString content = action == EditAction::Paste
                                    ? (m_ctx.clipboard ? m_ctx.clipboard->clipcontent : QString())
                                : s.fullscreen ? s.typed.celleditor
                                               : s.typed.contentbox;
        result = typedCommit().newSubfield(fieldItem, subItem, code, content);
    } else if (action == EditAction::Delete) {
        if (!subItem)
            return Result::NotFound;
        result = document().remove(subItem);
    } else if (action == EditAction::Update) {
        if (!subItem)
            return Result::NotFound;
        // Subfield data keeps its trailing blanks (the editing core's rule); a "|"
        // typed into it starts subfields, whose rows are shown again from the record.
        const QString typed = s.fullscreen ? s.typed.celleditor : s.typed.contentbox;
        result = typedCommit().subfieldContent(subItem, typed, &m_split);
    } else {
        return Result::Ignored;
    }
    const Result answered = answer(result);
    if (answered == Result::Done)
        showNoticed();
    return answered;
}

RecordSync::Result RecordSync::retag(const TreeNode* fieldNode, const QString& tag)
{
    m_placed.reset();
    const ItemId item = itemOf(fieldNode);
    if (!document().find(item).field)
        return Result::NotFound;
    if (!took(typedCommit().tag(item, tag)))
        return Result::Refused;
    m_placed = document().find(item).field;
    return Result::Done;
}

RecordSync::Result RecordSync::recode(const TreeNode* subfieldNode, const QString& code)
{
    const ItemId item = itemOf(subfieldNode);
    if (!document().find(item).field)
        return Result::NotFound;
    return took(typedCommit().code(item, code)) ? Result::Done : Result::Refused;
}

void RecordSync::showNoticed()
{
    // The rows of what the notice's rule names show what the record now holds:
    // a subfield's own row, then each field's.
    const editing::RecordDocument& doc = document();
    const editing::NoticedItems items = editing::noticeditems(doc, m_notice);
    for (ItemId id : items.subfields) {
        const editing::ItemPlace at = doc.find(id);
        showContent(id, at.field->subfields()->Item(at.subfield)->subcontent);
    }
    for (ItemId id : items.fields)
        showContent(id, showncontent(m_ctx.state.marcformat, *doc.find(id).field));
}

void RecordSync::showContent(ItemId item, const QString& content)
{
    if (const int row = m_views.gridrowof(qint64(item)))
        m_ctx.grid.setText(row, ColContent, content);
}

} // namespace authority
