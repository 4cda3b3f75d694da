#include "validation/IsbnIssn.h"

namespace validation {

namespace {

// The leading digits of the value once hyphens are gone, with one final X.
QString leadingNumber(const QString& value)
{
    QString number;
    for (const QChar c : value) {
        if (c == QLatin1Char('-'))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
            continue;
        }
        if (c == QLatin1Char('X') || c == QLatin1Char('x'))
            number += QLatin1Char('X');
        break;
    }
    return number;
}

bool ean13(const QString& n)
{
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        if (n.at(i) == QLatin1Char('X'))
            return false;
        sum += n.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    }
    return sum % 10 == 0;
}

bool modulus11(const QString& n)
{
    const int size = int(n.size());
    int sum = 0;
    for (int i = 0; i < size; ++i) {
        const bool x = n.at(i) == QLatin1Char('X');
        if (x && i != size - 1)
            return false;
        sum += (x ? 10 : n.at(i).digitValue()) * (size - i);
    }
    return sum % 11 == 0;
}

} // namespace

bool checkisbnissn(const QString& value, const QString& kind)
{
    const QString n = leadingNumber(value);
    if (kind == QLatin1String("issn"))
        return n.size() == 8 && modulus11(n);
    if (n.size() == 13 && (n.startsWith(QLatin1String("978")) || n.startsWith(QLatin1String("979"))))
        return ean13(n);
    return n.size() == 10 && modulus11(n);
}

IsbnIssnTags isbnissntags(const QString& format)
{
    if (format == QLatin1String("usmarc"))
        return {QStringLiteral("020"), QStringLiteral("022")};
    if (format == QLatin1String("cnmarc"))
        return {QStringLiteral("010"), QStringLiteral("011")};
    return {};
}

} // namespace validation
