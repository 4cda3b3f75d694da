// Connections lost after their Init was accepted (timed out while idle, or
// dropped by the server): the search and page commands open them again,
// search the set again and go on, instead of doing nothing.

#include "results/SearchSession.h"

#include "query/QueryEncoding.h"
#include "results/ResultsTexts.h"
#include "results/ScanEntry.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "z39_50_control/Tarnic.h"

#include <utility>

namespace results {

bool SearchSession::reopen(int i, Reopen what)
{
    m_view.setStatus(statusOf(i, {texts::kConnecting}));
    if (!m_table.reopen(i, what)) {
        m_view.setStatus(statusOf(i, {texts::kConnection, texts::kFailed}));
        return false;
    }
    m_commands.setConnected(true);
    m_ticks.restart(i);
    return true;
}

void SearchSession::takeSetQuery(int i)
{
    m_query.useSetQueryFor(m_table.at(i).charset, m_history.query(resultSetName()), m_services.messages);
}

bool SearchSession::searchSetAgain(int i)
{
    takeSetQuery(i);
    if (!sendSearch(i)) {
        m_view.setStatus(statusOf(i, {texts::kSearch, texts::kFailed}));
        return false;
    }
    m_ticks.restart(i);
    return true;
}

void SearchSession::resumeReopened(int i)
{
    const Connection& c = m_table.at(i);
    if (c.reopen == Reopen::Search) {
        m_table.takeReopen(i);
        if (m_query.scanListMode()) {
            sendScan(i);
            return;
        }
        m_query.useRpnFor(c.charset);
        sendSearch(i);
        m_ticks.restart(i);
        return;
    }
    // The association's sets went with it: the current set is searched again,
    // and its answer runs the page command.
    if (!searchSetAgain(i))
        releaseReopen(i);
}

bool SearchSession::reopenForPage(std::function<void()> command)
{
    if (m_pageReplay.replaying())
        return false;
    if (m_pageReplay.waiting() && m_table.reopening(Reopen::Page)) {
        m_pageReplay.replace(std::move(command));
        return true;
    }
    const QList<std::pair<int, int>> lost = scope(true);
    if (lost.isEmpty())
        return false;
    m_pageReplay.start(std::move(command));
    bool started = false;
    for (const auto& [i, slot] : lost) {
        if (m_table.at(i).reopen == Reopen::None)
            started = reopen(i, Reopen::Page) || started;
    }
    if (!started)
        m_pageReplay.cancel();
    // The page shown stays until the connections answer.
    return true;
}

bool SearchSession::pageAfterSearch(int i, qint64 count, int errorCode, const QString& errorMsg)
{
    if (m_table.at(i).reopen != Reopen::Page)
        return false;
    m_table.takeReopen(i);
    m_ticks.stop(i);
    if (errorCode != 0 || count < 1) {
        tellSetGone(i, errorCode, errorMsg);
    } else {
        m_table.setState(i, ConnectionState::HasResult);
        m_pageReplay.cameBack();
    }
    replayPageCommand();
    return true;
}

void SearchSession::releaseReopen(int i)
{
    if (i < 0 || i >= connCount())
        return;
    const Reopen what = m_table.takeReopen(i);
    // The status line says why (the failed connect, the time-out, the refusal);
    // the search commands stay off, a page command with the page shown.
    if (what == Reopen::Page)
        replayPageCommand();
}

void SearchSession::replayPageCommand()
{
    if (m_table.reopening(Reopen::Page))
        return; // another is still on its way
    m_pageReplay.run();
}

} // namespace results
