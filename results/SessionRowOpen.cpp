// The session's side of opening a grid row: a picked scan term searched, and
// a remote record fetched in full (for the cataloguing window instead of the
// list, or for the hook of a batch), reconnecting and searching the set again
// when its connection is gone.

#include "results/SearchSession.h"

#include "results/Bib1Diagnostics.h"
#include "results/ResultsTexts.h"
#include "shell/SinkMessages.h"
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

// ---- the full record ----

bool SearchSession::fetchFullRecord(int i, qint64 position)
{
    // A row's connection cell is trusted for nothing.
    if (i < 0 || i >= connCount() || position < 1)
        return false;
    const Connection& c = m_table.at(i);
    // A version-2 host that closed the association keeps its sets: the Init
    // answer of the new association asks for the record.
    if (c.state == ConnectionState::ClosedByTarget && c.version == 2)
        return reconnectForRecord(i, position, false);
    // A connection that timed out or was closed ("0") has lost its sets with
    // its association: the new one searches the set again before the record.
    const bool closed = c.state == ConnectionState::Closed || c.state == ConnectionState::New;
    if (!closed && m_table.fullPresent(i, resultSetName(), position, 1)) {
        m_fetch.askedOn(i);
        m_ticks.restart(i);
        return true;
    }
    // Not sent (the association is gone and the target gave no session record
    // to resume it by): a new association, never a wait for an answer that cannot come.
    return reconnectForRecord(i, position, true);
}

bool SearchSession::reconnectForRecord(int i, qint64 position, bool searchFirst)
{
    m_fetch.reconnecting(i, position, searchFirst);
    m_table.setState(i, ConnectionState::Reopening);
    m_view.setStatus(statusOf(i, {texts::kConnecting}));
    // The record's own reconnect: nothing else is sent after its Init.
    if (!m_table.reopen(i, Reopen::None)) {
        m_fetch.notStarted(i);
        m_view.setStatus(statusOf(i, {texts::kConnection, texts::kFailed}));
        m_table.setState(i, ConnectionState::Closed);
        return false;
    }
    if (m_table.at(i).state != ConnectionState::Reopening)
        return false; // the connect failed at once and has said so
    m_commands.set(Command::Disconnect, true);
    m_ticks.restart(i);
    return true;
}

void SearchSession::searchAgainForRecord(int i)
{
    if (!searchSetAgain(i))
        releaseFullFetch(i);
}

bool SearchSession::recordAfterSearch(int i, qint64 count, int errorCode, const QString& errorMsg)
{
    if (!m_fetch.takeSearchFirst(i))
        return false;
    if (errorCode != 0 || count < m_fetch.position()) {
        // The target no longer finds what the list shows: it says so, nothing waits.
        m_ticks.stop(i);
        tellSetGone(i, errorCode, errorMsg);
        releaseFullFetch(i);
        return true;
    }
    if (m_table.fullPresent(i, resultSetName(), m_fetch.position(), 1)) {
        m_ticks.restart(i);
    } else {
        m_ticks.stop(i);
        releaseFullFetch(i);
    }
    return true;
}

void SearchSession::tellSetGone(int i, int errorCode, const QString& errorMsg)
{
    m_view.setStatus(serverOf(i) + QStringLiteral("的") + m_tree.getconnectiondbs(i)
                     + QStringLiteral("未查询到记录"));
    shell::tell(m_services.messages, errorCode != 0
                                         ? searchErrorText(serverOf(i), errorCode, errorMsg)
                                         : serverOf(i) + QStringLiteral("上已找不到该记录，请重新查询"));
}

void SearchSession::releaseFullFetch(int i)
{
    releaseReopen(i);
    // The record asked for cannot come now: nothing waits for it.
    if (m_fetch.release(i))
        m_commands.setQuery(true);
}

void SearchSession::fullRecordTaken(int i)
{
    m_fetch.taken();
    m_ticks.stop(i);
    m_table.setState(i, ConnectionState::HasResult);
    m_commands.setQuery(true);
}

} // namespace results
