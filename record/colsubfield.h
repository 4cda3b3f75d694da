#pragma once
// The ordered subfields of one field. Positions are 1-based; the collection
// hands out the stored objects themselves, so a change made through Item is a
// change of the field.

#include "record/subfield.h"

#include <QList>

class colsubfield
{
public:
    // The subfield at index (1 to count); anything else throws an out-of-range error.
    SubfieldPtr Item(int index) const;
    int count() const { return int(m_items.size()); }

    // Inserts in front of the subfield at subindex (1 to count) and returns the new
    // subfield; any other position changes nothing and returns no object.
    SubfieldPtr insert(const QString& subid, const QString& subcontent, int subindex);

    // The collection's delete: 0 when index is outside 1 to count; 1 when the
    // subfield was removed; 2 when it was the only one and realflag is false, in
    // which case an empty placeholder takes its place.
    int remove(int index, bool realflag);

    SubfieldPtr append(const QString& subid, const QString& subcontent);

    // The subfields in order, for walking them without index checks.
    const QList<SubfieldPtr>& items() const { return m_items; }
    // Adds the given subfield object itself at the end.
    void append_subfield(SubfieldPtr item) { m_items.append(std::move(item)); }
    void reserve(qsizetype n) { m_items.reserve(n); }

private:
    QList<SubfieldPtr> m_items;
};

using ColsubfieldPtr = std::shared_ptr<colsubfield>;
