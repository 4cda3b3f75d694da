#include "editing/PastedField.h"

#include "editing/NewIndicators.h"

namespace editing {

PastedField pastedfield(const platform::SettingsStore& settings, const QString& format,
                        const QList<QStringList>& cliprows, const QString& cliptag, const QString& clipindicators,
                        const QString& clipcontent)
{
    PastedField pasted;
    QString given;
    if (!cliprows.isEmpty()) {
        const QStringList& row = cliprows.first();
        pasted.tag = row.value(1).trimmed();
        given = row.value(2);
        pasted.content = row.value(4);
    } else {
        pasted.tag = cliptag.trimmed();
        given = clipindicators;
        pasted.content = clipcontent;
    }
    if (!pasted.tag.isEmpty())
        pasted.indicators = newfieldindicators(settings, format, pasted.tag, given);
    return pasted;
}

} // namespace editing
