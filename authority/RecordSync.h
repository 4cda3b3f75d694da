#pragma once
// The one way an edit made in the authority window's tree and grid reaches its
// record, the window's record document (AuthorityDocument.h): an action at the
// current node becomes one of the document's operations on the item that node
// stands for (the node's field, or its subfield), and a new field goes where
// the document places it. Typed texts come from the state's TypedTexts (the
// window copies its boxes in first), pasted ones from the field clipboard; no
// record content is read from a grid cell or a node's text.
//
// A template window has no record to keep in step: nothing changes. A field or
// subfield the document does not hold changes nothing and is answered as
// NotFound; an operation the document refuses is Refused, its message shown
// through the sink, and changes nothing either.

#include "authority/AuthorityViews.h"
#include "editing/ChangeNotice.h"
#include "editing/DocumentState.h"
#include "editing/PastedField.h"
#include "editing/TypedCommit.h"

#include <QString>

namespace editing {
class RecordDocument;
struct EditResult;
}

namespace authority {

class RecordSync
{
public:
    enum class Result { Done, NotFound, Ignored, Refused };

    RecordSync(AuthorityContext& context, AuthorityViews& views) : m_ctx(context), m_views(views) {}

    // action: Add, Update, UpdateFlag, Delete, Paste, PasteAll or Find (any
    // other is Ignored); key: the tag (a field level) or the code, "|a" or
    // "|A1" (a subfield level). An accepted subfield action shows the rows of
    // what it changed again (the subfield's and its field's).
    Result syncrecord(EditAction action, const QString& key, RowKind level);

    // The field a field node stands for takes tag and goes where the document
    // places it (placedIndex); Refused, told, when the document refuses.
    Result retag(const platform::TreeNode* fieldNode, const QString& tag);
    // The subfield a subfield node stands for takes code, keeping its data.
    Result recode(const platform::TreeNode* subfieldNode, const QString& code);

    // The indicators a new field of the tag gets from an Add, Paste or PasteAll.
    QString newIndicators(EditAction action, const QString& tag) const;

    // The record's field a field node's key names; null when the record holds none.
    FieldPtr recordField(const platform::TreeNode* fieldNode) const;

    // The index among all the record's fields (0 first; -1 when none was added)
    // of the field the last Add, Paste or PasteAll put into the record. A new
    // field goes where the record reader would put it, so the saved file reads
    // back in the record's order; the views follow that place.
    int placedIndex() const;
    // Whether the last subfield Update read typed data holding a delimiter into
    // the record's subfields: the field's subfield rows are then shown again from it.
    bool splitSubfields() const { return m_split; }
    // The item the last accepted Add or Paste made (a field or a subfield); 0 for none.
    editing::ItemId madeItem() const { return m_item; }
    // The item a tree node stands for; 0 for none.
    editing::ItemId itemOf(const platform::TreeNode* node) const;
    // The window's rule from a typed cell to the document's operation.
    editing::TypedCommit typedCommit() const;

private:
    editing::RecordDocument& document() const;
    // The field an action at the current node names: that node's field when it has the tag, else none.
    editing::ItemId namedField(const QString& tag) const;
    Result syncfield(EditAction action, const QString& tag);
    Result syncsubfield(EditAction action, const QString& code);
    Result inserted(const QString& tag, const QString& indicators, const QString& content);
    // The field a Paste (as tag) or PasteAll puts into the record, from the clipboard.
    editing::PastedField pasted(EditAction action, const QString& tag) const;
    bool took(const editing::EditResult& result);
    Result answer(const editing::EditResult& result);
    // The rows of the items the last accepted operation's notice names, shown from the record.
    void showNoticed();
    // The row showing the item, if any, shows content.
    void showContent(editing::ItemId item, const QString& content);

    AuthorityContext& m_ctx;
    AuthorityViews& m_views;
    FieldPtr m_placed;
    editing::ItemId m_item = 0;
    editing::ChangeNotice m_notice; // the last accepted operation's
    bool m_split = false;
};

} // namespace authority
