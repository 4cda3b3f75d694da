#pragma once
// The one commit of a typed content in the authority window, whether it was
// typed into the content box beside the tree or into the in-place editor of
// the grid-only view. The text is judged by the editing core's rule of a
// field's content (editing/TypedContent.h; the leader takes ASCII only),
// written to the record through syncrecord without the blanks this window
// shows around its delimiters, and the edited row (by the window's display
// rule, EntryChecks.h), its subfield rows and its nodes are then shown from
// what the record holds. A refusal is shown
// through the context's sink and changes nothing.
//
// Stateless beyond the references it is given: each caller makes one for its
// commit. Trusts the row to be a row of the grid; checks everything else.

#include "authority/FieldEditing.h"

#include <QString>

namespace authority {

class ContentCommit
{
public:
    ContentCommit(AuthorityContext& context, AuthorityViews& views, RecordSync& sync, FieldEditing& editing)
        : m_ctx(context), m_views(views), m_sync(sync), m_editing(editing)
    {
    }

    // Done: the record holds the text, and the current row (the edited one, or the
    // subfield now at its place after a "|" typed into subfield data started more)
    // shows it. Refused: told, and record and row as they were. NoTag: the row
    // waits for its tag or code, nothing to commit to. Emptied: the field the
    // commit left holding nothing is gone from record, tree and grid (the editing
    // core's rule); the node after it, or the record node, is current.
    enum class Result { Done, Refused, NoRow, NoTag, Emptied };
    Result commit(int row, const QString& typed);

private:
    // The field's text as the record takes it, or nothing with the refusal shown.
    bool acceptedFieldText(const QString& tag, const QString& typed, QString& text);
    Result commitField(int row, platform::TreeNode* node, const QString& tag, const QString& text);
    Result commitSubfield(int row, platform::TreeNode* node, const QString& text);
    void takeOutEmptiedField(platform::TreeNode* node);
    void showSubfieldRows(platform::TreeNode* fieldNode);

    AuthorityContext& m_ctx;
    AuthorityViews& m_views;
    RecordSync& m_sync;
    FieldEditing& m_editing;
};

} // namespace authority
