// The record document's inserts of what the program builds: a field (a related
// entry, a holdings field, a moved ISBN) and a subfield (a pinyin reading, a
// related entry's data). No tag or code is the cataloguer's, so none is refused.
// A field goes where the window chose for it while the record stays in tag
// order there, and elsewhere where the reader would put it, so lookups by tag
// still find it.
#include "editing/RecordDocument.h"

#include "record/TagRules.h"

namespace editing {

namespace {

// The record keeps its fields in tag order: block tags by their first digit, the
// others by number.
int orderkey(const QString& tag, const QString& format)
{
    const TagOrder order(tag, format);
    return order.byBlock() ? tagBlockDigit(tag) * 100 : tagNumber(tag);
}

// Whether a field of tag put in front of the field at (1-based; one past the last
// for the end) keeps the record in tag order.
bool fitsat(const colfield& record, const QString& tag, int at, const QString& format)
{
    const int key = orderkey(tag, format);
    return (at <= 1 || orderkey(record.Item(at - 1)->id(), format) <= key)
           && (at > record.count() || key <= orderkey(record.Item(at)->id(), format));
}

} // namespace

EditResult RecordDocument::insertBuiltField(ItemId before, const QString& tag, const QString& indicators,
                                            const QString& content)
{
    const ItemPlace next = find(before);
    if (before && (!next.field || next.subfield != 0))
        return EditResult::refusal();
    return apply([&](DocumentState& state) {
        colfield& record = state.record();
        const QList<FieldPtr> held = record.fields();
        insertFieldIn(state, tag, indicators, content);
        FieldPtr built;
        for (const FieldPtr& f : record.fields()) {
            if (!held.contains(f))
                built = f;
        }
        if (!built)
            return EditResult::refusal();
        const int placed = state.indexOf(*built);
        record.remove(placed);
        const int chosen = before ? state.indexOf(*state.find(before).field) : record.count() + 1;
        putFieldAt(record, built, fitsat(record, tag, chosen, m_family.format) ? chosen : placed);
        return EditResult::accepting();
    });
}

EditResult RecordDocument::placeBuiltSubfield(ItemId fieldId, int place, const QString& code, const QString& data)
{
    const ItemPlace at = find(fieldId);
    if (!at.field || at.subfield != 0 || !at.field->subfields() || place < 1 || code.isEmpty())
        return EditResult::refusal();
    return apply([&](DocumentState& state) {
        const FieldPtr f = state.find(fieldId).field;
        colsubfield& subs = *f->subfields();
        EditResult made = EditResult::accepting();
        if (place <= subs.count() && subs.Item(place)->subid == code) {
            subs.Item(place)->subcontent = data;
            made.item = state.idOf(*subs.Item(place));
        } else if (place <= subs.count()) {
            subs.insert(code, data, place);
        } else {
            subs.append(code, data);
        }
        f->setContent(f->contentrefresh());
        return made;
    });
}

} // namespace editing
