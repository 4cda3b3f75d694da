// The session's side of opening a grid row: a picked scan term searched, and a
// remote record fetched in full for the cataloguing window.

#include "results/SearchSession.h"

#include "results/ResultsTexts.h"
#include "results/TickSource.h"
#include "z39_50_control/Tarnic.h"

namespace results {

void SearchSession::searchScanTerm(const QueryRequest& request, const QString& caption)
{
    m_query = request;
    str_RPN_Query = request.rpn;
    queryDisplayText = request.displayText;
    m_scanTermChosen = true;
    if (!caption.isEmpty())
        m_view.setCaption(caption);
    if (!str_RPN_Query.isEmpty() && sessionReady) {
        setCommand(Command::Search, true);
        mnuSearch();
    } else {
        setCommand(Command::Search, false);
    }
}

bool SearchSession::fetchFullRecord(int i, qint64 position)
{
    if (i < 0 || i >= connCount() || position < 1)
        return false;
    Connection& c = m_connections[size_t(i)];
    bool sent = true;
    if (c.state == QStringLiteral("-1") && c.version == 2) {
        // The target closed the connection: its Init answer sends the fetch.
        if (control(i).Connect()) {
            setState(i, QStringLiteral("-2"));
            m_pendingRecord = position;
        } else {
            m_view.setStatus(statusOf(i, {texts::kConnection, texts::kFailed}));
            setState(i, QStringLiteral("0"));
            sent = false;
        }
    } else if (control(i).FullPresent(QStringLiteral("fa"), resultSetName(), int(position), 1)) {
        owe(i, Request::FullPresent);
    } else {
        sent = false;
    }
    m_ticks.restart(i);
    enableQueryCommands(false);
    return sent;
}

} // namespace results
