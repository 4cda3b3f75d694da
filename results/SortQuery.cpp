#include "results/SortQuery.h"

#include "platform/core/SettingsStore.h"

namespace results {

SortQuery buildSortQuery(platform::SettingsStore& settings, int orderCode, int caseCode)
{
    SortQuery sort;
    for (const auto& [name, data] :
         settings.readSection(platform::kClientKey, QStringLiteral("lstCustomOrder"))) {
        if (data == QStringLiteral("0")) {
            sort.label = name;
            break;
        }
    }
    if (sort.label.isEmpty())
        return sort;
    const auto points = settings.readSection(platform::kClientKey, QStringLiteral("Query_Points"));
    if (points.isEmpty()) {
        sort.outcome = SortQuery::Outcome::NoQueryPoints;
        return sort;
    }
    QString use;
    for (const auto& [number, label] : points) {
        if (label.toUpper() == sort.label.toUpper()) {
            use = number;
            break;
        }
    }
    sort.keys = (use + QLatin1Char('/') + QString::number(orderCode) + QString::number(caseCode))
                    .trimmed();
    sort.outcome = SortQuery::Outcome::Ready;
    return sort;
}

} // namespace results
