#pragma once
// What a window shows again after an accepted operation, decided from its
// change notice and the document as the operation left it, never from a view:
// each field still in the record that was changed, inserted or moved, holds a
// subfield that was, or lost one (the notice's removedfrom); and each subfield
// whose own values are new (changed or inserted), whose own row shows them. A
// moved subfield shows its field again, the field it left too. Both lists are
// in record order, each item once. Both windows follow this one rule and each
// shows the items its own way. Reads the document; owns only the lists.

#include "editing/ChangeNotice.h"

namespace editing {

class RecordDocument;

struct NoticedItems
{
    QList<ItemId> fields;
    QList<ItemId> subfields;
};

NoticedItems noticeditems(const RecordDocument& doc, const ChangeNotice& notice);

} // namespace editing
