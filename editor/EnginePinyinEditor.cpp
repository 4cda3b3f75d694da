/*
 * Answers the pinyin aid's questions about tree, rows and selection from the shared editor
 * context, and passes its edits on to the engine or the navigator. Nodes cross this boundary as
 * string keys that are looked up in the tree at each call, so no node pointer is kept between
 * calls.
 */
#include "editor/EnginePinyinEditor.h"

#include "editor/EditEngine.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

namespace editor {

aids::PinyinEditor::RowKind pinyinRowKind(RowKind kind)
{
    using Pinyin = aids::PinyinEditor::RowKind;
    // None and a value outside the list both reach the final return.
    switch (kind) {
    case RowKind::Record: return Pinyin::Record;
    case RowKind::Field: return Pinyin::Field;
    case RowKind::Subfield: return Pinyin::Subfield;
    case RowKind::None: break;
    }
    return Pinyin::None;
}

QString pinyinRowContent(EditEngine& engine, int row)
{
    return engine.storedContent(row).value_or(QString());
}

QString pinyinCellText(EditEngine& engine, int row, int col, const std::optional<QString>& typed)
{
    // An open editor wins even when its text is empty: a set optional is returned as it is, and
    // the record is asked only when typed is unset.
    return typed ? *typed : engine.storedCell(row, col).value_or(QString());
}

using platform::TreeNode;

namespace {

QStringList keysOf(const TreeNode* node)
{
    QStringList keys;
    // The null test comes before childCount, so a missing node gives an empty list.
    for (int i = 0; node && i < node->childCount(); ++i)
        keys << node->child(i)->key();
    return keys;
}

} // namespace

QStringList EnginePinyinEditor::fieldNodeKeys() const
{
    return keysOf(m_nav.rootNode());
}

QStringList EnginePinyinEditor::childNodeKeys(const QString& fieldKey) const
{
    return keysOf(m_ctx.tree.find(fieldKey));
}

QString EnginePinyinEditor::nodeTag(const QString& key) const
{
    return TreeNavigator::nodeTag(m_ctx.tree.find(key));
}

QString EnginePinyinEditor::parentNodeKey(const QString& key) const
{
    const TreeNode* node = m_ctx.tree.find(key);
    // A field key gives an empty string, although the field does hang below the root.
    return node && TreeNavigator::nodeKind(node) == editing::RowKind::Subfield && node->parent()
               ? node->parent()->key()
               : QString();
}

QString EnginePinyinEditor::selectedNodeKey() const
{
    return m_ctx.state.selection.chosen.currentnode ? m_ctx.state.selection.chosen.currentnode->key() : QString();
}

aids::PinyinEditor::RowKind EnginePinyinEditor::selectedRowKind() const
{
    return pinyinRowKind(m_ctx.state.selection.chosen.rowkind);
}

void EnginePinyinEditor::tvwdb_NodeClick(const QString& key)
{
    if (TreeNode* node = m_ctx.tree.find(key))
        m_nav.nodeClick(node);
}

QString EnginePinyinEditor::gridRowContent(int row) const
{
    return pinyinRowContent(m_engine, row);
}

QString EnginePinyinEditor::currentCellText() const
{
    const EditorState& s = m_ctx.state;
    const BoxTexts& boxes = m_engine.boxes;
    return pinyinCellText(m_engine, s.selection.chosen.cursorrow, s.selection.chosen.cursorcol,
                          boxes.celleditoropen ? std::optional<QString>(boxes.celleditor) : std::nullopt);
}

void EnginePinyinEditor::takeRowIntoContentEditor(int row)
{
    // The row's own text is no edit, so the pending mark is cleared along with loading it.
    m_engine.boxes.contentbox = gridRowContent(row);
    m_ctx.state.pending.celldirty = 0;
}

bool EnginePinyinEditor::insertfield(const QString& tag, const QString& code, const QString& content,
                                     const QString& mode, int occurrence)
{
    // The empty strings are node key and indicators, which a "py" insertion does not use.
    return m_engine.insertfield(tag, code, content, mode, occurrence, QString(), QString());
}

} // namespace editor
