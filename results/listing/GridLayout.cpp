/*
 * Computes display column widths in two passes: the first counts the fixed columns to find the
 * equal share of the rest, the second assigns widths in the order of the names.
 */
#include "results/listing/GridLayout.h"

#include <cmath>

namespace results {

namespace {

constexpr int kNarrowFixed = 800;
constexpr int kDateFixed = 1200;

int fixedWidth(const QString& name)
{
    if (name == QStringLiteral("封面") || name == QStringLiteral("目次") || name == QStringLiteral("题名页"))
        return kNarrowFixed;
    if (name == QStringLiteral("出版日期"))
        return kDateFixed;
    return 0;
}

} // namespace

QList<int> displayColumnWidths(const QStringList& names, int gridWidth, GridKind kind)
{
    int narrow = 0;
    bool date = false;
    for (const QString& name : names) {
        const int fixed = fixedWidth(name);
        narrow += fixed == kNarrowFixed ? 1 : 0;
        date = date || fixed == kDateFixed;
    }
    const int margin = kind == GridKind::LocalStore ? 1100 : 1900;
    const int rest = gridWidth - margin - kNarrowFixed * narrow - (date ? kDateFixed : 0);
    const int divisor = int(names.size()) - narrow - (date ? 1 : 0);
    // A search grid 10000 wide with five columns, one of them narrow and one the date, leaves 6100
    // for three: 2033 each, the remainder unused. The divisor test prevents division by zero.
    const int share = divisor > 0 ? std::max(0, int(std::lround(double(rest))) / divisor) : 0;
    QList<int> widths;
    widths.reserve(names.size());
    for (const QString& name : names) {
        const int fixed = fixedWidth(name);
        widths.append(fixed > 0 ? fixed : share);
    }
    return widths;
}

} // namespace results
