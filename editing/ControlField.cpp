/*
 * Classifies fields by their tag text alone. The questions about control data, indicators and
 * typed blanks are all answered through iscontrolfield, so a change there shifts them together.
 */
#include "editing/ControlField.h"

#include "editing/FormatFamily.h"

namespace editing {

bool isleader(const QString& tag)
{
    return tag == QLatin1String("000");
}

QString leaderretagrefusal()
{
    return QStringLiteral("头标的字段号不能修改");
}

bool leaderaccepts(const QString& text)
{
    for (QChar c : text) {
        // Both ends are inclusive: the blank (0x20) and the tilde (0x7E) pass, while one tab or
        // Chinese character refuses the whole text. Empty text passes.
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

QString leaderrefusal()
{
    return QStringLiteral("头标只能输入ASCII字符");
}

bool iscontrolfield(const QString& tag)
{
    // Only the length and the two leading zeros count: "008" and even "00A" pass, "0080" and "" do
    // not.
    return tag.size() == 3 && tag.startsWith(QLatin1String("00"));
}

bool iscontroldata(const QString& tag)
{
    return iscontrolfield(tag) && !isleader(tag);
}

bool takesindicators(const QString& tag)
{
    return !iscontrolfield(tag);
}

bool keepstypedblanks(const QString& format, const QString& tag)
{
    // MARC 21 008 is covered here, in every format; tag "100" gets past this point and keeps its
    // blanks under CNMARC only.
    if (iscontrolfield(tag))
        return true;
    // Coded fields: their blanks are positions, as they are in MARC 21 008.
    return iscnmarc(format)
           && (tag == QLatin1String("100") || tag == QLatin1String("105") || tag == QLatin1String("110"));
}

} // namespace editing
