/*
 * Builds, copies and searches a record together with two id tables keyed by object address. The
 * constructor and nameNew draw ids from a counter the caller keeps, clone carries the ids over to
 * fresh objects, and find and indexOf walk the record in order. An object added to the record
 * later has id 0 until name or nameNew enters it.
 */
#include "editing/DocumentState.h"

namespace editing {

namespace {

// A field with copies of its values and subfields (none for a control field).
FieldPtr copiedfield(const field& f)
{
    ColsubfieldPtr subs;
    if (f.hasSubfieldCollection()) {
        subs = std::make_shared<colsubfield>();
        for (const SubfieldPtr& s : f.subfields()->items())
            subs->append_subfield(makeSubfield(s->subid, s->subcontent));
    }
    auto copy = std::make_shared<field>(f.id(), f.indicator(), std::move(subs));
    copy->setContent(f.content());
    return copy;
}

} // namespace

DocumentState::DocumentState() : m_record(std::make_shared<colfield>())
{
}

DocumentState::DocumentState(ColfieldPtr record, ItemId& next) : m_record(std::move(record))
{
    nameNew(next);
}

DocumentState DocumentState::clone() const
{
    DocumentState copy;
    colfield& to = *copy.m_record;
    to.subseparator = m_record->subseparator;
    to.submarclen = m_record->submarclen;
    to.marctype = m_record->marctype;
    to.constraintflag = m_record->constraintflag;
    to.reserve(m_record->count());
    for (const FieldPtr& f : m_record->fields()) {
        FieldPtr made = copiedfield(*f);
        // A field not yet named is entered with id 0 here, which nameNew still takes as needing a
        // new id.
        copy.name(made, idOf(*f));
        if (f->hasSubfieldCollection()) {
            const QList<SubfieldPtr>& from = f->subfields()->items();
            // copiedfield appends the copies in source order, so index i pairs each copy with its
            // original.
            const QList<SubfieldPtr>& into = made->subfields()->items();
            for (int i = 0; i < from.size(); ++i)
                copy.name(into.at(i), idOf(*from.at(i)));
        }
        to.append_field(std::move(made));
    }
    return copy;
}

ItemPlace DocumentState::find(ItemId id) const
{
    // idOf answers 0 for an unnamed object, so without this check 0 would match the first unnamed
    // field or subfield.
    if (id == 0)
        return {};
    for (const FieldPtr& f : m_record->fields()) {
        if (idOf(*f) == id)
            return {f, 0};
        if (!f->hasSubfieldCollection())
            continue;
        const QList<SubfieldPtr>& subs = f->subfields()->items();
        for (int i = 0; i < subs.size(); ++i) {
            if (idOf(*subs.at(i)) == id)
                return {f, i + 1};
        }
    }
    return {};
}

int DocumentState::indexOf(const field& f) const
{
    const QList<FieldPtr>& fields = m_record->fields();
    for (int i = 0; i < fields.size(); ++i) {
        // Compares addresses, not values: an equal field from a clone is not found and gives 0.
        if (fields.at(i).get() == &f)
            return i + 1;
    }
    return 0;
}

void DocumentState::nameNew(ItemId& next)
{
    // The new tables are filled aside because idOf still has to read the old ones during the walk.
    // Replacing them at the end drops the entries of objects that left the record.
    QHash<const field*, Named<FieldPtr>> fields;
    QHash<const subfield*, Named<SubfieldPtr>> subfields;
    for (const FieldPtr& f : m_record->fields()) {
        const ItemId id = idOf(*f);
        // The counter is raised before use: with next at 7 the first unnamed item gets 8, and a
        // counter starting at 0 does not hand out 0.
        fields.insert(f.get(), {f, id ? id : ++next});
        if (!f->hasSubfieldCollection())
            continue;
        for (const SubfieldPtr& s : f->subfields()->items()) {
            const ItemId sid = idOf(*s);
            subfields.insert(s.get(), {s, sid ? sid : ++next});
        }
    }
    m_fieldIds = std::move(fields);
    m_subfieldIds = std::move(subfields);
}

} // namespace editing
