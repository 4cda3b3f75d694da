// The engine's write-back of a returned control number into 001 and 099.
// 001 goes through the insertion engine; 099 is a fill of the record document
// (the cataloguer may add no 099, the server's answer may), shown again from
// the document, so the record and both views agree whatever the field held before.

#include "editor/EditEngine.h"

#include "editor/ControlNumber.h"
#include "editor/GivenFields.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/SinkMessages.h"

namespace editor {

using platform::TreeNode;

bool EditEngine::writecontrolnumber(const QString& number)
{
    if (!validcontrolnumber(number)) {
        shell::tell(m_ctx.messages, QStringLiteral("服务器返回的控制号无效"));
        return false;
    }
    // The write-back rebuilds rows and moves those below: a cell typed into and not
    // committed (the answer comes while the cataloguer types) is committed first,
    // and given up when its commit is refused, so its text stays on no other row.
    EditorState& s = m_ctx.state;
    if (s.pending.celldirty != 0) {
        finishgridedit();
        restoreCell(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol);
    }
    // A waiting new row is tied to no node and remembered by its place, which the rows
    // the write-back makes above it would move: an add nothing was committed for goes
    // first, as it goes with a rebuild of the views.
    if (s.layout.fullscreen && s.pending.add.waits)
        cancelAddedRow();
    // The grid's cursor stays on the cataloguer's row, which the write-back only moves:
    // the node selected before is selected again, so a key typed next edits that row.
    const QString selected = s.selection.chosen.currentnode ? s.selection.chosen.currentnode->key() : QString();
    const int column = s.selection.chosen.cursorcol;
    insertfield(QStringLiteral("001"), QString(), number, QStringLiteral("controlnumber"), 1, numberAnchorKey(),
                QString());
    const QString tag099 = QStringLiteral("099");
    const int at = locate(tag099, 1);
    const QString current = at > 0 ? m_ctx.state.editrecord->Item(at)->content() : QString();
    writeNumberField(tag099, QStringLiteral("  "), controlnumber099(current, number));
    if (TreeNode* node = m_ctx.tree.find(selected)) {
        m_nav.nodeClick(node);
        s.selection.chosen.cursorcol = column;
    }
    return true;
}

QString EditEngine::numberAnchorKey() const
{
    // The existing 001, else the first field after the leader.
    const TreeNode* root = m_nav.rootNode();
    if (!root)
        return QString();
    const TreeNode* first = nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        const TreeNode* node = root->child(i);
        const QString tag = TreeNavigator::nodeTag(node);
        if (tag == QLatin1String("001"))
            return node->key();
        if (!first && tag != QLatin1String("000") && !tag.isEmpty() && tag.at(0).isDigit())
            first = node;
    }
    return (first ? first : root)->key();
}

void EditEngine::writeNumberField(const QString& tag, const QString& indicators, const QString& content)
{
    // A field there keeps its indicators and place; a new one goes where the reader puts it.
    const bool held = locate(tag, 1) > 0;
    const GivenFields number({{tag, held ? QString() : indicators, content, true}});
    if (!adopt(document().fill(number), false))
        return;
    if (TreeNode* node = showFilled(tag, 1))
        m_nav.nodeClick(node);
}

} // namespace editor
