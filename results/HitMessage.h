#pragma once
// The answer to a search of several databases on one connection: the count of
// each database read from the response's additional information (entries
// ending with ";", fields separated by ",", the field before the last one the
// count), and the first Present built from the counts (the first database with
// hits takes the main range, the others follow as additional ranges "(s,m)").
// The message comes from the target and is trusted as text only.

#include <QList>
#include <QString>

namespace results {

struct HitMessage
{
    QList<qint64> counts; // one per database read; the rest stay 0
    bool usable = true;   // false: an entry without "," or a count that is no number
};

HitMessage parseHitMessage(const QString& additional, int databases);

struct PresentPlan
{
    qint64 start = 1;
    qint64 count = 0;
    QString ranges; // "(s,m);(s,m)" without the final ";"
};

// counts[0] is the first database's count.
PresentPlan firstPresent(const QList<qint64>& counts, int batchSize);

// "(s,m);" items joined, the final ";" removed.
QString joinRanges(const QList<std::pair<qint64, qint64>>& ranges);

} // namespace results
