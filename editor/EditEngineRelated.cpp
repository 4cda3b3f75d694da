// The engine's related and holdings fields: a field that follows from other
// data is placed among the record's fields by its tag (an anchor node that the
// insertion engine puts it in front of) and handed to the insertion engine.
// A library code or holdings type that holds a delimiter or a control
// character counts as missing, like an unusable control number.

#include "editor/EditEngine.h"

#include "editor/ControlNumber.h"
#include "platform/core/SettingKeys.h"
#include "editor/FieldInsertion.h"
#include "platform/core/MessageSink.h"
#include "platform/core/VbRuntime.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/SinkMessages.h"

namespace editor {

using platform::TreeNode;

namespace {

int tagValue(const QString& tag)
{
    return tag.toInt();
}

bool digitAtLeastOne(const QString& tag)
{
    return !tag.isEmpty() && tag.at(0) >= QLatin1Char('1') && tag.at(0) <= QLatin1Char('9');
}

// Whether a field node's tag follows tag in the record (the node a new field goes in front of).
bool follows(const QString& nodeTag, const QString& tag)
{
    if (tag == QLatin1String("001") || tag == QLatin1String("003") || tag == QLatin1String("005"))
        return nodeTag.startsWith(QLatin1Char('0')) && tagValue(nodeTag) > tagValue(tag);
    if (tag == QLatin1String("099"))
        return digitAtLeastOne(nodeTag);
    return tagValue(nodeTag) > tagValue(tag) && !nodeTag.isEmpty() && nodeTag.at(0) >= tag.at(0);
}

} // namespace

QString EditEngine::ownLibraryValue(const QString& value) const
{
    return validcontrolnumber(value) ? value : QString();
}

TreeNode* EditEngine::relatedAnchor(const QString& tag) const
{
    TreeNode* root = m_nav.rootNode();
    if (tag == QLatin1String("920") || tag == QLatin1String("998"))
        return root;
    // Every new added entry gets a field of its own, in front of the next higher field.
    const bool ownField = tag == QLatin1String("701") || tag == QLatin1String("702");
    TreeNode* following = nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        TreeNode* node = root->child(i);
        const QString nodeTag = TreeNavigator::nodeTag(node);
        if (nodeTag == tag && !ownField)
            return node;
        if (!following && follows(nodeTag, tag))
            following = node;
    }
    return following ? following : root;
}

TreeNode* EditEngine::holdingsAnchor() const
{
    // Behind the last field below 920.
    TreeNode* root = m_nav.rootNode();
    for (int i = root->childCount() - 1; i >= 0; --i) {
        if (tagValue(TreeNavigator::nodeTag(root->child(i))) < 920)
            return i == root->childCount() - 1 ? root : root->child(i + 1);
    }
    return nullptr;
}

void EditEngine::addrelatedfields(const QString& tag, const QString& content, const QString& indicators,
                                  int occurrence, const QString& mode)
{
    EditorState& s = m_ctx.state;
    if (!m_nav.rootNode())
        return;
    const bool holdings = mode == QLatin1String("addgc_direct");
    const QString fieldTag = holdings ? QStringLiteral("920") : tag;
    TreeNode* anchor = holdings ? holdingsAnchor() : relatedAnchor(fieldTag);
    if (!anchor)
        return;
    try {
        m_nav.nodeClick(anchor);
        s.selection.chosen.cursorrow = s.selection.chosen.currentrow;
        QString text = content;
        if (mode == QLatin1String("relate"))
            text = text.trimmed();
        else if (!holdings && fieldTag == QLatin1String("099") && TreeNavigator::nodeTag(anchor) == fieldTag)
            text = keepothernumber(storedFieldText(anchor), text);
        insertfield(fieldTag, QString(), text, QStringLiteral("addnewfield"), occurrence, anchor->key(),
                    indicators);
    } catch (const vb::RuntimeError& error) {
        shell::tell(m_ctx.messages, error.text());
    }
}

QString EditEngine::holdingsContent()
{
    QString code = ownLibraryValue(platform::readValue(m_ctx.settings, platform::Setting::InstitutionName));
    if (code.isEmpty()) {
        // A holdings field without the library's code would name no library: none is added.
        shell::tell(m_ctx.messages, QStringLiteral("没找到馆代码"));
        commandview.focus = QStringLiteral("grid");
        return QString();
    }
    QString type = ownLibraryValue(platform::readValue(m_ctx.settings, platform::Setting::LoadType));
    if (type.isEmpty())
        type = QStringLiteral("1");
    return QStringLiteral("|a") + code + QStringLiteral("|z") + type;
}

void EditEngine::addholdingslink(int, const QString&)
{
    EditorState& s = m_ctx.state;
    if (s.selection.chosen.rowkind != RowKind::Field || !s.selection.chosen.currentnode)
        return;
    const QString content = holdingsContent();
    if (content.isEmpty())
        return;
    const int occurrence = m_nav.getfieldorder(TreeNavigator::nodeTag(s.selection.chosen.currentnode));
    insertfield(QStringLiteral("920"), QString(), content, QStringLiteral("addrelate_gc"), occurrence,
                QStringLiteral("  "), QString());
}

void EditEngine::addholdingsfield()
{
    guarded([this] {
        bool second = false;
        commitgridrow(false, second); // a refused edit does not stop the command
        m_nav.nodeClick(m_nav.rootNode());
        const QString content = holdingsContent();
        if (content.isEmpty())
            return;
        const int occurrence = m_nav.getfieldorder(QStringLiteral("920"));
        addrelatedfields(QStringLiteral("920"), content, QStringLiteral("  "), occurrence,
                         QStringLiteral("addgc_direct"));
    });
}

} // namespace editor
