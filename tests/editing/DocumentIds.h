#pragma once
// The ids a record document gives its fields and subfields, found by tag and
// place, as the document's tests name what they edit and what a notice names.

#include "editing/RecordDocument.h"

namespace editingtest {

// The n-th field (1-based) of tag; 0 for none.
inline editing::ItemId fieldid(const editing::RecordDocument& doc, const char* tag, int n = 1)
{
    for (const FieldPtr& f : doc.record().fields()) {
        if (f->hasTag(QString::fromLatin1(tag)) && --n == 0)
            return doc.idOf(*f);
    }
    return 0;
}

// The m-th subfield (1-based) of the n-th field of tag; 0 for none.
inline editing::ItemId subfieldid(const editing::RecordDocument& doc, const char* tag, int m, int n = 1)
{
    const editing::ItemPlace at = doc.find(fieldid(doc, tag, n));
    return at.field && m <= at.field->subfields()->count() ? doc.idOf(*at.field->subfields()->Item(m)) : 0;
}

} // namespace editingtest
