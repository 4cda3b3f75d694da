/*
 * Turns a change notice into the fields and subfields a window must show again. takefields first
 * gathers ids into two sets, which drops duplicates and items no longer in the record.
 * noticeditems then walks the record once and lists the gathered ids it meets, which gives record
 * order.
 */
#include "editing/NoticedItems.h"

#include "editing/RecordDocument.h"

#include <QSet>

namespace editing {

namespace {

// The fields of the items ids name that still stand, into fields; the
// subfields among them, into subfields when own is set.
void takefields(const RecordDocument& doc, const QList<ItemId>& ids, bool own, QSet<ItemId>& fields,
                QSet<ItemId>& subfields)
{
    for (ItemId id : ids) {
        const ItemPlace at = doc.find(id);
        if (!at.field)
            continue;
        fields.insert(doc.idOf(*at.field));
        // The place's subfield is 0 when the id names a field, already taken above.
        if (own && at.subfield > 0)
            subfields.insert(id);
    }
}

} // namespace

NoticedItems noticeditems(const RecordDocument& doc, const ChangeNotice& notice)
{
    QSet<ItemId> fields;
    QSet<ItemId> subfields;
    takefields(doc, notice.changed, true, fields, subfields);
    takefields(doc, notice.inserted, true, fields, subfields);
    // A moved subfield kept its values, so with own false just its field is gathered.
    takefields(doc, notice.moved, false, fields, subfields);
    takefields(doc, notice.removedfrom, false, fields, subfields);
    NoticedItems items;
    if (fields.isEmpty())
        return items;
    for (const FieldPtr& f : doc.record().fields()) {
        const ItemId id = doc.idOf(*f);
        if (!fields.contains(id))
            continue;
        items.fields.append(id);
        for (const SubfieldPtr& s : f->hasSubfieldCollection() ? f->subfields()->items() : QList<SubfieldPtr>()) {
            if (subfields.contains(doc.idOf(*s)))
                items.subfields.append(doc.idOf(*s));
        }
    }
    return items;
}

} // namespace editing
