/*
 * Works out the tag, indicators and content a copied field is pasted with. clippedfield picks the
 * copied row or the single field and turns shown marks into blanks; pastedfield then reads the
 * parts and has newfieldindicators settle the indicators.
 */
#include "editing/PastedField.h"

#include "editing/IndicatorMarks.h"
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
        // Columns count from 0 here; value() gives an empty string when the row is too short.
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

PastedField clippedfield(const platform::SettingsStore& settings, const QString& format, const FieldClip& clip,
                         bool whole, const QString& tag, bool marks)
{
    // Without this check, empty rows would make pastedfield take the single field instead.
    if (whole && clip.cliprows.isEmpty())
        return {};
    auto read = [marks](const QString& indicators) { return marks ? blanksFromMarks(indicators) : indicators; };
    QList<QStringList> rows;
    if (whole) {
        // A copy, so the clip's own row keeps its marks.
        rows << clip.cliprows.first();
        if (rows[0].size() > 2) // the indicators' cell
            rows[0][2] = read(rows[0].at(2));
    }
    return pastedfield(settings, format, rows, tag, read(clip.clipindicators), clip.clipcontent);
}

} // namespace editing
