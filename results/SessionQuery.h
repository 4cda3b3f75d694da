#pragma once
// The query of one search window: the request the query dialog (or a picked
// scan term) ended with, the limit conditions the dialog added to it, the
// query as last taken or sent (in the form of the connection it goes to), its
// display text, and the scan: whether the request asked for a term list, the
// list's own term, and whether a term of it was picked since.
//
// It owns these texts and trusts the request as the dialog built it; it sends
// nothing and shows nothing.

#include "results/ResultList.h"
#include "results/SessionView.h"

#include <QList>
#include <QString>

namespace platform {
class MessageSink;
}

namespace results {

class SessionQuery
{
public:
    const QueryRequest& request() const { return m_request; }
    // str_RPN_Query: the query as last taken or sent.
    const QString& rpn() const { return m_rpn; }
    const QString& displayText() const { return m_displayText; }
    // The limit conditions a search into history carries; a picked term has none.
    QString historyLimit() const { return m_termChosen ? QString() : m_limit; }

    // The dialog's request with the limit conditions it added (empty for a scan).
    void take(const QueryRequest& request, const QString& limit);
    // A term picked from the scan list: its records are listed from now on.
    void takeScanTerm(const QueryRequest& request);
    // A query already in its host's form (an authority pick's, or one expanded
    // for a target without named sets).
    void setRpn(const QString& rpn) { m_rpn = rpn; }
    // The request's query in the form of a connection in this character set.
    void useRpnFor(const QString& charset);
    // The query of the current set (the request's, else the history's) in the
    // form of a connection in this character set.
    void useSetQueryFor(const QString& charset, const QString& historyQuery, platform::MessageSink& messages);
    // A window starts with no query.
    void clear();

    bool scanRequested() const { return m_scanRequested; }
    bool termChosen() const { return m_termChosen; }
    // The scan's term list is what the grid shows.
    bool scanListMode() const { return m_scanRequested && !m_termChosen; }
    // The picked term's records go back to the term list.
    void backToScanList() { m_termChosen = false; }
    // The scan's own text (its term with the query point after a "/").
    const QString& scanText() const { return m_scanText; }
    // The scan text of the request, trimmed, for a connection in this character set.
    void useScanTextFor(const QString& charset);
    // The scan text of the term page after (forward) or before the terms of
    // connection i listed now: its last listed term, or its first; forward
    // without a term of its own, the list's last term.
    QString scanPageText(const QList<ScanRow>& listed, int i, bool forward) const;

private:
    QueryRequest m_request;
    QString m_limit;
    QString m_rpn;
    QString m_displayText;
    QString m_scanText;
    bool m_scanRequested = false;
    bool m_termChosen = false;
};

} // namespace results
