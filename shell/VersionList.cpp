#include "shell/VersionList.h"

#include "platform/core/CodePage.h"
#include "platform/core/VbRuntime.h"

#include <QRegularExpression>

namespace shell {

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
        entries.append({vb::trim(line.left(tab)), line.endsWith(QLatin1String(" 1"))});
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
