/*
 * Keeps the texts of one window's query and puts them in the form a connection needs. The request
 * is stored whole, and the methods that take a character set derive their text from it anew, so
 * the form chosen for one connection does not carry over to the next.
 */
#include "results/SessionQuery.h"

#include "query/QueryEncoding.h"
#include "results/ScanEntry.h"

namespace results {

void SessionQuery::take(const QueryRequest& request, const QString& limit)
{
    m_request = request;
    m_limit = limit;
    m_rpn = request.rpn;
    m_scanText = request.rpn;
    m_displayText = request.displayText;
    m_scanRequested = request.scan;
    m_termChosen = false;
}

void SessionQuery::takeScanTerm(const QueryRequest& request)
{
    // The scan text and the limit stay untouched, which lets the window return to its term list.
    m_request = request;
    m_rpn = request.rpn;
    m_displayText = request.displayText;
    m_termChosen = true;
}

void SessionQuery::useRpnFor(const QString& charset)
{
    m_rpn = isUnicodeConnection(charset) ? m_request.unicodeRpn : m_request.rpn;
}

void SessionQuery::useSetQueryFor(const QString& charset, const QString& historyQuery,
                                  platform::MessageSink& messages)
{
    const QString gbk = m_request.rpn.isEmpty() ? historyQuery : m_request.rpn;
    const QString unicode = m_request.unicodeRpn.isEmpty()
                                ? query::convertQueryCharset(gbk, QStringLiteral("utf-8"), messages)
                                : m_request.unicodeRpn;
    m_rpn = isUnicodeConnection(charset) ? unicode : gbk;
}

void SessionQuery::clear()
{
    m_rpn.clear();
    m_displayText.clear();
}

void SessionQuery::useScanTextFor(const QString& charset)
{
    m_scanText = trimScanText(isUnicodeConnection(charset) ? m_request.unicodeRpn : m_request.rpn);
}

QString SessionQuery::scanPageText(const QList<ScanRow>& listed, int i, bool forward) const
{
    QString term;
    bool inRun = false;
    // Backward stops at the first row of connection i; forward runs to the end of its first
    // unbroken run.
    for (const ScanRow& row : listed) {
        if (row.connection == i) {
            if (!forward && !inRun) {
                term = row.term;
                break;
            }
            term = row.term;
            inRun = true;
        } else if (inRun) {
            break;
        }
    }
    if (term.isEmpty() && !listed.isEmpty() && forward)
        term = listed.last().term;
    const qsizetype slash = m_scanText.indexOf(QLatin1Char('/'));
    // With the last term "dog" and the scan text "ca/4", forward gives "dog/4".
    return slash < 0 ? m_scanText : term + m_scanText.mid(slash);
}

} // namespace results
