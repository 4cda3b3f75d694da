/*
 * Keeps the window's state and its record document on the same record. documentof() runs before an
 * operation, to make the document and open it on the state's record; tookeffect() runs after it,
 * to hand the accepted record back or show the refusal.
 */
#include "authority/AuthorityDocument.h"

#include "editing/NodeKey.h"
#include "editor/EditorTexts.h"
#include "shell/SinkMessages.h"
#include "platform/gui/KeyedTreeModel.h"

namespace authority {

AuthorityDocument::AuthorityDocument(const platform::SettingsStore& settings, const QString& format)
    : m_rules(settings, format), m_format(format), m_document(m_rules, format)
{
}

editing::ItemId AuthorityDocument::itemOf(const platform::TreeNode* node) const
{
    const qint64 id = node ? editing::keyrowid(node->key()) : 0;
    return id > 0 && m_document.find(editing::ItemId(id)).field ? editing::ItemId(id) : 0;
}

AuthorityDocument& documentof(AuthorityContext& context)
{
    AuthorityState& s = context.state;
    // A changed format needs a new document, since the rules and the format name are fixed at
    // construction.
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
        // Needs state.document to be set, so documentof() must have run first.
        context.state.editrecord = context.state.document->document().recordHandle();
        return true;
    }
    const QString text = result.message ? editor::editorString(result.message) : result.text;
    if (!text.isEmpty())
        shell::tell(context.messages, text);
    return false;
}

} // namespace authority
