#include "authority/AuthorityDocument.h"

#include "editor/EditorTexts.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/KeyedTreeModel.h"

namespace authority {

AuthorityDocument::AuthorityDocument(const platform::SettingsStore& settings, const QString& format)
    : m_rules(settings, format), m_format(format), m_document(m_rules, format)
{
}

void AuthorityDocument::bind(const QString& nodekey, editing::ItemId item)
{
    if (item) {
        m_items.insert(nodekey, item);
        m_nodes.insert(item, nodekey);
    } else {
        m_items.remove(nodekey);
    }
}

QString AuthorityDocument::nodeKeyOf(editing::ItemId item) const
{
    // Nodes made again for an item leave older keys behind: the latest is the one shown.
    const QString key = m_nodes.value(item);
    return item && m_items.value(key) == item ? key : QString();
}

editing::ItemId AuthorityDocument::itemOf(const platform::TreeNode* node) const
{
    return node ? m_items.value(node->key()) : 0;
}

AuthorityDocument& documentof(AuthorityContext& context)
{
    AuthorityState& s = context.state;
    if (!s.document || s.document->format() != s.marcformat)
        s.document = std::make_shared<AuthorityDocument>(context.settings, s.marcformat);
    if (!s.editrecord)
        s.editrecord = emptyRecord(formatFamily(s.marcformat));
    s.document->document().follow(s.editrecord);
    return *s.document;
}

bool tookeffect(AuthorityContext& context, const editing::EditResult& result)
{
    if (result.accepted) {
        context.state.editrecord = context.state.document->document().recordHandle();
        return true;
    }
    const QString text = result.message ? editor::editorString(result.message) : result.text;
    if (!text.isEmpty())
        context.messages.show(text, platform::Buttons::Ok, platform::Icon::None, platform::kProductTitle);
    return false;
}

} // namespace authority
