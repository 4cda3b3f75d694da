/*
 * Cuts the check result text into list rows: each line is split at its first tab into a prefix and
 * a message, and the message into pieces.
 */
#include "validation/CheckResultList.h"

#include <QStringList>

namespace validation {

QStringList checkResultLines(const QString& text)
{
    return text.split(kCheckResultLineEnd.toString(), Qt::SkipEmptyParts);
}

QList<CheckResultRow> checkResultRows(const QString& text)
{
    constexpr int kPiece = 25;
    QList<CheckResultRow> rows;
    for (const QString& line : checkResultLines(text)) {
        const int tab = line.indexOf(QLatin1Char('\t'));
        const QString prefix = tab < 0 ? line : line.left(tab);
        const QString message = tab < 0 ? QString() : line.mid(tab + 1);
        CheckResultRow first;
        const int close = prefix.indexOf(QLatin1Char(')'));
        // The prefix (12)ERROR: has its bracket at 3 and gives row 12 and kind ERROR:.
        if (close >= 0) {
            first.row = prefix.mid(1, close - 1);
            first.kind = prefix.mid(close + 1);
        } else {
            first.kind = prefix;
        }
        first.text = message.left(kPiece);
        rows.append(first);
        // A message of 60 characters gives pieces of 25, 25 and 10.
        for (int at = kPiece; at < message.size(); at += kPiece)
            rows.append({QString(), QString(), message.mid(at, kPiece)});
    }
    return rows;
}

} // namespace validation
