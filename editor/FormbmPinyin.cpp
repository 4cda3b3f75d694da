/*
 * Answers a pinyin tool's questions about the open record and carries out its edits by passing
 * them to the cataloguing window's state, tree, grid and edit engine. Tree nodes cross this
 * boundary as string keys, looked up again on each call, so the caller holds no node pointer that
 * a rebuilt tree could leave dangling. A key that is not found mostly gives an empty result or no
 * action.
 */
#include "editor/FormbmPinyin.h"

#include "editor/EditActions.h"
#include "editor/EditEngine.h"
#include "editor/EnginePinyinEditor.h"
#include "editor/Formbm.h"
#include "editor/FormbmGrid.h"
#include "editing/FieldOrder.h"
#include "editor/TreeNavigator.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"

namespace editor {

namespace {

// The window's record is its engine's; a window with other edits has none to read.
EditEngine* engineOf(const Formbm& window)
{
    // The pointer form of the cast gives null instead of throwing when the actions are of another
    // type, so callers must test the result.
    return dynamic_cast<EditEngine*>(&window.actions());
}

} // namespace

QString FormbmPinyin::marcformat() const
{
    return m_window.state().marcformat;
}

QStringList FormbmPinyin::fieldNodeKeys() const
{
    platform::TreeNode* root = m_window.navigator().rootNode();
    return root ? childNodeKeys(root->key()) : QStringList();
}

QStringList FormbmPinyin::childNodeKeys(const QString& fieldKey) const
{
    QStringList keys;
    if (platform::TreeNode* node = m_window.treeModel().find(fieldKey))
        for (int i = 0; i < node->childCount(); ++i)
            keys << node->child(i)->key();
    return keys;
}

QString FormbmPinyin::nodeTag(const QString& key) const
{
    return TreeNavigator::nodeTag(m_window.treeModel().find(key));
}

QString FormbmPinyin::parentNodeKey(const QString& key) const
{
    platform::TreeNode* node = m_window.treeModel().find(key);
    // Only a subfield reports its parent; a node of another kind gives an empty key even when it
    // has one.
    if (!node || TreeNavigator::nodeKind(node) != editing::RowKind::Subfield || !node->parent())
        return QString();
    return node->parent()->key();
}

QString FormbmPinyin::selectedNodeKey() const
{
    return m_window.state().selection.chosen.currentnode ? m_window.state().selection.chosen.currentnode->key()
                                                         : QString();
}

aids::PinyinEditor::RowKind FormbmPinyin::selectedRowKind() const
{
    return pinyinRowKind(m_window.state().selection.chosen.rowkind);
}

void FormbmPinyin::tvwdb_NodeClick(const QString& key)
{
    if (platform::TreeNode* node = m_window.treeModel().find(key))
        m_window.tvwdb_NodeClick(node);
}

int FormbmPinyin::getgridrow(const QString& key) const
{
    return m_window.navigator().getgridrow(key);
}

QString FormbmPinyin::gridRowContent(int row) const
{
    EditEngine* engine = engineOf(m_window);
    return engine ? pinyinRowContent(*engine, row) : QString();
}

// While a cell editor is open its text is handed over too, as it may differ from what the record
// holds. An open but empty editor passes an empty string, which stays distinct from nullopt for no
// editor.
QString FormbmPinyin::currentCellText() const
{
    EditEngine* engine = engineOf(m_window);
    if (!engine)
        return QString();
    const FormbmGrid& cells = m_window.gridEditing();
    const platform::GridView& view = m_window.gridView();
    return pinyinCellText(*engine, view.row(), view.col(),
                          cells.editorOpen() ? std::optional<QString>(cells.editorText()) : std::nullopt);
}

bool FormbmPinyin::fullScreenEditing() const
{
    return m_window.state().layout.fullscreen;
}

void FormbmPinyin::takeRowIntoContentEditor(int row)
{
    if (auto* box = m_window.findChild<platform::ChunkedTextEdit*>(QStringLiteral("rtx1")))
        box->setPlainText(gridRowContent(row));
    // Cleared after the box is filled, so a mark set by the filling itself does not remain. It is
    // cleared even when no rtx1 box is found.
    m_window.state().pending.celldirty = 0;
}

void FormbmPinyin::clearChangePending()
{
    m_window.state().pending.celldirty = 0;
}

int FormbmPinyin::getfieldorder(const QString& tag) const
{
    return m_window.navigator().getfieldorder(tag);
}

bool FormbmPinyin::insertfield(const QString& tag, const QString& code, const QString& content,
                               const QString& mode, int occurrence)
{
    // Goes through the window's general actions, so unlike the content reads it does not depend on
    // engineOf finding an engine.
    return m_window.actions().insertfield(tag, code, content, mode, occurrence, QString(), QString());
}

QWidget* FormbmPinyin::editorWindow() const
{
    return &m_window;
}

int FormbmPinyin::gridTop() const
{
    return m_window.gridView().y();
}

} // namespace editor
