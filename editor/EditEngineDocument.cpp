// The engine's record document: the window's record as the editing core's
// RecordDocument, the one place a commit changes it. Every field and subfield
// row carries the id of the item it shows (its node's key is made from it), so
// a commit names its row's item directly, asks the document, and then shows
// the fields the notice names from the document: the cells never decide what
// the record holds. The record the document holds is handed
// on to the window's state, where the checks, saves and submit workflow read it.

#include "editor/EditEngine.h"

#include "editor/EditorTexts.h"
#include "editor/RecordViews.h"
#include "editing/SubfieldViews.h"
#include "editor/EditorSubfieldLook.h"
#include "editing/FieldOrder.h"
#include "editing/NodeKey.h"
#include "editing/NoticedItems.h"
#include "editing/RowStatus.h"
#include "editing/SettingsFieldRules.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

#include <QSet>

namespace editor {

using editing::ItemId;
using platform::TreeNode;

namespace {

QString indicatorcell(QString indicators)
{
    return indicators.replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace

editing::RecordDocument& EditEngine::document()
{
    EditorState& s = m_ctx.state;
    if (!m_document || m_documentFormat != s.marcformat) {
        m_document.reset();
        m_fieldRules = std::make_unique<editing::SettingsFieldRules>(m_ctx.settings, s.marcformat);
        m_document = std::make_unique<editing::RecordDocument>(*m_fieldRules, s.marcformat);
        m_documentFormat = s.marcformat;
    }
    if (!s.editrecord)
        s.editrecord = std::make_shared<colfield>();
    // A record put in by a load, a restore or a template: a restore goes back to the
    // record as read.
    if (m_document->follow(s.editrecord) && s.restorecopy && s.restorecopy->count() > 0)
        m_document->setOriginal(*s.restorecopy);
    return *m_document;
}

bool EditEngine::restoreoriginal()
{
    return adopt(document().restoreOriginal(), false);
}

bool EditEngine::adopt(const editing::EditResult& result, bool interactive)
{
    if (result.accepted) {
        m_ctx.state.editrecord = m_document->recordHandle();
        m_applied = !result.notice.isEmpty();
    } else if (interactive && (result.message != 0 || !result.text.isEmpty())) {
        shell::tell(m_ctx.messages, result.message != 0 ? editorString(result.message) : result.text);
    }
    return result.accepted;
}

bool EditEngine::settle(const editing::EditResult& result, bool interactive, ItemId field)
{
    QSet<ItemId> shown;
    if (adopt(result, interactive))
        shown = showNotice(result.notice);
    // The edited field shows what the record holds, changed, refused or typed back alike.
    if (field && !shown.contains(field))
        showField(field);
    return result.accepted;
}

QSet<ItemId> EditEngine::showNotice(const editing::ChangeNotice& notice)
{
    // Each field the notice's rule names shows its rows, its subfields' among them.
    const QList<ItemId> fields = editing::noticeditems(*m_document, notice).fields;
    for (const ItemId fieldId : fields)
        showField(fieldId);
    return QSet<ItemId>(fields.cbegin(), fields.cend());
}

void EditEngine::followrecord()
{
    document();
}

qint64 EditEngine::rowid(const field& f)
{
    // An item without an id yet was added in place: document() names it.
    const ItemId id = m_document ? m_document->idOf(f) : 0;
    return qint64(id ? id : document().idOf(f));
}

qint64 EditEngine::rowid(const subfield& s)
{
    const ItemId id = m_document ? m_document->idOf(s) : 0;
    return qint64(id ? id : document().idOf(s));
}

namespace {

// The item a node's key names, when the document has one there.
ItemId keyeditem(const editing::RecordDocument& doc, const TreeNode* node, bool subfieldNode)
{
    const qint64 id = editing::keyrowid(node->key());
    const editing::ItemPlace at = id > 0 ? doc.find(ItemId(id)) : editing::ItemPlace();
    return at.field && (at.subfield > 0) == subfieldNode ? ItemId(id) : 0;
}

} // namespace

ItemId EditEngine::fieldIdAt(const TreeNode* fieldNode)
{
    if (!fieldNode || TreeNavigator::nodeKind(fieldNode) != RowKind::Field)
        return 0;
    return keyeditem(document(), fieldNode, false);
}

ItemId EditEngine::subfieldIdAt(const TreeNode* subfieldNode)
{
    if (!subfieldNode || TreeNavigator::nodeKind(subfieldNode) != RowKind::Subfield)
        return 0;
    const ItemId id = keyeditem(document(), subfieldNode, true);
    // A subfield node stands under its own field's node.
    const editing::ItemPlace at = m_document->find(id);
    return at.field && m_document->idOf(*at.field) == fieldIdAt(subfieldNode->parent()) ? id : 0;
}

int EditEngine::fieldRowOf(ItemId fieldId) const
{
    const editing::ItemPlace at = m_document->find(fieldId);
    if (!at.field || at.subfield != 0)
        return -1;
    const int row = m_nav.getgridrow(editing::nodekey(qint64(fieldId)));
    return row >= 2 ? row : -1;
}

void EditEngine::showField(ItemId fieldId)
{
    const editing::ItemPlace at = m_document->find(fieldId);
    const int row = fieldRowOf(fieldId);
    if (!at.field || row < 2)
        return;
    const field& f = *at.field;
    const QString tag = f.id();
    const ColsubfieldPtr subs = f.subfields();
    const bool authority = subs && !config(tag, QStringLiteral("guifan_attr")).isEmpty();
    platform::GridModel& grid = m_ctx.grid;
    grid.setText(row, ColIndicators, indicatorcell(f.indicator()));
    grid.setText(row, ColContent, shownFieldText(f));
    TreeNode* fieldNode = m_ctx.tree.find(editing::nodekey(qint64(fieldId)));
    if (!fieldNode)
        return;
    QList<SubfieldPtr> shown;
    for (const SubfieldPtr& s : subs ? subs->items() : QList<SubfieldPtr>()) {
        if (showsSubfieldRow(*s, authority))
            shown << s;
    }
    const QString captionName = m_ctx.state.kind.langgroup == 3 ? QStringLiteral("cncaption")
                                                                : QStringLiteral("caption");
    showSubfieldNodes(fieldNode, row, shown, captionName);
    // The rows now stand for the subfields one by one: each shows its item.
    const QString& format = m_ctx.state.marcformat;
    for (int i = 0; i < shown.size(); ++i) {
        TreeNode* node = fieldNode->child(i);
        const int subRow = m_nav.getgridrow(node->key());
        const SubfieldPtr& s = shown.at(i);
        if (subRow < 2)
            continue;
        const QString key = shell::subfieldKey(false, s->subid);
        if (TreeNavigator::nodeTag(node) != key) {
            grid.setText(subRow, ColCode, s->subid);
            grid.setText(subRow, ColCaption, m_views.caption(tag, s->subid, captionName));
            m_ctx.tree.setText(node, s->subid);
            m_ctx.tree.setTag(node, key);
        }
        grid.setText(subRow, ColContent, displaySubfieldText(s->subcontent, format, tag));
    }
}

void EditEngine::showSubfieldNodes(TreeNode* fieldNode, int row, const QList<SubfieldPtr>& shown,
                                   const QString& captionName)
{
    QList<qint64> ids;
    for (const SubfieldPtr& s : shown)
        ids << qint64(m_document->idOf(*s));
    const QString tag = TreeNavigator::nodeTag(fieldNode);
    const QString& format = m_ctx.state.marcformat;
    // Captions are read for the rows made only.
    const auto made = [&](int i) {
        const SubfieldPtr& s = shown.at(i);
        return editing::ShownSubfield{ids.at(i), m_views.caption(tag, s->subid, captionName), s->subid,
                                      displaySubfieldText(s->subcontent, format, tag)};
    };
    EditorSubfieldLook look(m_ctx, *this);
    editing::SubfieldViews(m_ctx.tree, m_ctx.grid, look)
        .show(fieldNode, row, ids, made, editing::SubfieldViews::NewRows::AddedWhenAlone);
}

QString EditEngine::shownFieldText(const field& f)
{
    const ColsubfieldPtr subs = f.subfields();
    if (!subs)
        return f.content();
    const bool authority = !config(f.id(), QStringLiteral("guifan_attr")).isEmpty();
    const bool lastIsLink = subs->count() > 0 && subs->Item(subs->count())->subid == QLatin1String("|7");
    return displayContent(f.content(), m_ctx.state.marcformat, f.id(), authority && subs->count() > 0, lastIsLink);
}

std::optional<QString> EditEngine::storedContent(int row)
{
    return storedCell(row, ColContent);
}

std::optional<QString> EditEngine::storedCell(int row, int col)
{
    if (row < 2 || row >= m_ctx.grid.rows())
        return std::nullopt;
    const TreeNode* node = m_ctx.tree.find(editing::nodekey(m_ctx.grid.rowData(row).toLongLong()));
    const RowKind kind = TreeNavigator::nodeKind(node);
    if (!node || (kind != RowKind::Field && kind != RowKind::Subfield))
        return std::nullopt;
    const bool fieldRow = kind == RowKind::Field;
    const editing::ItemPlace at = document().find(fieldRow ? fieldIdAt(node) : subfieldIdAt(node));
    if (!at.field)
        return std::nullopt;
    const field& f = *at.field;
    switch (col) {
    case ColTag: return fieldRow ? f.id() : QString();
    case ColIndicators: return fieldRow ? indicatorcell(f.indicator()) : QString();
    case ColCode: return fieldRow ? QString() : f.subfields()->Item(at.subfield)->subid;
    case ColContent:
        if (fieldRow)
            return shownFieldText(f);
        return displaySubfieldText(f.subfields()->Item(at.subfield)->subcontent, m_ctx.state.marcformat, f.id());
    default: return std::nullopt;
    }
}

bool EditEngine::showRowFromDocument(int row)
{
    platform::GridModel& grid = m_ctx.grid;
    if (row < 2 || row >= grid.rows())
        return false;
    TreeNode* node = m_ctx.tree.find(editing::nodekey(grid.rowData(row).toLongLong()));
    if (!node)
        return false;
    const RowKind kind = TreeNavigator::nodeKind(node);
    if (kind != RowKind::Field && kind != RowKind::Subfield)
        return false;
    const ItemId fieldId = fieldIdAt(kind == RowKind::Field ? node : node->parent());
    if (!fieldId)
        return false;
    // The row's tag or code is put back from the record first, since the field's row
    // is found by its tag. A subfield row has no tag or indicators, a field row no
    // code; a subfield the node no longer names gets its code from the field's show.
    grid.setText(row, ColTag, storedCell(row, ColTag).value_or(QString()));
    grid.setText(row, ColCode, storedCell(row, ColCode).value_or(QString()));
    if (kind == RowKind::Subfield)
        grid.setText(row, ColIndicators, QString());
    showField(fieldId);
    return true;
}

QString EditEngine::storedIndicators(const TreeNode* fieldNode)
{
    const editing::ItemPlace at = document().find(fieldIdAt(fieldNode));
    return at.field ? at.field->indicator().leftJustified(2, QLatin1Char(' ')) : QString();
}

} // namespace editor
