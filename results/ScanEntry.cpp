/*
 * Takes the lines of a scan answer apart and shapes the term that a scan request sends.
 */
#include "results/ScanEntry.h"

#include "query/QueryEncoding.h"

namespace results {

ScanEntry splitScanEntry(const QString& entry)
{
    qsizetype digits = 0;
    // isDigit also accepts digits of other scripts, hence the limit to ASCII.
    while (digits < entry.size() && entry.at(entry.size() - 1 - digits).isDigit()
           && entry.at(entry.size() - 1 - digits).unicode() < 128)
        ++digits;
    // An entry of digits alone, such as "1984", is a term without a count.
    if (digits == entry.size())
        return {entry.trimmed(), QString()};
    return {entry.left(entry.size() - digits).trimmed(), entry.right(digits)};
}

QString trimScanText(const QString& scanText)
{
    return scanText.endsWith(QStringLiteral("/////")) ? scanText.chopped(5) : scanText;
}

bool sendsQueryUnconverted(const QString& charset)
{
    return isUnicodeConnection(charset) || charset == QStringLiteral("GBK")
           || charset == QStringLiteral("default");
}

QString scanRequestTerm(const QString& scanText, const QString& charset, platform::MessageSink& sink)
{
    const QString text = trimScanText(scanText);
    if (!sendsQueryUnconverted(charset))
        return query::convertQueryCharset(text, charset, sink);
    // For "cat"/1=4 with its quotes, slash is 5 and the quote before it is at 4: the result is
    // cat/1=4.
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 2 && text.startsWith(QLatin1Char('"')) && text.at(slash - 1) == QLatin1Char('"'))
        return text.mid(1, slash - 2) + text.mid(slash);
    return text;
}

} // namespace results
