// The session's side of opening a grid row: a picked scan term searched, and
// a remote record fetched in full for the cataloguing window instead of the list.

#include "results/SearchSession.h"

#include "shell/TickSource.h"
#include "z39_50_control/Tarnic.h"


namespace results {

void SearchSession::searchScanTerm(const QueryRequest& request, const QString& caption)
{
    m_query.takeScanTerm(request);
    if (!caption.isEmpty())
        m_view.setCaption(caption);
    if (!m_query.rpn().isEmpty() && m_sessionReady) {
        m_commands.set(Command::Search, true);
        mnuSearch();
    } else {
        m_commands.set(Command::Search, false);
    }
}

bool SearchSession::fetchRecordForEditing(int i, qint64 position)
{
    m_fetch.setForEditing(fetchFullRecord(i, position));
    m_commands.setQuery(false);
    if (!m_fetch.forEditing())
        m_commands.setQuery(true);
    return m_fetch.forEditing();
}

void SearchSession::handOverForEditing(int i, int returned)
{
    m_fetch.drop();
    m_table.setState(i, ConnectionState::HasResult);
    m_ticks.stop(i);
    m_table.pages(i).clearRequestFlags();
    m_commands.setQuery(true);
    if (returned < 1)
        return;
    Tarnic& ctl = control(i);
    try {
        emit recordForEditing(i, m_intake.current(i), ctl.Server(), ctl.TmpDbName());
    } catch (const TarnicError&) {
        // An answer without its record hands nothing over.
    }
}

} // namespace results
