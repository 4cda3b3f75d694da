/*
 * Sizes the page window by page name and searches raw HTML, with regular expressions and no
 * parser, for the request to close. The start tags are taken in page order, and the first one with
 * the id or name "Mess" decides alone.
 */
#include "results/present/PageRules.h"

#include <QRegularExpression>

namespace results {

bool isReferencePage(const QString& caption)
{
    return caption == QLatin1String("MARC21 Format") || caption == QStringLiteral("相关电子资源")
           || caption == QLatin1String("RDA Toolkit");
}

QSize pageWindowTwips(const QString& caption)
{
    return isReferencePage(caption) ? QSize(12500, 8800) : QSize(6000, 4000);
}

namespace {

QString attribute(const QString& tag, const QString& name)
{
    // The three groups stand for a double-quoted, a single-quoted and a bare value, and a match
    // fills just one. name enters the pattern unescaped, so it must hold no pattern characters.
    const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))").arg(name),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(tag);
    if (!m.hasMatch())
        return QString();
    for (int k = 1; k <= 3; ++k)
        if (m.capturedStart(k) >= 0)
            return m.captured(k);
    return QString();
}

} // namespace

bool pageAsksToClose(const QString& html)
{
    static const QRegularExpression tags(QStringLiteral("<([a-zA-Z][a-zA-Z0-9]*)\\b([^>]*)>"));
    for (auto it = tags.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString attrs = m.captured(2);
        if (attribute(attrs, QStringLiteral("id")) != QLatin1String("Mess")
            && attribute(attrs, QStringLiteral("name")) != QLatin1String("Mess"))
            continue;
        QString value = attribute(attrs, QStringLiteral("value"));
        // An input has no text of its own. Any other element gives its text up to the next "<", or
        // to the end of the page when none follows.
        if (value.isEmpty() && m.captured(1).compare(QLatin1String("input"), Qt::CaseInsensitive) != 0) {
            const qsizetype from = m.capturedEnd(0);
            const qsizetype to = html.indexOf(QLatin1Char('<'), from);
            value = html.mid(from, to < 0 ? -1 : to - from);
        }
        return value.trimmed() == QStringLiteral("关闭");
    }
    return false;
}

} // namespace results
