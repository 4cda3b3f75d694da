#pragma once
// The rows of the check result list: each finding line of the check result
// text becomes a row (grid row number, kind, the first 25 characters of the
// message), the rest of a long message continuing in rows of its own. Pure.
#include <QList>
#include <QString>
#include <QStringView>

namespace validation {

struct CheckResultRow
{
    QString row;  // the grid row of the finding; empty for record-level and continuation rows
    QString kind; // "ERROR:" or "Warning:"; empty on continuation rows
    QString text; // a piece of the message
};

// The end of a line of the check result text.
inline constexpr QStringView kCheckResultLineEnd = u"\n\r";

// Lines end with LF CR; empty lines are skipped.
QList<CheckResultRow> checkResultRows(const QString& text);

// The lines of the text without their LF CR ends, for printing.
QStringList checkResultLines(const QString& text);

} // namespace validation
