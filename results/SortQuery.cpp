/*
 * Builds a sort key from two settings lists: CustomOrder gives the label, and QueryPoints turns
 * that label into the use number that starts the key.
 */
#include "results/SortQuery.h"

#include "platform/core/SettingKeys.h"

namespace results {

SortQuery buildSortQuery(platform::SettingsStore& settings, int orderCode, int caseCode)
{
    SortQuery sort;
    for (const auto& [name, data] : platform::readList(settings, platform::SettingList::CustomOrder)) {
        if (data == QStringLiteral("0")) {
            sort.label = name;
            break;
        }
    }
    // Without an entry marked "0" the outcome keeps its default, NoLabel.
    if (sort.label.isEmpty())
        return sort;
    const auto points = platform::readList(settings, platform::SettingList::QueryPoints);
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
    // Use "4" with order code 1 and case code 0 gives "4/10".
    sort.keys = (use + QLatin1Char('/') + QString::number(orderCode) + QString::number(caseCode)).trimmed();
    sort.outcome = SortQuery::Outcome::Ready;
    return sort;
}

} // namespace results
