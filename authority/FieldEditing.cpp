#include "authority/FieldEditing.h"
#include "authority/AuthorityDocument.h"
#include "authority/AuthorityTexts.h"
#include "editing/FieldOrder.h"
#include "editing/FormatFamily.h"

#include "authority/AuthorityFieldLook.h"
#include "authority/AuthoritySubfieldLook.h"
#include "authority/EntryChecks.h"
#include "authority/TemplateRows.h"
#include "editing/ClipboardRows.h"
#include "editing/ControlField.h"
#include "editor/EditorTexts.h"
#include "editing/DocumentRules.h"
#include "editing/FieldViews.h"
#include "editing/FieldViewsMove.h"
#include "shell/FieldDefinitions.h"
#include "editing/NodeImage.h"
#include "editing/NodeKey.h"
#include "editing/SubfieldViews.h"
#include "editing/PasteRule.h"
#include "editing/RepeatRule.h"
#include "editing/WaitingRow.h"
#include "editing/TypedContent.h"
#include "editing/WrittenRecord.h"
#include "shell/SinkMessages.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellHelpers.h"

using platform::KeyedTreeModel;
using platform::TreeNode;

namespace authority {

bool FieldEditing::inTree(const TreeNode* node) const
{
    // Compared by address only: a node the tree gave up is never looked into.
    return node && m_ctx.tree.indexOf(node) > 0;
}

QString FieldEditing::configured(const QString& name) const
{
    return editing::fieldsetting(m_ctx.state.tagconfig, name, editing::RepeatStyle::authority());
}

bool FieldEditing::holds(const QString& item, const QString& parentkey)
{
    if (m_ctx.state.templatemode)
        return templateholds(m_ctx, item, parentkey);
    if (parentkey.isEmpty())
        return editing::holdsfield(documentof(m_ctx).document().record(), item);
    const FieldPtr f = m_sync.recordField(m_ctx.tree.find(parentkey));
    return f && editing::holdssubfield(*f, item, false, editing::RepeatStyle::authority());
}

QString FieldEditing::codeOf(const TreeNode* subfieldNode) const
{
    if (m_ctx.state.templatemode)
        return templaterow(m_ctx, m_views, m_views.gridrowofkey(subfieldNode->key())).code;
    const editing::ItemPlace at = documentof(m_ctx).document().find(m_sync.itemOf(subfieldNode));
    return at.field && at.subfield > 0 ? at.field->subfields()->Item(at.subfield)->subid : QString();
}

QString FieldEditing::indicatorsOf(const TreeNode* fieldNode) const
{
    if (m_ctx.state.templatemode)
        return templaterow(m_ctx, m_views, m_views.gridrowofkey(fieldNode->key())).indicators;
    const FieldPtr f = m_sync.recordField(fieldNode);
    return f ? f->indicator() : QString();
}

bool FieldEditing::canadd(const QString& tag, const QString& code, const QString& fieldkey)
{
    m_views.readcollection(tag, code);
    const bool subfield = !fieldkey.isEmpty();
    const int refused = editing::addrefusal(m_ctx.state.tagconfig, subfield, editing::RepeatStyle::authority(),
                                            [&] { return holds(subfield ? code : tag, fieldkey); });
    if (refused)
        shell::tell(m_ctx.messages, editor::editorString(refused));
    return refused == 0;
}

void FieldEditing::setnodeimage(TreeNode* node, RowKind level, RowStatus status)
{
    editing::setnodeimage(m_ctx.tree, node, level, status);
}

qint64 FieldEditing::addGridRow(int row, const QStringList& cells, editing::ItemId item)
{
    const qint64 id = m_views.rowidfor(item);
    const int at = m_ctx.grid.addRow(cells, row);
    m_ctx.grid.setRowData(at, id);
    m_ctx.grid.setRowHeight(at, -1);
    return id;
}

TreeNode* FieldEditing::addNodeAndRow(int row, const QStringList& cells, TreeNode* relative, bool asChild,
                                      const QString& text, const QString& tag, editing::ItemId item)
{
    return addTreeNode(addGridRow(row, cells, item), relative, asChild, text, tag);
}

TreeNode* FieldEditing::addTemplateEntry(int row, TemplateEntry entry, const QString& caption, TreeNode* relative,
                                         bool asChild)
{
    // The entry goes where its node goes; its row and node are shown from it.
    const qint64 id = addGridRow(row, {QString(), caption, QString(), QString(), QString(), QString()}, 0);
    entry.id = int(id);
    insertentry(m_ctx.state.templateentries, entry, int(editing::keyrowid(relative->key())), asChild);
    TreeNode* node = addTreeNode(id, relative, asChild, QString(), QString());
    showtemplateentry(m_ctx, m_views, entry.id);
    return node;
}

TreeNode* FieldEditing::addTreeNode(qint64 id, TreeNode* relative, bool asChild, const QString& text,
                                    const QString& tag)
{
    TreeNode* node = m_ctx.tree.add(relative,
                                    asChild ? KeyedTreeModel::Relation::Child : KeyedTreeModel::Relation::Previous,
                                    editing::nodekey(id), text, QStringLiteral("closed"));
    m_ctx.tree.setTag(node, tag);
    return node;
}

FieldEditing::NodePlace FieldEditing::recordPlace(const NodePlace& chosen) const
{
    // The root's nodes stand for the record's fields one for one and in the same
    // order, so the field the record was just given has its node at its own index.
    const int at = m_sync.placedIndex();
    TreeNode* root = m_ctx.tree.nodeAt(1);
    if (at < 0 || !root)
        return chosen;
    const editing::FieldViewsPlace place = editing::FieldViews::placeof(m_ctx.grid, root, at);
    return place.before ? NodePlace{place.before, false, place.row} : NodePlace{root, true, place.row};
}

TreeNode* FieldEditing::addRecordFieldViews(const QString& tag, const QStringList& cells, RowStatus status,
                                            bool withSubfields)
{
    // The field the record was just given, at its index there, and (pasted) its subfields as the record reads them.
    const editing::RecordDocument& doc = documentof(m_ctx).document();
    const editing::ItemId item = m_sync.madeItem();
    const FieldPtr held = doc.find(item).field;
    QList<editing::ShownSubfield> subfields;
    for (const SubfieldPtr& sub : withSubfields ? subfieldsWithRows(held) : QList<SubfieldPtr>()) {
        subfields << editing::ShownSubfield{m_views.rowidfor(doc.idOf(*sub)), m_views.caption(tag, sub->subid),
                                            sub->subid, sub->subcontent};
    }
    AuthorityFieldLook look(m_ctx, m_views, status);
    AuthoritySubfieldLook subfieldLook(m_ctx, m_views, true);
    return editing::FieldViews(m_ctx.tree, m_ctx.grid, look, subfieldLook)
        .add(m_ctx.tree.nodeAt(1), m_sync.placedIndex(), {m_views.rowidfor(item), tag, cells}, subfields);
}

bool FieldEditing::inRecordPlace(const TreeNode* node) const
{
    // The old field left the record and the retagged one took its ordered place:
    // the node already stands there when its index is that place.
    const int at = m_sync.placedIndex();
    return at < 0 || node->row() == at;
}

bool FieldEditing::subrowsopen(const TreeNode* fieldNode) const
{
    const TreeNode* first = fieldNode->child(0);
    return first && m_ctx.grid.rowHeight(m_views.gridrowofkey(first->key())) != 0;
}

void FieldEditing::retagInPlace(TreeNode* current, const QString& tag, const QString& caption,
                                const QString& indicators)
{
    const int row = m_views.gridrowofkey(current->key());
    m_ctx.grid.setText(row, ColTag, tag);
    m_ctx.grid.setText(row, ColIndicator, indicators);
    m_ctx.grid.setText(row, ColCaption, caption);
    m_views.setrowstatus(row, RowKind::Field, RowStatus::Updated);
    setnodeimage(current, RowKind::Field, RowStatus::Updated);
    m_ctx.tree.setText(current, tag);
    m_ctx.tree.setTag(current, tag);
    // The record reads the content again under the new tag (a control field has
    // no subfields, a "|" in subfield data starts one): the subfields it still
    // holds keep their nodes and rows, the others go, the new ones come in as open
    // as the field's rows are. A template keeps its entries: its rows only take the
    // new captions.
    if (!m_ctx.state.templatemode)
        showsubfields(current);
    for (int i = 0; i < current->childCount(); ++i) {
        TreeNode* node = current->child(i);
        m_ctx.grid.setText(row + 1 + i, ColCaption, m_views.caption(tag, codeOf(node)));
        if (!m_ctx.state.templatemode)
            m_ctx.grid.setText(row + 1 + i, ColContent, m_views.shownContent(node));
        m_views.setrowstatus(row + 1 + i, RowKind::Subfield, RowStatus::Updated);
        setnodeimage(node, RowKind::Subfield, RowStatus::Updated);
    }
}

TreeNode* FieldEditing::placeRetagged(TreeNode* current, const QString& tag, const QString& caption,
                                      const QString& indicators)
{
    // The node and its rows go where the record now holds the field, nothing made
    // again, so what the views held of them stays and so does every pointer to them.
    if (!inRecordPlace(current))
        editing::movefieldviews(m_ctx.tree, m_ctx.grid, current, m_sync.placedIndex());
    retagInPlace(current, tag, caption, indicators);
    select(current);
    return current;
}

QList<SubfieldPtr> FieldEditing::shownSubfields(const TreeNode* fieldNode) const
{
    return subfieldsWithRows(m_sync.recordField(fieldNode));
}

QList<SubfieldPtr> FieldEditing::subfieldsWithRows(const FieldPtr& held)
{
    // Each subfield the record holds with a code has its row.
    const ColsubfieldPtr subs = held ? held->subfields() : ColsubfieldPtr();
    QList<SubfieldPtr> shown;
    for (const SubfieldPtr& sub : subs ? subs->items() : QList<SubfieldPtr>()) {
        if (!sub->subid.isEmpty())
            shown << sub;
    }
    return shown;
}

void FieldEditing::showsubfields(TreeNode* fieldNode)
{
    const QList<SubfieldPtr> shown = shownSubfields(fieldNode);
    const editing::RecordDocument& doc = documentof(m_ctx).document();
    QList<qint64> ids;
    for (const SubfieldPtr& sub : shown)
        ids << qint64(doc.idOf(*sub));
    const QString tag = fieldNode->tag().toString();
    const auto made = [&](int i) {
        const SubfieldPtr& sub = shown.at(i);
        return editing::ShownSubfield{ids.at(i), m_views.caption(tag, sub->subid), sub->subid, sub->subcontent};
    };
    AuthoritySubfieldLook look(m_ctx, m_views, m_ctx.state.fullscreen || subrowsopen(fieldNode));
    editing::SubfieldViews(m_ctx.tree, m_ctx.grid, look)
        .show(fieldNode, m_views.gridrowofkey(fieldNode->key()), ids, made,
              editing::SubfieldViews::NewRows::Updated);
    // A kept subfield may read another code or data now: its row and node show what the record holds.
    for (int i = 0; i < fieldNode->childCount() && i < shown.size(); ++i) {
        TreeNode* node = fieldNode->child(i);
        const SubfieldPtr& sub = shown.at(i);
        const int row = m_views.gridrowofkey(node->key());
        m_ctx.grid.setText(row, ColCaption, m_views.caption(tag, sub->subid));
        m_ctx.grid.setText(row, ColCode, sub->subid);
        m_ctx.grid.setText(row, ColContent, sub->subcontent);
        m_ctx.tree.setText(node, sub->subid);
        m_ctx.tree.setTag(node, shell::subfieldKey(false, sub->subid));
    }
}

void FieldEditing::forgetNodesOf(const TreeNode* field)
{
    AuthorityState& s = m_ctx.state;
    s.renameNode(field, nullptr);
    for (int i = 0; i < field->childCount(); ++i)
        s.renameNode(field->child(i), nullptr);
}

TreeNode* FieldEditing::rowsAfterSplit(TreeNode* subfieldNode, bool shown)
{
    TreeNode* fieldNode = subfieldNode->parent();
    const int at = subfieldNode->row();
    showsubfields(fieldNode);
    for (int i = 0; i < fieldNode->childCount(); ++i) {
        const int row = m_views.gridrowofkey(fieldNode->child(i)->key());
        if (shown)
            m_ctx.grid.setRowHeight(row, -1);
        m_views.setrowstatus(row, RowKind::Subfield, RowStatus::Updated);
        setnodeimage(fieldNode->child(i), RowKind::Subfield, RowStatus::Updated);
    }
    TreeNode* chosen = fieldNode->childCount() > 0 ? fieldNode->child(std::min(at, fieldNode->childCount() - 1))
                                                   : fieldNode;
    select(chosen);
    return chosen;
}

bool FieldEditing::takeOutUnwritten()
{
    AuthorityState& s = m_ctx.state;
    TreeNode* root = m_ctx.tree.nodeAt(1);
    if (s.templatemode || !s.editrecord || !root)
        return false;
    bool chosenWent = false;
    bool removed = false;
    // The root's nodes stand for the record's fields one for one, in the record's order.
    editing::RecordDocument& doc = documentof(m_ctx).document();
    // Each operation leaves the document's record another object: the fields are named by their ids.
    QList<editing::ItemId> empty;
    for (const FieldPtr& f : s.editrecord->fields()) {
        if (editing::holdsnothing(*f))
            empty << doc.idOf(*f);
    }
    for (const editing::ItemId item : empty) {
        tookeffect(m_ctx, doc.remove(item));
        removed = true;
        TreeNode* node = m_views.nodeof(item);
        if (!node)
            continue;
        chosenWent = chosenWent || s.chosen.currentnode == node
                     || (s.chosen.currentnode && s.chosen.currentnode->parent() == node);
        forgetNodesOf(node);
        m_ctx.grid.removeGridRows(m_views.gridrowofkey(node->key()), 1 + node->childCount());
        m_ctx.tree.remove(node);
    }
    if (!removed)
        return false;
    if (chosenWent || !s.chosen.currentnode)
        select(root);
    else
        s.chosen.currentrow = m_views.gridrowofkey(s.chosen.currentnode->key()); // its row may have moved up
    return chosenWent;
}

void FieldEditing::settleSelection()
{
    AuthorityState& s = m_ctx.state;
    if (s.chosen.currentnode && s.chosen.rowkind == RowKind::None)
        select(s.chosen.currentnode);
}

void FieldEditing::select(TreeNode* node)
{
    AuthorityState& s = m_ctx.state;
    s.chosen.choose(node, editing::nodekind(node), node ? m_views.gridrowofkey(node->key()) : 0);
}

void FieldEditing::copyrows(int lastoffset, int firstrow)
{
    if (!m_ctx.clipboard)
        return;
    // The editing core's rows, so a field copied here pastes in the cataloguing window
    // too: a record's as its document holds them, a template's as its entries stand.
    m_ctx.clipboard->cliprows = m_ctx.state.templatemode ? templaterows(m_ctx, m_views, firstrow, lastoffset)
                                                         : recordrows(firstrow, lastoffset);
}

QList<QStringList> FieldEditing::recordrows(int firstrow, int lastoffset) const
{
    const editing::RecordDocument& document = documentof(m_ctx).document();
    QList<QStringList> rows;
    for (int row = firstrow; row <= firstrow + lastoffset && row < m_ctx.grid.rows(); ++row) {
        const editing::ItemPlace at = document.find(m_sync.itemOf(m_views.nodeofrow(row)));
        if (!at.field)
            continue;
        const FieldPtr& f = at.field;
        const QString tag = f->id();
        if (at.subfield == 0) {
            rows << QStringList{m_views.caption(tag), tag, f->indicator(), QString(), heldcontent(*f)};
            continue;
        }
        const SubfieldPtr sub = f->subfields()->Item(at.subfield);
        rows << QStringList{m_views.caption(tag, sub->subid), QString(), QString(), sub->subid, sub->subcontent};
    }
    return rows;
}

FieldEditing::Paste FieldEditing::pastefields()
{
    const editing::FieldClip* clip = m_ctx.clipboard;
    TreeNode* current = m_ctx.state.chosen.currentnode;
    if (!clip || !current || editing::nodekind(current) == RowKind::Record)
        return Paste::Refused;
    switch (editing::clipholds(*clip)) {
    case editing::ClipHolds::Rows: return pasteRows();
    case editing::ClipHolds::Field: return pasteSingleField();
    case editing::ClipHolds::Subfield: return pasteSingleSubfield();
    case editing::ClipHolds::Nothing: break;
    }
    return Paste::Refused;
}

bool FieldEditing::mayPasteField(const QString& tag)
{
    // A leader from another window's clipboard is no field of this record: it has no definition here.
    const QString repeat = editing::clipboardtag(tag)
                               ? shell::readDefinition(m_ctx.settings, m_ctx.state.marcformat, tag,
                                                       QStringLiteral("repeat"))
                               : QString();
    const int refused = editing::fieldpasterefusal(editing::nodekind(m_ctx.state.chosen.currentnode)
                                                       == RowKind::Subfield,
                                                   repeat, [&] { return holds(tag, QString()); });
    if (refused)
        shell::tell(m_ctx.messages, editor::editorString(refused));
    return refused == 0;
}

FieldEditing::Paste FieldEditing::pasteSingleField()
{
    AuthorityState& s = m_ctx.state;
    const editing::FieldClip& clip = *m_ctx.clipboard;
    const QString tag = clip.cliptag.trimmed();
    if (!mayPasteField(tag))
        return Paste::Refused;
    s.curind = clip.clipindicators;
    s.curcontent = clip.clipcontent;
    const QString indicators = m_sync.newIndicators(EditAction::Paste, tag);
    if (m_sync.syncrecord(EditAction::Paste, tag, RowKind::Field) != RecordSync::Result::Done)
        return Paste::Refused;
    const FieldPtr held = documentof(m_ctx).document().find(m_sync.madeItem()).field;
    const QString shown = held ? showncontent(s.marcformat, *held) : s.curcontent;
    TreeNode* node = addRecordFieldViews(tag, {QString(), clip.clipcaption, tag, indicators, QString(), shown},
                                         RowStatus::None, true);
    select(node);
    s.tagconfig.clear();
    return Paste::Field;
}

FieldEditing::Paste FieldEditing::pasteSingleSubfield()
{
    AuthorityState& s = m_ctx.state;
    const editing::FieldClip& clip = *m_ctx.clipboard;
    const bool atSubfield = editing::nodekind(s.chosen.currentnode) == RowKind::Subfield;
    TreeNode* fieldNode = atSubfield ? s.chosen.currentnode->parent() : s.chosen.currentnode;
    const QString repeat = shell::readDefinition(m_ctx.settings, s.marcformat, clip.cliptag.trimmed(),
                                                 QStringLiteral("repeat"), clip.clipcode);
    if (repeat.isEmpty()) {
        shell::tell(m_ctx.messages, editor::editorString(texts::kNoFieldDefinition));
        return Paste::Refused;
    }
    // The subfield refusal alone says what is wrong.
    if (editing::nonrepeatable(repeat) && holds(clip.clipcode, fieldNode->key())) {
        shell::tell(m_ctx.messages, editor::editorString(texts::kRepeatedSubfield));
        return Paste::Refused;
    }
    s.curind = clip.clipcode;
    s.curcontent = clip.clipcontent;
    const int fieldrow = m_views.gridrowofkey(fieldNode->key());
    const int row = editing::newsubfieldrow(editing::nodekind(s.chosen.currentnode),
                                            m_views.gridrowofkey(s.chosen.currentnode->key()),
                                            fieldNode->childCount());
    // A field of plain data (a control field) holds no subfields to paste among.
    const RecordSync::Result synced = m_sync.syncrecord(EditAction::Paste, clip.clipcode, RowKind::Subfield);
    if (synced == RecordSync::Result::NotFound)
        shell::tell(m_ctx.messages, editor::editorString(texts::kNoSubfieldsHere));
    if (synced != RecordSync::Result::Done)
        return Paste::Refused;
    const FieldPtr held = m_sync.recordField(fieldNode);
    const editing::ItemId item = m_sync.madeItem();
    const editing::ItemPlace made = documentof(m_ctx).document().find(item);
    // The row shows the data as the record keeps it.
    const QString data = made.field ? made.field->subfields()->Item(made.subfield)->subcontent : s.curcontent;
    TreeNode* node = addNodeAndRow(row, {QString(), clip.clipcaption, QString(), QString(), clip.clipcode, data},
                                   atSubfield ? s.chosen.currentnode : fieldNode, !atSubfield, clip.clipcode,
                                   shell::subfieldKey(false, clip.clipcode), item);
    if (held)
        m_ctx.grid.setText(fieldrow, ColContent, showncontent(s.marcformat, *held));
    select(node);
    s.tagconfig.clear();
    return Paste::Subfield;
}

FieldEditing::Paste FieldEditing::pasteRows()
{
    AuthorityState& s = m_ctx.state;
    const QList<QStringList>& rows = m_ctx.clipboard->cliprows;
    const QStringList first = rows.first();
    const QString tag = first.value(1);
    if (!mayPasteField(tag))
        return Paste::Refused;
    const QString indicators = m_sync.newIndicators(EditAction::PasteAll, tag);
    const RecordSync::Result synced = m_sync.syncrecord(EditAction::PasteAll, tag, RowKind::Field);
    if (!s.templatemode && synced != RecordSync::Result::Done)
        return Paste::Refused;
    TreeNode* current = s.chosen.currentnode;
    if (s.templatemode) {
        // A template keeps no record: the field row and the copied rows become its entries.
        const NodePlace at = recordPlace({current, false, m_views.gridrowofkey(current->key())});
        int row = at.row;
        TreeNode* fieldNode = addTemplateEntry(row, {tag, indicators, first.value(4)}, first.value(0), at.relative,
                                               at.asChild);
        m_views.setrowstatus(row, RowKind::Field, RowStatus::None);
        for (int i = 1; i < rows.size(); ++i) {
            const QStringList& entry = rows.at(i);
            addTemplateEntry(++row, {QString(), entry.value(3), entry.value(4)}, entry.value(0), fieldNode, true);
        }
    } else {
        // The subfield rows are those the record reads from the pasted content (a
        // "|" in copied data starts a subfield there too), with this window's captions.
        const FieldPtr held = documentof(m_ctx).document().find(m_sync.madeItem()).field;
        addRecordFieldViews(tag,
                            {QString(), first.value(0), tag, indicators, QString(),
                             held ? showncontent(s.marcformat, *held) : first.value(4)},
                            RowStatus::None, true);
    }
    // The current node stays where it was (the pasted field is not selected); its row moved.
    select(current);
    return Paste::Rows;
}

void FieldEditing::dropPendingField()
{
    AuthorityState& s = m_ctx.state;
    if (s.fullscreen && s.add.waitsForField()) {
        s.add.forfield = false;
        m_views.removependingrow();
    }
}

FieldEditing::Commit FieldEditing::applytag()
{
    AuthorityState& s = m_ctx.state;
    const QString tag = s.fullscreen ? s.typed.celleditor : s.typed.tagbox;
    TreeNode* current = s.chosen.currentnode;
    if (s.chosen.rowkind != RowKind::Record && s.chosen.rowkind != RowKind::Field)
        return Commit::NoPlace;
    if (current && !inTree(current)) {
        // The node the new field is placed by is gone from the tree: nothing is
        // changed, the pending field is given up and a place is asked for.
        dropPendingField();
        s.add.giveUp();
        shell::tell(m_ctx.messages, QStringLiteral("请选择添加字段的位置"));
        return Commit::NoPlace;
    }
    TreeNode* anchor = s.chosen.rowkind == RowKind::Field ? (current ? current->parent() : nullptr) : current;
    if (!anchor) {
        dropPendingField();
        s.add.giveUp();
        return Commit::NoPlace;
    }
    if (!canadd(tag, QString(), QString()))
        return Commit::Refused;
    const QString caption = configured(QStringLiteral("caption"));
    if (s.add.waits) {
        s.curind.clear();
        s.curcontent.clear();
        dropPendingField();
        s.add.giveUp();
        const int row = s.chosen.rowkind == RowKind::Record ? m_ctx.grid.rows()
                                                            : m_views.gridrowofkey(current->key());
        // The row shows the indicators the record gives the field.
        const QString indicators = m_sync.newIndicators(EditAction::Add, tag);
        if (!s.templatemode && m_sync.syncrecord(EditAction::Add, tag, RowKind::Field) != RecordSync::Result::Done)
            return Commit::Refused;
        TreeNode* node = nullptr;
        if (s.templatemode) {
            const NodePlace at = recordPlace({current, s.chosen.rowkind == RowKind::Record, row});
            node = addTemplateEntry(at.row, {tag, indicators, QString()}, caption, at.relative, at.asChild);
            m_views.setrowstatus(at.row, RowKind::Field, RowStatus::Added);
            setnodeimage(node, RowKind::Field, RowStatus::Added);
        } else {
            node = addRecordFieldViews(tag, {QString(), caption, tag, indicators, QString(), QString()},
                                       RowStatus::Added, false);
        }
        select(node);
        return Commit::Added;
    }
    if (s.chosen.rowkind != RowKind::Field)
        return Commit::NoPlace;
    const int row = m_views.gridrowofkey(current->key());
    // The field keeps what was committed: the record's indicators and content
    // (a template's, its row's), never typing the boxes still hold (a refused
    // content would reach the record so).
    const FieldPtr held = s.templatemode ? FieldPtr() : m_sync.recordField(current);
    const TemplateRow shown = s.templatemode ? templaterow(m_ctx, m_views, row) : TemplateRow();
    s.curind = held ? held->indicator() : shown.indicators;
    s.curcontent = held ? heldcontent(*held) : shown.content;
    const QString oldtag = held ? held->id() : current->tag().toString();
    if ((held ? held->id() : shown.tag) == tag)
        return Commit::Unchanged;
    // Plain data under a tag that takes subfields would lose its first character
    // as a delimiter: such a retag waits for a content that begins with "|" (the
    // document's rule; a template's entry is judged here by the same rule).
    const bool reread = editing::iscontrolfield(oldtag) && !editing::iscontrolfield(tag);
    if (reread && s.templatemode) {
        const editing::TypedContent entry = editing::typedfieldcontent(m_ctx.settings, s.marcformat, tag,
                                                                       s.curcontent);
        if (!entry.accepted) {
            shell::tell(m_ctx.messages, editor::editorString(texts::kTypeSubfieldMark));
            return Commit::Refused;
        }
        s.curcontent = entry.text;
    }
    // A control field retagged as a data field gets blank indicators (and the
    // other way round none): the row shows what the record is given.
    QString indicators = m_sync.newIndicators(EditAction::Add, tag);
    if (!s.templatemode) {
        if (m_sync.retag(current, tag) != RecordSync::Result::Done)
            return Commit::Refused;
        // The rows show what the document made of the field under its new tag.
        const FieldPtr retagged = m_sync.recordField(current);
        indicators = retagged->indicator();
        s.curcontent = heldcontent(*retagged);
    } else {
        // The entry takes the tag, the indicators a new field of it gets and the content it reads under it.
        settemplatepart(m_ctx, m_views, row, EntryPart::Tag, tag);
        settemplatepart(m_ctx, m_views, row, EntryPart::Second, indicators);
        settemplatepart(m_ctx, m_views, row, EntryPart::Value, s.curcontent);
    }
    // The row shows the record's field by the window's rule (a template's entry as it stands).
    const QString content = s.templatemode ? s.curcontent
                                           : showncontent(s.marcformat, *m_sync.recordField(current));
    // The field moved to its place among the fields of its new tag or block; its
    // node and rows go there too, with the subfields the record reads under the
    // new tag (a control field has none, a "|" in subfield data starts one).
    TreeNode* placed = placeRetagged(current, tag, caption, indicators);
    // A field that stayed in place shows the content the record now holds, too.
    if (reread || !s.templatemode)
        m_ctx.grid.setText(m_views.gridrowofkey(placed->key()), ColContent, content);
    return Commit::Changed;
}

FieldEditing::Commit FieldEditing::applycode()
{
    AuthorityState& s = m_ctx.state;
    const QString code = s.fullscreen ? s.typed.celleditor : s.typed.indicatorbox;
    const bool placed = inTree(s.chosen.currentnode);
    if (placed)
        settleSelection();
    TreeNode* current = s.chosen.currentnode;
    if (!placed || editing::nodekind(current) == RowKind::Record) {
        // A subfield needs its field: at the record row, or at a node the tree gave
        // up, a new subfield is not added and a place is asked for.
        if (s.add.waits) {
            if (s.fullscreen && !s.add.forfield)
                m_views.removependingrow();
            s.add.giveUp();
            shell::tell(m_ctx.messages, QStringLiteral("请选择添加子字段的位置"));
        }
        return Commit::NoPlace;
    }
    const RowKind kind = editing::nodekind(current);
    TreeNode* fieldNode = kind == RowKind::Subfield ? current->parent() : current;
    const QString tag = fieldNode->tag().toString();
    const QString fieldkey = fieldNode->key();
    if (s.add.waits) {
        if (s.fullscreen && !s.add.forfield)
            m_views.removependingrow();
        s.curcontent.clear();
        s.add.giveUp();
        if (!canadd(tag, code, fieldkey))
            return Commit::Refused;
        const int fieldrow = m_views.gridrowofkey(fieldkey);
        const int row = editing::newsubfieldrow(kind, m_views.gridrowofkey(current->key()),
                                                fieldNode->childCount());
        const QString caption = configured(QStringLiteral("caption"));
        // The new subfield starts empty, whatever the boxes showed before; the
        // record takes it first, then its row and node are shown.
        s.typed.contentbox.clear();
        editing::ItemId item = 0;
        if (!s.templatemode) {
            if (m_sync.syncrecord(EditAction::Add, code, RowKind::Subfield) != RecordSync::Result::Done)
                return Commit::Refused;
            item = m_sync.madeItem();
        }
        TreeNode* node = nullptr;
        if (s.templatemode) {
            node = addTemplateEntry(row, {QString(), code, QString()}, caption, current, kind == RowKind::Field);
        } else {
            const qint64 id = addGridRow(row, {QString(), caption, QString(), QString(), code, QString()}, item);
            node = addTreeNode(id, current, kind == RowKind::Field, code, shell::subfieldKey(false, code));
        }
        s.chosen.cursorrow = row;
        m_views.setrowstatus(row, RowKind::Subfield, RowStatus::Added);
        m_views.setrowstatus(fieldrow, RowKind::Field, RowStatus::Updated);
        setnodeimage(node, RowKind::Subfield, RowStatus::Added);
        select(node);
        return Commit::Added;
    }
    if (kind != RowKind::Subfield)
        return Commit::NoPlace;
    if (!canadd(tag, code, fieldkey))
        return Commit::Refused;
    const int row = m_views.gridrowofkey(current->key());
    const int fieldrow = m_views.gridrowofkey(fieldkey);
    // The subfield keeps its data: the content box or cell shows it as the record holds it.
    QString held;
    QString shown = code;
    if (!s.templatemode) {
        const editing::ItemPlace at = documentof(m_ctx).document().find(m_sync.itemOf(current));
        if (!at.field || at.subfield == 0)
            return Commit::Unchanged;
        if (at.field->subfields()->Item(at.subfield)->subid == shell::subfieldKey(true, code))
            return Commit::Unchanged;
        if (m_sync.recode(current, code) != RecordSync::Result::Done)
            return Commit::Refused;
        const SubfieldPtr recoded =
            documentof(m_ctx).document().find(m_sync.itemOf(current)).field->subfields()->Item(at.subfield);
        held = recoded->subcontent;
        shown = recoded->subid;
        m_ctx.grid.setText(fieldrow, ColContent, showncontent(s.marcformat, *m_sync.recordField(fieldNode)));
    } else {
        const TemplateRow entry = templaterow(m_ctx, m_views, row);
        if (entry.code == code)
            return Commit::Unchanged;
        held = entry.content;
        settemplatepart(m_ctx, m_views, row, EntryPart::Second, code);
    }
    if (s.fullscreen)
        s.chosen.cursorrow = row;
    else
        s.typed.contentbox = held;
    m_ctx.grid.setText(row, ColCode, shown);
    m_ctx.grid.setText(row, ColContent, held);
    m_ctx.grid.setText(row, ColCaption, configured(QStringLiteral("caption")));
    m_views.setrowstatus(row, RowKind::Subfield, RowStatus::Updated);
    m_views.setrowstatus(fieldrow, RowKind::Field, RowStatus::Updated);
    m_ctx.tree.setText(current, shown);
    m_ctx.tree.setTag(current, shell::subfieldKey(false, shown));
    setnodeimage(current, RowKind::Subfield, RowStatus::Updated);
    s.curcontent = held;
    return Commit::Changed;
}

} // namespace authority
