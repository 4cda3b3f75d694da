#include "editing/TypedSubfields.h"

namespace editing {

QList<TypedSubfield> typedsubfields(const colfield& record, const QString& tag, const QString& text)
{
    // The record's own reader splits the text: a scratch record of the same
    // format reads it as a field of the tag.
    colfield scratch;
    scratch.marctype = record.marctype;
    scratch.subseparator = record.subseparator;
    scratch.submarclen = record.submarclen;
    QList<TypedSubfield> made;
    const FieldPtr read = scratch.append(tag, QStringLiteral("  "), text, record.marctype,
                                         QStringLiteral("nothing"));
    const ColsubfieldPtr subs = read ? read->subfields() : ColsubfieldPtr();
    for (int i = 1; subs && i <= subs->count(); ++i)
        made.append({subs->Item(i)->subid, subs->Item(i)->subcontent});
    if (made.size() > 1 && made.first().data.isEmpty())
        made.removeFirst();
    return made;
}

} // namespace editing
