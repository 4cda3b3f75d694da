// The record document's insert of a field the program builds (a related entry,
// a holdings field, a moved ISBN): no tag of the cataloguer's, so no tag is
// refused; it goes where the window chose for it while the record stays in tag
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

} // namespace editing
