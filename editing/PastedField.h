#pragma once
// What a paste of a whole field from the program-wide field clipboard puts
// into a record, one rule for both editor windows: the tag, indicators and
// content of the copied field row (a field copied with its subfield rows) or
// of the single copied field; the data as copied, so the last subfield keeps
// its trailing blanks; the indicators as a new field of the tag gets them
// (NewIndicators.h). The field then goes where the record reader places it,
// behind the fields of its tag or block (colfield::append), so the saved file
// reads back in the record's order. Reads the settings; the caller places it.

#include "editing/DocumentRules.h"
#include "platform/core/SettingsStore.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace editing {

struct PastedField
{
    QString tag; // empty: the clipboard holds no field to paste
    QString indicators;
    QString content;
};

// cliprows: the copied rows (columns 1 to 5: caption, tag, indicators, code,
// content), the field row first; empty when a single field was copied.
PastedField pastedfield(const platform::SettingsStore& settings, const QString& format,
                        const QList<QStringList>& cliprows, const QString& cliptag, const QString& clipindicators,
                        const QString& clipcontent);

// What a window's paste of clip gives: whole, the copied field row (no field when
// the clip holds no rows); otherwise the single copied field under tag, the tag it
// is pasted as. marks: the window reads indicators as its grid shows them, "_"
// for a blank (TypedCommitStyle::marksIndicators).
PastedField clippedfield(const platform::SettingsStore& settings, const QString& format, const FieldClip& clip,
                         bool whole, const QString& tag, bool marks);

} // namespace editing
