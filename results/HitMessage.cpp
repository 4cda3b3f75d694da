/*
 * Turns the answer of a several-database search into hit counts and then into the first Present.
 * parseHitMessage cuts the text into entries and reads one count from each; firstPresent lays the
 * counts end to end as record positions and asks for at most one batch per database.
 */
#include "results/HitMessage.h"

#include <algorithm>

namespace results {

HitMessage parseHitMessage(const QString& additional, int databases)
{
    HitMessage message;
    message.counts = QList<qint64>(std::max(databases, 0), 0);
    QString rest = additional;
    for (int k = 0; k < databases; ++k) {
        const qsizetype end = rest.indexOf(QLatin1Char(';'));
        if (end < 0)
            break;
        QString entry = rest.left(end);
        rest = rest.mid(end + 1);
        // The count lies between the last two commas: "a,12,0" is cut to "a,12" and yields 12.
        const qsizetype last = entry.lastIndexOf(QLatin1Char(','));
        if (last < 0) {
            message.usable = false;
            break;
        }
        entry.truncate(last);
        const qsizetype before = entry.lastIndexOf(QLatin1Char(','));
        if (before < 0)
            break;
        bool ok = false;
        const qint64 count = entry.mid(before + 1).trimmed().toLongLong(&ok);
        if (!ok) {
            message.usable = false;
            break;
        }
        message.counts[k] = count;
    }
    return message;
}

QString joinRanges(const QList<std::pair<qint64, qint64>>& ranges)
{
    QStringList items;
    for (const auto& [start, count] : ranges)
        items.append(QStringLiteral("(%1,%2)").arg(start).arg(count));
    return items.join(QLatin1Char(';'));
}

PresentPlan firstPresent(const QList<qint64>& counts, int batchSize)
{
    PresentPlan plan;
    if (counts.isEmpty())
        return plan;
    plan.count = std::min<qint64>(counts[0], batchSize);
    // Positions run on across databases: with counts 0, 5, 30 and batch 10 the main range is 5
    // records from 1, start becomes 6 and the third database adds "(6,10)".
    qint64 start = counts[0] + 1;
    QList<std::pair<qint64, qint64>> ranges;
    for (qsizetype k = 1; k < counts.size(); ++k) {
        if (counts[k] > 0) {
            const qint64 wanted = std::min<qint64>(counts[k], batchSize);
            // The main range can keep start 1, because every database before this one had no hits.
            if (plan.count == 0)
                plan.count = wanted;
            else
                ranges.append({start, wanted});
        }
        start += counts[k];
    }
    plan.ranges = joinRanges(ranges);
    return plan;
}

} // namespace results
