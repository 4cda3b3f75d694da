#pragma once
// What an operation of the record document changed, by the ids of fields and
// subfields (RecordDocument.h), so a view re-shows exactly those: the items
// inserted and removed, those whose own values changed (a field's tag,
// indicators or control data; a subfield's code or data) and those that
// changed their place among the items of their parent, and the fields that
// lost a subfield (taken out, or now in another field), so a view re-shows a
// field whose subfield went without asking its own rows where it stood. Built
// by comparing the document's states before and after; owns only the lists.

#include "editing/DocumentState.h"

#include <QList>

namespace editing {

struct ChangeNotice
{
    QList<ItemId> inserted;
    QList<ItemId> removed;
    QList<ItemId> changed;
    QList<ItemId> moved;
    QList<ItemId> removedfrom; // fields still in the record that held a subfield they no longer hold

    bool isEmpty() const
    {
        return inserted.isEmpty() && removed.isEmpty() && changed.isEmpty() && moved.isEmpty()
               && removedfrom.isEmpty();
    }
};

// The notice that turns before into after.
ChangeNotice changesbetween(const DocumentState& before, const DocumentState& after);

} // namespace editing
