#include "editing/Blanks.h"

namespace editing {

QString trimBlanks(const QString& text, bool leading, bool trailing)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (leading && start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (trailing && end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

bool keepsBlanks(const QString& flag)
{
    return flag == QLatin1String("T") || flag == QLatin1String("B");
}

QString trimByFlag(const QString& text, const QString& flag)
{
    if (flag == QLatin1String("T"))
        return text;
    if (flag == QLatin1String("B"))
        return trimBlanks(text, false, true);
    return trimBlanks(text, true, false);
}

} // namespace editing
