// The session's side of opening a scan-term row: the picked term searched.

#include "results/SearchSession.h"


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

} // namespace results
