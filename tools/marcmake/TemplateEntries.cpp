/*
 * Flattens a record into one text by walking its fields and then each field's subfields; the parts
 * are joined as they are, so a comma in the data is not escaped.
 */
#include "tools/marcmake/TemplateEntries.h"

#include "record/colsubfield.h"

namespace {

constexpr QChar kEntryEnd(28);

void appendEntry(QString& out, const QString& first, const QString& second, const QString& rest)
{
    out += first;
    out += QLatin1Char(',');
    out += second;
    out += QLatin1Char(',');
    out += rest;
    out += kEntryEnd;
}

} // namespace

QString templateEntries(const colfield& record)
{
    QString out;
    for (const FieldPtr& f : record.fields()) {
        appendEntry(out, f->id(), f->indicator(), f->content());
        // A field with empty indicators gets its own entry and none for subfields.
        const ColsubfieldPtr subs = f->indicator().isEmpty() ? nullptr : f->subfields();
        if (!subs)
            continue;
        for (int i = 1; i <= subs->count(); ++i) {
            const SubfieldPtr sub = subs->Item(i);
            if (!sub->subid.isEmpty())
                appendEntry(out, QString(), sub->subid, sub->subcontent);
        }
    }
    return out;
}
