// The engine's commit of a typed tag: a new field where the add command left
// a place for one, or a retagged field. The record is changed first and the
// views follow it, so record, tree and grid agree in both layouts; a retag is
// the record document's, which keeps the field's data and refuses a tag the
// field cannot take, changing nothing.

#include "editor/EditEngine.h"
#include "editor/FixedLengthEditing.h"

#include "editor/ControlNumber.h"
#include "shell/FieldDefinitions.h"
#include "shell/SinkMessages.h"
#include "editor/LinkedFields.h"
#include "editing/FieldViewsMove.h"
#include "editing/NewIndicators.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

namespace editor {

using platform::TreeNode;

QString EditEngine::captionFor(const QString& tag, const QString& code, bool russianNeedsFlag) const
{
    if (m_ctx.state.kind.langgroup != 3)
        return config(tag, QStringLiteral("caption"), code);
    const bool shown = !russianNeedsFlag
                       || shell::readDefinitionFlag(m_ctx.settings, m_ctx.state.marcformat, tag,
                                                    QStringLiteral("Rusupdate"), code)
                       || shell::readDefinitionFlag(m_ctx.settings, m_ctx.state.marcformat, tag,
                                                    QStringLiteral("Rusdefine"), code);
    return shown ? config(tag, QStringLiteral("cncaption"), code) : QString();
}

bool EditEngine::committag(bool fromcell, bool& interactive)
{
    return guardedCommit([&] { return applyTagCommit(fromcell, interactive); },
                         QStringLiteral("请选择添加字段的位置"));
}

bool EditEngine::applyTagCommit(bool fromcell, bool& interactive)
{
    EditorState& s = m_ctx.state;
    QString mark = s.layout.fullscreen ? editmark(s.selection.chosen.cursorrow, ColTag) : boxes.tagboxmark;
    if (mark.isEmpty())
        mark = QStringLiteral("0");
    const QString tag = s.layout.fullscreen ? cleanedittext(ColTag, fromcell) : boxes.tagbox;
    if (mark == QLatin1String("0") && s.pending.celldirty == 0) {
        // Nothing typed: a pending new field is given up, its blank row with it.
        if (s.layout.fullscreen)
            dropBlankFieldRow();
        s.pending.add.giveUp();
        return true;
    }
    // The selection decides (the grid's handlers give a typed blank row its own kind).
    const RowKind kind = s.selection.chosen.currentnode ? TreeNavigator::nodeKind(s.selection.chosen.currentnode)
                                                        : RowKind::None;
    if (kind == RowKind::Subfield)
        return false;
    TreeNode* ref = kind == RowKind::Field ? s.selection.chosen.currentnode->parent()
                                           : s.selection.chosen.currentnode;
    if (!ref || m_ctx.tree.find(ref->key()) != ref) {
        if (s.pending.add.waitsForField())
            dropBlankFieldRow();
        s.pending.add.giveUp();
        shell::tell(m_ctx.messages, QStringLiteral("请选择添加字段的位置"));
        return true;
    }
    if (!checkrepeatable(tag, QString(), QString(), interactive))
        return false;
    if (s.pending.add.waits)
        return commitNewField(tag, kind == RowKind::Record);
    return kind == RowKind::Field && commitRetag(tag, m_nav.getgridrow(s.selection.chosen.currentnode->key()));
}

bool EditEngine::commitNewField(const QString& tag, bool appended)
{
    EditorState& s = m_ctx.state;
    // The authority window's rule and the record document's: none given, the tag's definition decides.
    s.pending.newindicators = editing::newfieldindicators(m_ctx.settings, s.marcformat, tag, QString());
    s.pending.newcontent.clear();
    if (s.layout.fullscreen)
        dropBlankFieldRow();
    s.pending.add.finish();
    const int index = insertNewField(tag, s.pending.newindicators, QString());
    if (index < 1)
        return false;
    TreeNode* node = addFieldViews(index, captionFor(tag, QString(), false));
    s.selection.newnode = node;
    boxes.tagboxmark = QStringLiteral("0");
    s.pending.celldirty = 0;
    if (!appended)
        newFieldMembers(tag, node);
    m_nav.nodeClick(node);
    setEditmark(m_nav.getgridrow(node->key()), ColTag, 0);
    return true;
}

void EditEngine::newFieldMembers(const QString& tag, TreeNode* node)
{
    EditorState& s = m_ctx.state;
    QString text;
    const platform::SettingPairs members = shell::readDefinitionSection(m_ctx.settings, s.marcformat,
                                                                        tag + QStringLiteral("\\member"));
    for (const auto& member : members) {
        if (config(tag, QStringLiteral("necessary"), member.first) == QLatin1String("M"))
            text += member.first;
    }
    text = text.trimmed();
    if (tag == QLatin1String("920")) {
        QString code = platform::readValue(m_ctx.settings, platform::Setting::InstitutionName);
        if (!validcontrolnumber(code)) {
            shell::tell(m_ctx.messages, QStringLiteral("没找到馆代码"));
            code.clear();
        }
        text = QStringLiteral("|a") + code + QStringLiteral("|z1");
    }
    if (text.isEmpty())
        return;
    m_nav.nodeClick(node);
    const int row = m_nav.getgridrow(node->key());
    changeFieldText(node, text, false);
    if (!s.layout.fullscreen)
        boxes.contentbox = storedContent(row).value_or(QString());
    setrowstatus(row, RowKind::Field, RowStatus::Updated);
    m_views.setnodeimage(node, RowKind::Field, RowStatus::Updated);
}

int EditEngine::insertNewField(const QString& tag, const QString& indicators, const QString& content)
{
    // In front of the first field of the tag's group from the selection on when it has
    // the tag (the place the cataloguer chose, in tag order); elsewhere the record places it.
    editing::RecordDocument& doc = document();
    const int pos = selectedFieldIndex(tag);
    const editing::ItemId before = pos > 0 ? doc.idOf(*doc.record().Item(pos)) : 0;
    const editing::EditResult added = typedCommit().newField(before, tag, indicators, content);
    if (!adopt(added, false) || !m_applied)
        return 0;
    const editing::ItemPlace at = doc.find(added.item);
    return at.field ? doc.state().indexOf(*at.field) : 0;
}

bool EditEngine::commitRetag(const QString& tag, int row)
{
    EditorState& s = m_ctx.state;
    TreeNode* node = s.selection.chosen.currentnode;
    const QString oldTag = TreeNavigator::nodeTag(node);
    if (row < 2)
        return false;
    if (tag == oldTag) {
        s.pending.celldirty = 0;
        s.pending.incell = false;
        boxes.tagboxmark = QStringLiteral("0");
        setEditmark(row, ColTag, 0);
        return true;
    }
    // The field keeps what the record holds; only its tag changes, and it goes where
    // the record keeps the new tag (the leader keeps its own: its coded positions are no field's data).
    const editing::ItemId id = fieldIdAt(node);
    if (!id || !adopt(typedCommit().tag(id, tag), true))
        return false; // the field is not in the record, or the tag is refused: nothing changes
    if (!keepsEntryDate(id)) {
        // Declined: the retag is given up, as a refused one is.
        adopt(m_document->undo(), false);
        return false;
    }
    const editing::ItemPlace retagged = m_document->find(id);
    // A link from before the field was controlled does not fit the new tag.
    if (!config(tag, QStringLiteral("guifan_attr")).isEmpty()
        && config(oldTag, QStringLiteral("guifan_attr")).isEmpty() && retagged.field->hasSubfieldCollection()) {
        const QString unlinked = cutLink(retagged.field->content(), s.marcformat);
        if (unlinked != retagged.field->content())
            adopt(m_document->setReadFieldText(id, unlinked), false);
    }
    const int at = m_document->state().indexOf(*m_document->find(id).field);
    TreeNode* moved = moveFieldViews(node, at, captionFor(tag, QString(), true));
    boxes.tagboxmark = QStringLiteral("0");
    setEditmark(m_nav.getgridrow(moved->key()), ColTag, 0);
    s.pending.celldirty = 0;
    return true;
}

bool EditEngine::keepsEntryDate(editing::ItemId id)
{
    // Every build of the views gives such data today's date (a window opened on the saved
    // file among them), so the record is not to hold it otherwise.
    const bool marc21 = m_ctx.state.marcformat == QLatin1String("usmarc");
    const QString dating = marc21 ? QStringLiteral("008") : QStringLiteral("100");
    const editing::ItemPlace at = m_document->find(id);
    if (!at.field || at.field->id() != dating)
        return true;
    const ColsubfieldPtr subs = at.field->subfields();
    if (subs && (subs->count() == 0 || subs->Item(1)->subid != QLatin1String("|a")))
        return true;
    QString data = subs ? subs->Item(1)->subcontent : at.field->content();
    const QString held = data;
    if (!askEntryDate(m_ctx, dating, data))
        return false;
    if (data == held)
        return true;
    return adopt(subs ? m_document->setSubfieldData(m_document->idOf(*subs->Item(1)), data)
                      : m_document->setControlData(id, data),
                 true);
}

TreeNode* EditEngine::moveFieldViews(TreeNode* node, int recordIndex, const QString& caption)
{
    // The node and its rows go where the record now holds the field (the root's nodes
    // stand for the record's fields one for one) and show it from there: nothing is
    // made again, so what the views held of them stays and so does every pointer to them.
    editing::movefieldviews(m_ctx.tree, m_ctx.grid, node, recordIndex - 1);
    const field& f = *m_ctx.state.editrecord->Item(recordIndex);
    const int at = m_nav.getgridrow(node->key());
    m_ctx.tree.setText(node, f.id());
    m_ctx.tree.setTag(node, f.id());
    QString indicators = f.indicator();
    indicators.replace(QLatin1Char(' '), QLatin1Char('_'));
    m_ctx.grid.setText(at, ColCaption, caption);
    m_ctx.grid.setText(at, ColTag, f.id());
    m_ctx.grid.setText(at, ColIndicators, indicators);
    m_ctx.grid.setText(at, ColContent, displayText(f.content(), f.id()));
    setrowstatus(at, RowKind::Field, RowStatus::Updated);
    m_views.setnodeimage(node, RowKind::Field, RowStatus::Updated);
    m_nav.nodeClick(node);
    m_ctx.state.selection.newnode = node;
    m_views.refreshfieldnode(at, node);
    return node;
}

} // namespace editor
