/*
 * Compares dotted version texts from the left, where the first differing part decides, and keeps
 * the parts as digit strings so that long ones cannot overflow.
 */
#include "updater/UpdateVersion.h"

#include <QStringList>

namespace updater {

namespace {

// The digits of a part without leading zeros; empty for 0 or a part that is
// not a number.
QString significantDigits(const QString& part)
{
    const QString trimmed = part.trimmed();
    if (trimmed.isEmpty())
        return QString();
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    }
    qsizetype first = 0;
    while (first < trimmed.size() && trimmed[first] == QLatin1Char('0'))
        ++first;
    return trimmed.mid(first);
}

int compareParts(const QString& a, const QString& b)
{
    const QString da = significantDigits(a);
    const QString db = significantDigits(b);
    // Without leading zeros the longer text is the larger number: 15 beats 9 by two digits to one.
    // At equal length, text order is number order.
    if (da.size() != db.size())
        return da.size() < db.size() ? -1 : 1;
    return QString::compare(da, db);
}

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    const qsizetype parts = qMax(pa.size(), pb.size());
    for (qsizetype i = 0; i < parts; ++i) {
        // A missing part is passed as empty text: for 2.1 against 2.1.0 the third round compares
        // "" with "0", which both have no significant digits and so are equal.
        const int c = compareParts(i < pa.size() ? pa[i] : QString(), i < pb.size() ? pb[i] : QString());
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

QString builtVersion()
{
    return QStringLiteral("%1.%2.%3")
        .arg(QUILLON_VERSION_MAJOR)
        .arg(QUILLON_VERSION_MINOR)
        .arg(QUILLON_VERSION_PATCH);
}

} // namespace updater
