// The session's side of opening a grid row: a picked scan term searched, and
// a remote record fetched in full for the cataloguing window instead of the list.

#include "results/SearchSession.h"

#include "shell/TickSource.h"
#include "z39_50_control/Tarnic.h"


namespace results {

void SearchSession::searchScanTerm(const QueryRequest& request, const QString& caption)
{
    m_query = request;
    m_rpnQuery = request.rpn;
    m_queryDisplayText = request.displayText;
    m_scanTermChosen = true;
    if (!caption.isEmpty())
        m_view.setCaption(caption);
    if (!m_rpnQuery.isEmpty() && m_sessionReady) {
        setCommand(Command::Search, true);
        mnuSearch();
    } else {
        setCommand(Command::Search, false);
    }
}

bool SearchSession::fetchRecordForEditing(int i, qint64 position)
{
    m_fetch.setForEditing(fetchFullRecord(i, position));
    enableQueryCommands(false);
    if (!m_fetch.forEditing())
        enableQueryCommands(true);
    return m_fetch.forEditing();
}

void SearchSession::handOverForEditing(int i, int returned)
{
    m_fetch.drop();
    m_table.setState(i, ConnectionState::HasResult);
    m_ticks.stop(i);
    m_table.pages(i).clearRequestFlags();
    enableQueryCommands(true);
    if (returned < 1)
        return;
    Tarnic& ctl = control(i);
    try {
        emit recordForEditing(i, currentRecord(i), ctl.Server(), ctl.TmpDbName());
    } catch (const TarnicError&) {
        // An answer without its record hands nothing over.
    }
}

} // namespace results
