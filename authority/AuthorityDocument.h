#pragma once
// The authority window's record document (editing/RecordDocument.h): the one
// place its record lives, with the field definitions it asks (the settings
// under the window's format name) and which tree node shows which of its
// items. A node's key, named when the node is made, stands for one field or
// subfield of the document by its id, so an edit finds its field by the id and
// never by a tag and an occurrence counted among the nodes.
//
// The state holds one (AuthorityState::document); documentof() makes it for the
// window's format and opens it on a record handed into the state
// (AuthorityState::editrecord), which from then on is the document's record.
// A refusal is shown through the context's sink with the document's words.

#include "authority/AuthorityContext.h"
#include "editing/RecordDocument.h"
#include "editing/SettingsFieldRules.h"

#include <QHash>

namespace authority {

class AuthorityDocument
{
public:
    AuthorityDocument(const platform::SettingsStore& settings, const QString& format);

    editing::RecordDocument& document() { return m_document; }
    const editing::RecordDocument& document() const { return m_document; }
    const QString& format() const { return m_format; }

    void bind(const QString& nodekey, editing::ItemId item);
    // The item a node stands for; 0 for none (the root, a template's node).
    editing::ItemId itemOf(const platform::TreeNode* node) const;
    // The key of the node last bound to the item while it still stands for it; empty for none.
    QString nodeKeyOf(editing::ItemId item) const;

private:
    editing::SettingsFieldRules m_rules;
    QString m_format;
    editing::RecordDocument m_document;
    QHash<QString, editing::ItemId> m_items;
    QHash<editing::ItemId, QString> m_nodes; // the item's latest node: the one the views show
};

// The window's document, made for its format and opened on the state's record
// when that record is not the document's own (a record handed in or read).
AuthorityDocument& documentof(AuthorityContext& context);

// After an operation: an accepted one makes the document's record the state's;
// a refused one is shown (its entry of the shell's strings, or its text).
// Answers whether it was accepted.
bool tookeffect(AuthorityContext& context, const editing::EditResult& result);

} // namespace authority
