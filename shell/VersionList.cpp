#include "shell/VersionList.h"

#include "platform/core/CodePage.h"

#include <QRegularExpression>

namespace shell {

namespace {

QString trimBlanks(const QString& s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && s.at(last - 1) == QLatin1Char(' '))
        --last;
    return s.mid(first, last - first);
}

} // namespace

QList<VersionEntry> VersionList::parseText(const QString& text)
{
    QList<VersionEntry> entries;
    // Lines end in CR LF; a lone CR or LF also ends one, so that a list saved
    // by another editor still reads line by line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(lineEnd)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        entries.append({trimBlanks(line.left(tab)), line.endsWith(QLatin1String(" 1"))});
    }
    return entries;
}

bool VersionList::parse(const QByteArray& bytes, QList<VersionEntry>* entries)
{
    entries->clear();
    QString text;
    if (!platform::multiByteToWide(platform::ansiCodePage(), bytes, &text))
        return false;
    *entries = parseText(text);
    return true;
}

bool VersionList::isTemporary(const QString& name)
{
    return name.startsWith(QLatin1String("baktemp\\"));
}

} // namespace shell
