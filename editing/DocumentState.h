#pragma once
// One state of the record document: the record and the id of each of its
// fields and subfields, kept by the objects themselves so an id survives every
// insert, delete, move and re-sort of the record. Copies are deep (clone): an
// undo step or the opened record is a state of its own, with the same ids.
// Trusts the record to be edited only through the state's owner.

#include "record/colfield.h"

#include <QHash>

namespace editing {

// A field's or subfield's id; 0 names nothing. Fields and subfields share the
// numbers, so one id names one item of the record.
using ItemId = quint64;

struct ItemPlace
{
    FieldPtr field;
    int subfield = 0; // 1-based; 0 for the field itself
};

class DocumentState
{
public:
    DocumentState();
    // record's own objects, each given a new id from next.
    DocumentState(ColfieldPtr record, ItemId& next);

    DocumentState clone() const;

    const colfield& record() const { return *m_record; }
    colfield& record() { return *m_record; }
    // The record object itself, for a window that hands it on to readers of the
    // record (checks, saves) while it is this state's.
    const ColfieldPtr& recordPointer() const { return m_record; }

    ItemId idOf(const field& f) const { return m_fieldIds.value(&f).id; }
    ItemId idOf(const subfield& s) const { return m_subfieldIds.value(&s).id; }
    // Where id stands; no field when it names nothing.
    ItemPlace find(ItemId id) const;
    // The field's position (1-based) in the record; 0 when not there.
    int indexOf(const field& f) const;

    void name(const FieldPtr& f, ItemId id) { m_fieldIds.insert(f.get(), {f, id}); }
    void name(const SubfieldPtr& s, ItemId id) { m_subfieldIds.insert(s.get(), {s, id}); }
    // Gives every field and subfield without an id a new one from next, and
    // forgets the ids of objects the record no longer holds.
    void nameNew(ItemId& next);

private:
    // The named object is held with its id: while named, no new object can
    // take its address and with it the id.
    template <class Ptr>
    struct Named
    {
        Ptr object;
        ItemId id = 0;
    };
    ColfieldPtr m_record;
    QHash<const field*, Named<FieldPtr>> m_fieldIds;
    QHash<const subfield*, Named<SubfieldPtr>> m_subfieldIds;
};

} // namespace editing
