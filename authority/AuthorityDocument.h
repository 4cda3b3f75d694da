#pragma once
// The authority window's record document (editing/RecordDocument.h): the one
// place its record lives, with the field definitions it asks (the settings
// under the window's format name). A record window's rows carry the ItemId of
// the field or subfield they show and their nodes are keyed by it
// (editing/NodeKey.h), so an edit finds its item from the node alone and a
// change notice names the rows and nodes to show again.
//
// The state holds one (AuthorityState::document); documentof() makes it for the
// window's format and opens it on a record handed into the state
// (AuthorityState::editrecord), which from then on is the document's record.
// A refusal is shown through the context's sink with the document's words.

#include "authority/AuthorityContext.h"
#include "editing/RecordDocument.h"
#include "editing/SettingsFieldRules.h"

namespace authority {

class AuthorityDocument
{
public:
    AuthorityDocument(const platform::SettingsStore& settings, const QString& format);

    editing::RecordDocument& document() { return m_document; }
    const editing::RecordDocument& document() const { return m_document; }
    const QString& format() const { return m_format; }

    // The item a node's key names while the document holds it; 0 for none (the
    // root, a node of a template window, whose rows are numbered in order).
    editing::ItemId itemOf(const platform::TreeNode* node) const;

private:
    editing::SettingsFieldRules m_rules;
    QString m_format;
    editing::RecordDocument m_document;
};

// The window's document, made for its format and opened on the state's record
// when that record is not the document's own (a record handed in or read).
AuthorityDocument& documentof(AuthorityContext& context);

// After an operation: an accepted one makes the document's record the state's;
// a refused one is shown (its entry of the shell's strings, or its text).
// Answers whether it was accepted.
bool tookeffect(AuthorityContext& context, const editing::EditResult& result);

} // namespace authority
