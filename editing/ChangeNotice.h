#pragma once
// What an operation of the record document changed, by the ids of fields and
// subfields (RecordDocument.h), so a view re-shows exactly those: the items
// inserted and removed, those whose own values changed (a field's tag,
// indicators or control data; a subfield's code or data) and those that
// changed their place among the items of their parent. Built by comparing the
// document's states before and after; owns only the lists.

#include "editing/DocumentState.h"

#include <QList>

namespace editing {

struct ChangeNotice
{
    QList<ItemId> inserted;
    QList<ItemId> removed;
    QList<ItemId> changed;
    QList<ItemId> moved;

    bool isEmpty() const
    {
        return inserted.isEmpty() && removed.isEmpty() && changed.isEmpty() && moved.isEmpty();
    }
};

// The notice that turns before into after.
ChangeNotice changesbetween(const DocumentState& before, const DocumentState& after);

} // namespace editing
