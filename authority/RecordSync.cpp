#include "authority/RecordSync.h"
#include "editing/FieldOrder.h"
#include "editing/FormatFamily.h"

#include "editing/Blanks.h"
#include "editing/ControlField.h"
#include "editing/FieldTextSplitter.h"
#include "editing/NewIndicators.h"
#include "editing/PastedField.h"
#include "editing/TypedSubfields.h"
#include "editor/FieldClipboard.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "record/RecordLookup.h"
#include "record/colsubfield.h"
#include "shell/ShellHelpers.h"

using platform::TreeNode;

namespace authority {

namespace {

// A whole field's typed text: fixed-length data keeps its blanks (the editing
// core's rule); elsewhere the blanks typed after the last data go.
QString trimmedFor(const QString& format, const QString& tag, const QString& text)
{
    return editing::keepstypedblanks(format, tag) ? text : editing::trimBlanks(text, false, true);
}

} // namespace

RecordSync::Result RecordSync::syncrecord(EditAction action, const QString& key, RowKind level, int row)
{
    AuthorityState& s = m_ctx.state;
    m_placed.reset();
    m_split = false;
    if (s.templatemode)
        return Result::Ignored;
    if (!s.editrecord)
        s.editrecord = emptyRecord(formatFamily(s.marcformat));
    const QString normalised = shell::subfieldKey(true, key);
    if (level == RowKind::Field)
        return syncfield(action, normalised);
    if (level == RowKind::Subfield)
        return syncsubfield(action, normalised, row);
    return Result::Ignored;
}

int RecordSync::fieldPosition(const QString& tag, int occurrence) const
{
    const MarcPosition pos = findMarcPos(*m_ctx.state.editrecord, TagMatch::Block, tag,
                                         formatFamily(m_ctx.state.marcformat), occurrence, kWholeField, -1, false);
    return pos.found() ? pos.field : -1;
}

FieldPtr RecordSync::recordField(const TreeNode* fieldNode) const
{
    const TreeNode* root = fieldNode ? fieldNode->parent() : nullptr;
    if (!root || !m_ctx.state.editrecord || m_ctx.state.templatemode)
        return nullptr;
    const QString tag = fieldNode->tag().toString();
    int occurrence = 1;
    for (int i = 0; i < root->childCount() && root->child(i) != fieldNode; ++i) {
        if (editing::samegroup(m_ctx.state.marcformat, tag, root->child(i)->tag().toString()))
            ++occurrence;
    }
    const int idx = fieldPosition(tag, occurrence);
    return idx > 0 ? m_ctx.state.editrecord->Item(idx) : nullptr;
}

bool RecordSync::splitInto(colsubfield& subs, int sidx, const QString& typed, const QString& tag)
{
    // A delimiter typed into a subfield's data starts a subfield, as it does when
    // the record is read again: "x|by" is the data x and a subfield b; a text that
    // begins with one takes the subfield's place whole; in a linking field only
    // "|1" does. A "|" without a code is refused, as in the cataloguing window: no
    // file could tell it from data.
    const AuthorityState& s = m_ctx.state;
    const QString code = subs.Item(sidx)->subid;
    const std::optional<QString> split
        = editing::splitsubfieldtext(m_ctx.settings, s.marcformat, *s.editrecord, code, typed, tag);
    if (!split) {
        m_ctx.messages.show(QStringLiteral("字段内容有误，无法识别子字段"), platform::Buttons::Ok,
                            platform::Icon::None, platform::kProductTitle);
        return false;
    }
    QList<editing::TypedSubfield> made = editing::typedsubfields(*s.editrecord, tag, code + *split);
    const SubfieldPtr edited = subs.Item(sidx);
    if (made.isEmpty())
        made.append({code, *split});
    m_split = true;     // the rows are made again from what the record now holds
    edited->subid = made.first().code;
    edited->subcontent = made.takeFirst().data;
    int at = sidx + 1;
    for (const editing::TypedSubfield& sub : made) {
        if (at <= subs.count())
            subs.insert(sub.code, sub.data, at);
        else
            subs.append(sub.code, sub.data);
        ++at;
    }
    return true;
}

int RecordSync::placedIndex() const
{
    if (!m_placed || !m_ctx.state.editrecord)
        return -1;
    return int(m_ctx.state.editrecord->fields().indexOf(m_placed));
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
    const editor::FieldClipboard* clip = m_ctx.clipboard;
    if (!clip || (action == EditAction::PasteAll && clip->cliprows.isEmpty()))
        return {};
    const QList<QStringList> rows = action == EditAction::PasteAll ? clip->cliprows : QList<QStringList>();
    return editing::pastedfield(m_ctx.settings, m_ctx.state.marcformat, rows, tag, clip->clipindicators,
                                clip->clipcontent);
}

RecordSync::Result RecordSync::syncfield(EditAction action, const QString& key)
{
    AuthorityState& s = m_ctx.state;
    colfield& record = *s.editrecord;
    const QString family = formatFamily(s.marcformat);
    const editor::FieldClipboard* clip = m_ctx.clipboard;
    QString tag = key;
    if (action == EditAction::PasteAll) {
        if (!clip || clip->cliprows.isEmpty())
            return Result::NotFound;
        tag = clip->cliprows.first().value(ColTag - ColCaption);
    }
    // The field is named by the current node's place; nothing current since the
    // view switch names the first field the search finds. A field added at the
    // root gets its node last in the tree, so it goes last of its group.
    const bool adding = action == EditAction::Add || action == EditAction::Paste || action == EditAction::PasteAll;
    const int occurrence = s.currentkind == RowKind::None ? 0
        : s.currentkind == RowKind::Record && adding        ? editing::groupcount(m_ctx.tree.nodeAt(1), m_ctx.state.marcformat, tag) + 1
                                              : editing::fieldorder(m_ctx.tree.nodeAt(1), editing::fieldnodeof(s.currentnode), s.marcformat, tag);
    const int idx = fieldPosition(tag, occurrence);
    // A new field goes to its ordered place, as the record reader places it.
    const auto place = [&](const QString& indicator, const QString& content) {
        m_placed = record.append(tag, indicator, content, family, QStringLiteral("nothing"));
    };

    if (action == EditAction::Add) {
        place(newIndicators(action, tag), trimmedFor(s.marcformat, tag, s.curcontent));
    } else if (action == EditAction::Paste || action == EditAction::PasteAll) {
        if (!clip)
            return Result::NotFound;
        // Copied data keeps its blanks: they are part of the last subfield's data.
        const editing::PastedField field = pasted(action, tag);
        place(field.indicators, field.content);
    } else if (action == EditAction::Find) {
        s.findpos = idx;
    } else if (idx == -1) {
        return action == EditAction::Delete || action == EditAction::Update
                || action == EditAction::UpdateFlag
            ? Result::NotFound
            : Result::Ignored;
    } else if (action == EditAction::Delete) {
        record.remove(idx);
    } else if (action == EditAction::Update) {
        const FieldPtr old = record.Item(idx);
        s.curind = old->indicator();
        tag = old->id();
        const QString typed = s.fullscreen ? m_ctx.grid.text(s.editrow, ColContent) : s.typed.contentbox;
        s.curcontent = trimmedFor(s.marcformat, tag, typed);
        record.remove(idx);
        if (record.count() < idx)
            record.append(tag, s.curind, s.curcontent, family, QStringLiteral("nothing"));
        else
            record.insert(tag, s.curind, s.curcontent, idx - 1);
    } else if (action == EditAction::UpdateFlag) {
        record.Item(idx)->setIndicator(s.fullscreen ? s.typed.celleditor : s.typed.indicatorbox);
    } else {
        return Result::Ignored;
    }
    return Result::Done;
}

QString RecordSync::subfieldTag(int row) const
{
    const QString cell = row > 0 && row < m_ctx.grid.rows() ? m_ctx.grid.text(row, ColTag) : QString();
    if (!cell.isEmpty())
        return cell;
    // The field node holds the committed tag even while a box shows a typed one.
    const TreeNode* node = m_ctx.state.currentnode;
    if (node && editing::nodekind(node) == RowKind::Subfield)
        node = node->parent();
    return node && editing::nodekind(node) == RowKind::Field ? node->tag().toString() : QString();
}

RecordSync::Result RecordSync::syncsubfield(EditAction action, const QString& code, int row)
{
    AuthorityState& s = m_ctx.state;
    const QString tag = subfieldTag(row);
    TreeNode* current = s.currentnode;
    int sidx = 0;
    int focc = 0;
    if (current && (s.currentkind == RowKind::Record || s.currentkind == RowKind::Field)) {
        sidx = current->childCount() + 1;
        focc = editing::fieldorder(m_ctx.tree.nodeAt(1), editing::fieldnodeof(s.currentnode), s.marcformat, tag);
    } else if (current && s.currentkind == RowKind::Subfield) {
        sidx = AuthorityViews::siblingposition(current);
        focc = editing::fieldorder(m_ctx.tree.nodeAt(1), editing::fieldnodeof(s.currentnode), s.marcformat, tag);
    }
    if (action == EditAction::Add)
        s.typed.celleditor.clear();
    const int fidx = tag.isEmpty() ? -1 : fieldPosition(tag, focc);
    if (fidx == -1)
        return Result::NotFound;
    const FieldPtr f = s.editrecord->Item(fidx);
    const ColsubfieldPtr subs = f->subfields();
    if (!subs)
        return Result::NotFound;

    if (action == EditAction::Add || action == EditAction::Paste) {
        // An emptied field keeps one empty placeholder, which has no node: the
        // first real subfield takes its place, so positions count nodes again.
        if (subs->count() == 1 && subs->Item(1)->subid.isEmpty())
            subs->remove(1, true);
        QString content;
        if (action == EditAction::Paste)
            content = m_ctx.clipboard ? m_ctx.clipboard->clipcontent : QString();
        else
            content = s.fullscreen ? m_ctx.grid.text(s.editrow, ColContent) : s.typed.contentbox;
        if (sidx < 1 || subs->count() < sidx)
            subs->append(code, content);
        else
            subs->insert(code, content, sidx);
    } else if (action == EditAction::Delete) {
        if (subs->remove(sidx, false) == 0)
            return Result::NotFound;
    } else if (action == EditAction::Update) {
        if (sidx < 1 || sidx > subs->count())
            return Result::NotFound;
        // Subfield data keeps its trailing blanks (the editing core's rule).
        const QString typed = s.fullscreen ? s.typed.celleditor : s.typed.contentbox;
        if (!typed.contains(QLatin1Char('|')))
            subs->Item(sidx)->subcontent = typed;
        else if (!splitInto(*subs, sidx, typed, tag))
            return Result::Refused;
    } else {
        return Result::Ignored;
    }
    const QString content = f->contentrefresh();
    f->setContent(content);
    if (row > 0 && row < m_ctx.grid.rows())
        m_ctx.grid.setText(row, ColContent, content);
    return Result::Done;
}

} // namespace authority
