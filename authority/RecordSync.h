#pragma once
// The one way an edit made in the authority window's tree and grid reaches its
// record: after a field or subfield has been added, changed, re-indicated,
// deleted or pasted in the views, and while the current node still marks the
// place, syncrecord makes the same change to the record. The field is named by
// its tag and its occurrence among the earlier field nodes of its tag or
// hundred block, which is how the record counts its fields too, so the n-th
// node of a block and the n-th field of that block stay the same field.
//
// Typed texts come from the state's TypedTexts (the window copies its boxes in
// first), the field row's cells from the grid, pasted ones from the field
// clipboard. A template window has no record to keep in step: nothing changes.
// A field or subfield that is not there changes nothing and is answered as
// NotFound, so the caller can put the row back as the record has it; typed
// subfield data the record cannot take (a delimiter without a code) is
// Refused, told through the sink, and changes nothing either.

#include "authority/AuthorityViews.h"
#include "editing/PastedField.h"
#include "record/colsubfield.h"

#include <QString>

namespace authority {

class RecordSync
{
public:
    enum class Result { Done, NotFound, Ignored, Refused };

    RecordSync(AuthorityContext& context, AuthorityViews& views) : m_ctx(context), m_views(views) {}

    // action: Add, Update, UpdateFlag, Delete, Paste, PasteAll or Find (any
    // other is Ignored); key: the tag (a field level) or the code, "|a" or
    // "|A1" (a subfield level); row: the grid row of the field holding the
    // subfield (a subfield level).
    Result syncrecord(EditAction action, const QString& key, RowKind level, int row);

    // The indicators a new field of the tag gets from an Add, Paste or PasteAll.
    QString newIndicators(EditAction action, const QString& tag) const;

    // The record's field a field node stands for (its tag and its place among the
    // nodes of its tag or block); null when the record holds none there.
    FieldPtr recordField(const platform::TreeNode* fieldNode) const;

    // The index among all the record's fields (0 first; -1 when none was added)
    // of the field the last Add, Paste or PasteAll put into the record. A new
    // field goes where the record reader would put it, so the saved file reads
    // back in the record's order; the views follow that place.
    int placedIndex() const;
    // Whether the last subfield Update read typed data holding a delimiter into
    // the record's subfields: the field's subfield rows are then made again from it.
    bool splitSubfields() const { return m_split; }

private:
    Result syncfield(EditAction action, const QString& tag);
    // The field a Paste (as tag) or PasteAll puts into the record, from the clipboard.
    editing::PastedField pasted(EditAction action, const QString& tag) const;
    Result syncsubfield(EditAction action, const QString& code, int row);
    int fieldPosition(const QString& tag, int occurrence) const;
    QString subfieldTag(int row) const;

    AuthorityContext& m_ctx;
    AuthorityViews& m_views;
    // Splits the typed data where the record would read subfields; false, told, when a delimiter has no code.
    bool splitInto(colsubfield& subs, int sidx, const QString& typed, const QString& tag);
    FieldPtr m_placed;
    bool m_split = false;
};

} // namespace authority
