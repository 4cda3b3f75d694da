// The engine's add, copy, cut and delete commands of the window's menus. Add
// only prepares a place to type (a blank grid row, or empty boxes); copy fills
// the program-wide field clipboard; cut and delete change the record first and
// then remove the node and its rows, and select what the cataloguer expects
// next. What the window is to focus is left in commandview.

#include "editor/EditEngine.h"
#include "editing/FieldSettings.h"

#include "aids/CatalogAids.h"

#include "editor/EditorTexts.h"
#include "editing/NodeKey.h"
#include "editing/DocumentRules.h"
#include "editing/ClipboardRows.h"
#include "editing/ControlField.h"
#include "editing/EmptiedField.h"
#include "shell/FieldDefinitions.h"
#include "editing/IndicatorMarks.h"
#include "editing/SubfieldText.h"
#include "editing/WrittenRecord.h"
#include "editing/WaitingRow.h"
#include "platform/core/VbRuntime.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

#include <QRegularExpression>

#include <algorithm>

namespace editor {

using platform::TreeNode;

namespace {

// Cut and delete leave the leader, and the record node (which holds every field).
bool keptNode(const TreeNode* node, int cursorrow)
{
    return !node || TreeNavigator::nodeKind(node) == RowKind::Record
           || (TreeNavigator::nodeTag(node) == QLatin1String("000") && cursorrow == 2);
}

} // namespace

bool EditEngine::buildsFields(const QString& operation) const
{
    static const QStringList own = {
        QStringLiteral("insertfield"),      QStringLiteral("addrelatedfields"), QStringLiteral("addholdingslink"),
        QStringLiteral("addholdingsfield"), QStringLiteral("derivefields"),     QStringLiteral("moveisbntoz"),
        QStringLiteral("addField"),         QStringLiteral("addSubfield"),      QStringLiteral("copySelection"),
        QStringLiteral("cutSelection"),     QStringLiteral("deleteSelection"),
    };
    if (operation == QLatin1String("fillfromisbn"))
        return m_ctx.services.aids != nullptr;
    return own.contains(operation);
}

void EditEngine::guarded(const std::function<void()>& command)
{
    const CommandGuard guard(*this);
    if (!guard)
        return;
    commandview = {};
    // A record the library cannot work on (a tag that is no number, say) ends the
    // command with its message, never the program.
    try {
        command();
    } catch (const vb::RuntimeError& error) {
        shell::tell(m_ctx.messages, error.text());
    }
}

int EditEngine::insertBlankRow(int at, RowKind kind, int cursorColumn)
{
    EditorState& s = m_ctx.state;
    const int row = m_ctx.grid.addRow(QStringList(GridColumnCount, QString()), at);
    m_ctx.grid.setRowData(row, 0);
    setrowstatus(row, kind, RowStatus::Added);
    // The row's own kind: an add given up before it may have left its kind behind.
    s.pending.add.open(row, kind == RowKind::Field);
    s.selection.chosen.cursorrow = row;
    s.selection.chosen.cursorcol = cursorColumn;
    if (s.selection.chosen.currentnode)
        s.selection.chosen.currentrow = m_nav.getgridrow(s.selection.chosen.currentnode->key());
    m_views.applycolumnlayout();
    commandview.focus = QStringLiteral("grid");
    return row;
}

void EditEngine::addField()
{
    guarded([this] {
        EditorState& s = m_ctx.state;
        if (s.layout.fullscreen && s.pending.add.waits && s.pending.celldirty == 0)
            return; // one new row at a time: the untouched one stays
        finishgridedit();
        if (s.selection.chosen.rowkind != RowKind::Record && s.selection.chosen.rowkind != RowKind::Field) {
            shell::tell(m_ctx.messages, editorString(texts::kChooseFieldPlace));
            commandview.focus = QStringLiteral("grid");
            return;
        }
        if (!s.layout.fullscreen) {
            boxes.tagbox.clear();
            boxes.indicatorbox.clear();
            boxes.contentbox.clear();
            s.pending.add.open(0, true); // the boxes take the new field: no grid row waits for it
            commandview.focus = QStringLiteral("tag");
            commandview.secondBoxLabel = texts::kIndicators;
            return;
        }
        if (s.selection.chosen.rowkind == RowKind::Field
            && (!s.selection.chosen.currentnode || !s.selection.chosen.currentnode->parent()))
            return;
        if (s.selection.chosen.rowkind == RowKind::Record && !s.selection.chosen.currentnode) {
            if (s.selection.chosen.cursorrow != 1)
                return;
            m_nav.nodeClick(m_nav.rootNode());
        }
        if (s.pending.add.waits)
            return; // one new row at a time
        boxes.celleditor.clear();
        const int at = s.selection.chosen.rowkind == RowKind::Field
                           ? m_nav.getgridrow(s.selection.chosen.currentnode->key())
                           : m_ctx.grid.rows();
        insertBlankRow(at, RowKind::Field, ColTag);
    });
}

void EditEngine::addSubfield()
{
    guarded([this] {
        EditorState& s = m_ctx.state;
        const int column = s.selection.chosen.cursorcol;
        if (s.layout.fullscreen && s.pending.add.waits && s.pending.celldirty == 0)
            return; // one new row at a time
        finishgridedit();
        if (!checknodeeditable())
            return;
        TreeNode* node = s.selection.chosen.currentnode;
        if (!node || (s.selection.chosen.rowkind == RowKind::Subfield && !node->parent()))
            return; // no field selected to add to
        const int place = editing::newsubfieldrow(s.selection.chosen.rowkind, m_nav.getgridrow(node->key()),
                                                  node->childCount());
        if (place < 0)
            return;
        const TreeNode* fieldNode = s.selection.chosen.rowkind == RowKind::Subfield ? node->parent() : node;
        // The field's tag and indicators as the record holds them.
        const editing::ItemPlace at = document().find(fieldIdAt(fieldNode));
        if (!at.field)
            return;
        const QString tag = at.field->id();
        if (editing::definedwithoutsubfields(m_ctx.settings, s.marcformat, tag)) {
            shell::tell(m_ctx.messages, editorString(texts::kNoSubfieldsHere));
            commandview.focus = QStringLiteral("grid");
            return;
        }
        if (!checkindicator(tag, at.field->indicator(), true)) {
            commandview.focus = QStringLiteral("grid");
            return;
        }
        if (!s.layout.fullscreen) {
            boxes.contentbox.clear();
            s.pending.add.open(0, false); // the code list takes the new subfield: no grid row waits for it
            commandview.focus = QStringLiteral("code");
            commandview.codeList = true;
            commandview.secondBoxLabel = texts::kSubfield;
            return;
        }
        if (s.pending.add.waits)
            return;
        const editing::ItemPlace selected = m_document->find(subfieldIdAt(node));
        const int row = insertBlankRow(place, RowKind::Subfield, ColCode);
        // The selected subfield now below shows its code, delimiter and all, as the record holds it.
        if (selected.field && s.selection.chosen.rowkind == RowKind::Subfield && column == ColCode)
            m_ctx.grid.setText(row + 1, ColCode, selected.field->subfields()->Item(selected.subfield)->subid);
    });
}

bool EditEngine::hasDefinition(TreeNode* node) const
{
    const bool subfield = TreeNavigator::nodeKind(node) == RowKind::Subfield;
    const QString tag = TreeNavigator::nodeTag(subfield ? node->parent() : node);
    const QString code = subfield ? TreeNavigator::nodeTag(node) : QString();
    return !tag.trimmed().isEmpty() && !config(tag, QStringLiteral("repeat"), code).isEmpty();
}

void EditEngine::copyBlock(TreeNode* node)
{
    m_ctx.state.selection.chosen.fieldnode = node;
    editing::FieldClip& clip = m_ctx.clipboard();
    clip.cliprows = copiedRows(fieldIdAt(node));
    clip.cliptag = QStringLiteral("   ");
    clip.clipcode.clear();
}

void EditEngine::copySingle(bool evenWithoutTag)
{
    // The selected node tells (a layout switch forgets the row kind, not the selection);
    // the record gives what it stands for.
    const EditorState& s = m_ctx.state;
    const TreeNode* node = s.selection.chosen.currentnode;
    const bool subfield = TreeNavigator::nodeKind(node) == RowKind::Subfield;
    editing::RecordDocument& doc = document();
    const editing::ItemId id = subfield ? subfieldIdAt(node) : fieldIdAt(node);
    const editing::ItemPlace at = doc.find(id);
    // A tag box the cataloguer emptied asks for no copy; a cut takes the item even then.
    const bool untagged = !at.field || (!s.layout.fullscreen && boxes.tagbox.isEmpty());
    if (untagged && !evenWithoutTag)
        return;
    editing::FieldClip copied = doc.copy(id);
    const QString tag = at.field ? at.field->id() : QString();
    if (!copied.cliprows.isEmpty()) {
        // A field without a subfield row of its own goes as a single field.
        copied.clipcontent = copied.cliprows.first().at(ColContent - ColCaption);
        copied.cliprows.clear();
    }
    copied.cliptag = tag.leftJustified(3, QLatin1Char(' '), true);
    copied.clipindicators = at.field && !subfield ? at.field->indicator() : QString();
    copied.clipcaption = captionFor(tag, copied.clipcode, false);
    m_ctx.clipboard() = copied;
}

void EditEngine::endBoxAdd()
{
    // An add the boxes of the normal layout hold has nothing in the record yet; another
    // command on the selection gives it up, as a command on a blank grid row does.
    if (m_ctx.state.pending.add.waits && !m_ctx.state.layout.fullscreen)
        cancelAddedRow();
}

void EditEngine::copySelection()
{
    guarded([this] {
        endBoxAdd();
        finishgridedit();
        TreeNode* node = m_ctx.state.selection.chosen.currentnode;
        if (!node || editing::keyrowid(node->key()) == 0)
            return;
        if (!hasDefinition(node)) {
            shell::tell(m_ctx.messages, editorString(texts::kNoFieldDefinition));
            return;
        }
        if (!editing::clipboardnode(node))
            return;
        if (node->childCount() > 0)
            copyBlock(node);
        else
            copySingle(false);
    });
}

bool EditEngine::linkedField(const TreeNode* fieldNode)
{
    const QString link = m_ctx.state.marcformat == QLatin1String("usmarc") ? QStringLiteral("|0MRV  ")
                                                                           : QStringLiteral("|3MRV  ");
    return !config(TreeNavigator::nodeTag(fieldNode), QStringLiteral("guifan_attr")).isEmpty()
           && storedFieldText(fieldNode).contains(link);
}

void EditEngine::cutSelection()
{
    guarded([this] {
        EditorState& s = m_ctx.state;
        endBoxAdd();
        finishgridedit();
        TreeNode* node = s.selection.chosen.currentnode;
        if (keptNode(node, s.selection.chosen.cursorrow) || !editing::clipboardnode(node) || !checknodeeditable())
            return;
        if (!hasDefinition(node)) {
            shell::tell(m_ctx.messages, editorString(texts::kNoFieldDefinition));
            commandview.focus = QStringLiteral("grid");
            return;
        }
        if (node->childCount() == 0) {
            copySingle(true);
            removeSelection(true);
            return;
        }
        if (linkedField(node)) {
            shell::tell(m_ctx.messages, QStringLiteral("该字段已做连接，不可剪切！"));
            return;
        }
        copyBlock(node);
        removeFieldBlock();
    });
}

void EditEngine::deleteSelection()
{
    guarded([this] {
        EditorState& s = m_ctx.state;
        if (s.pending.add.waits) {
            cancelAddedRow();
            return;
        }
        finishgridedit();
        TreeNode* node = s.selection.chosen.currentnode;
        if (keptNode(node, s.selection.chosen.cursorrow) || !editing::clipboardnode(node) || !checknodeeditable())
            return;
        if (node->childCount() > 0)
            removeFieldBlock();
        else
            removeSelection(false);
    });
}

void EditEngine::cancelAddedRow()
{
    // A row an add command opened goes again; the record never held it. Outside
    // full-screen editing the boxes show the selection again.
    EditorState& s = m_ctx.state;
    if (s.layout.fullscreen && editing::iswaitingrow(m_ctx.grid, m_nav.waitingrow())) {
        s.selection.chosen.cursorrow = editing::cursorafterremoval(m_ctx.grid, s.pending.add.row,
                                                                   s.selection.chosen.cursorrow);
        m_nav.removewaitingrow();
    }
    s.pending.add.clear();
    s.pending.incell = false;
    if (s.selection.chosen.currentnode)
        m_nav.nodeClick(s.selection.chosen.currentnode);
    commandview.focus = QStringLiteral("grid");
}

void EditEngine::reselect(TreeNode* node)
{
    EditorState& s = m_ctx.state;
    m_nav.nodeClick(node ? node : m_nav.rootNode());
    s.selection.chosen.cursorrow = s.selection.chosen.currentrow;
    s.pending.celldirty = 0;
    // The cell's entry text is the record's; a cell no item gives (the caption) starts empty.
    s.pending.cellentrytext =
        storedCell(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol).value_or(QString());
    commandview.focus = QStringLiteral("grid");
}

bool EditEngine::removeFieldBlock()
{
    EditorState& s = m_ctx.state;
    TreeNode* node = s.selection.chosen.currentnode;
    TreeNode* next = node->next();
    // The record loses the field the node stands for; the views then lose its node and rows.
    if (!adopt(document().remove(fieldIdAt(node)), false) || !m_applied)
        return false;
    const int row = m_nav.getgridrow(node->key());
    m_ctx.grid.removeGridRows(row, node->childCount() + 1);
    s.selection.chosen.chooseNothing();
    removeTreeNode(m_ctx, node);
    reselect(next);
    return true;
}

bool EditEngine::refusedSubfieldRemoval(TreeNode* node, bool cutting)
{
    const EditorState& s = m_ctx.state;
    TreeNode* fieldNode = node->parent();
    const QString tag = TreeNavigator::nodeTag(fieldNode);
    const QString code = TreeNavigator::nodeTag(node);
    const bool heading = code.size() > 1 && editing::headingsubfieldcodes(s.marcformat, tag).contains(code.at(1));
    if (heading && linkedField(fieldNode)) {
        if (cutting)
            shell::tell(m_ctx.messages, QStringLiteral("该字段已做连接，不可剪切！"));
        return true;
    }
    static const QRegularExpression embedded200(QStringLiteral("^200..\\|a"));
    const bool seriesLink =
        s.marcformat == QLatin1String("cnmarc") && tag == QLatin1String("410") && code == QLatin1String("|1")
        && storedFieldText(fieldNode).contains(QLatin1String("|3MRV  "))
        && embedded200.match(storedContent(m_nav.getgridrow(node->key())).value_or(QString())).hasMatch();
    if (seriesLink) {
        if (cutting)
            shell::tell(m_ctx.messages, QStringLiteral("该子字段是连接子字段，不可剪切！"));
        return true;
    }
    return false;
}

bool EditEngine::dropEmptiedField(TreeNode* fieldNode)
{
    // The field is found by the selection, which the commits leave on it.
    if (!fieldNode || TreeNavigator::nodeKind(fieldNode) != RowKind::Field
        || m_ctx.state.selection.chosen.currentnode != fieldNode)
        return false;
    const editing::ItemPlace at = document().find(fieldIdAt(fieldNode));
    if (!at.field || !editing::emptiedbycommit(*at.field))
        return false;
    m_nav.nodeClick(fieldNode);
    return removeFieldBlock();
}

void EditEngine::dropfieldswithoutsubfields()
{
    // A new field given its tag alone stays in the window without a subfield, so that
    // Add subfield can give it its first; no file can hold it, so the command that reads
    // the record takes it away by the emptied-field rule and the window shows what the
    // command writes. The selection stays where it was unless its field went.
    EditorState& s = m_ctx.state;
    TreeNode* root = m_nav.rootNode();
    const QList<FieldPtr> fields = s.editrecord ? s.editrecord->fields() : QList<FieldPtr>();
    const bool any = std::any_of(fields.cbegin(), fields.cend(), [](const FieldPtr& f) {
        return !editing::iscontrolfield(f->id()) && editing::emptiedbycommit(*f);
    });
    if (!root || !any)
        return;
    QString kept = s.selection.chosen.currentnode ? s.selection.chosen.currentnode->key() : QString();
    for (int i = root->childCount() - 1; i >= 0; --i) {
        TreeNode* node = root->child(i);
        if (node->childCount() > 0 || editing::iscontrolfield(TreeNavigator::nodeTag(node)))
            continue;
        const bool wasKept = node->key() == kept;
        m_nav.nodeClick(node);
        if (dropEmptiedField(node) && wasKept)
            kept = s.selection.chosen.currentnode ? s.selection.chosen.currentnode->key() : QString();
    }
    reselect(kept.isEmpty() ? nullptr : m_ctx.tree.find(kept));
}

bool EditEngine::emptiesField(TreeNode* node) const
{
    const QString tag = TreeNavigator::nodeTag(node->parent());
    const int index = selectedFieldIndex(tag);
    if (index < 1)
        return false;
    const int position = m_nav.subfieldposition(node, shell::subfieldKey(true, TreeNavigator::nodeTag(node)));
    return editing::holdsnothingwithout(*m_ctx.state.editrecord->Item(index), position);
}

bool EditEngine::removeSelection(bool cutting)
{
    EditorState& s = m_ctx.state;
    TreeNode* node = s.selection.chosen.currentnode;
    TreeNode* next = node->next();
    TreeNode* parent = node->parent();
    const RowKind kind = TreeNavigator::nodeKind(node);
    // The record node stays: without it nothing could be added again.
    if (kind == RowKind::Record)
        return false;
    s.selection.chosen.fieldnode = parent;
    editing::ItemId fieldId = 0;
    if (kind == RowKind::Field) {
        if (cutting && linkedField(node)) {
            shell::tell(m_ctx.messages, QStringLiteral("该字段已做连接，不可剪切！"));
            return false;
        }
        if (!adopt(document().remove(fieldIdAt(node)), false))
            return false;
    } else {
        if (refusedSubfieldRemoval(node, cutting))
            return false;
        if (emptiesField(node)) {
            // The field's last subfield takes the field with it (the editing core's rule).
            m_nav.nodeClick(parent);
            return removeFieldBlock();
        }
        fieldId = fieldIdAt(parent);
        const editing::ItemId id = subfieldIdAt(node);
        const int place = m_document->find(id).subfield;
        if (!adopt(m_document->remove(id), false))
            return false;
        m_lastdeletedsubfield = place;
    }
    if (!m_applied)
        return false;
    const int row = m_nav.getgridrow(node->key());
    s.selection.chosen.chooseNothing();
    removeTreeNode(m_ctx, node);
    m_ctx.grid.removeGridRows(row);
    // The field row shows the text its subfields now make; the next subfield is found
    // again by its key, as the show takes away the node of a subfield the record lost.
    if (fieldId) {
        const QString nextKey = next ? next->key() : QString();
        showField(fieldId);
        next = nextKey.isEmpty() ? nullptr : m_ctx.tree.find(nextKey);
    }
    if (!next && kind == RowKind::Subfield)
        next = cutting || row >= m_ctx.grid.rows() || !parent->next() ? parent : parent->next();
    reselect(next);
    return true;
}

} // namespace editor
