// Search into named result sets, the search and sort answers, scan and its
// answers, the history deletion and the sort switch.

#include "results/SearchSession.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "query/QueryEncoding.h"
#include "query/SearchHistory.h"
#include "results/Bib1Diagnostics.h"
#include "results/HitMessage.h"
#include "results/ResultsTexts.h"
#include "results/ScanEntry.h"
#include "results/SortQuery.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "z39_50_control/Tarnic.h"

#include <algorithm>

namespace results {

namespace {

// The options are read as one letter per position, "y" meaning granted. A string too short counts
// as refused: position 8 needs at least 9 letters.
bool grantedOption(const Tarnic& ctl, int position)
{
    try {
        const QString options = ctl.Options();
        return options.size() > position && options.at(position) == QLatin1Char('y');
    } catch (const TarnicError&) {
        return false; // no Init answer yet
    }
}

// ClosedByTarget is let through because searchCommand() has its own branch for a version 2 host in
// that state.
bool readyForSearch(ConnectionState state)
{
    return state == ConnectionState::Ready || state == ConnectionState::HasResult
           || state == ConnectionState::ClosedByTarget;
}

} // namespace

void SearchSession::mnuSearch()
{
    m_progress.startCommand();
    // With the flag still set, onPresentResponse() would hand the first page over for editing
    // instead of listing it.
    m_fetch.setForEditing(false);
    // Read before either command runs, since the size decides how many records or terms are asked
    // for.
    m_rows.readBatchSize(m_services.settings);
    if (m_query.scanListMode())
        scanCommand();
    else
        searchCommand();
}

void SearchSession::searchCommand()
{
    m_rows.clearRows();
    // Recorded before the loop, where useRpnFor() and sendSearch() rewrite rpn() to suit single
    // connections.
    m_history.beginSearch(m_query.rpn(), m_query.displayText(), m_query.historyLimit());
    bool served = false;
    for (int i = 0; i < connCount(); ++i) {
        const Connection& c = m_table.at(i);
        const bool lost = m_table.isLost(i);
        if (!readyForSearch(c.state) && !lost)
            continue;
        // Chosen again on each pass, because sendSearch() may have left the expanded query of the
        // connection before.
        m_query.useRpnFor(c.charset);
        if (c.state == ConnectionState::ClosedByTarget && c.version == 2) {
            if (!m_table.connect(i)) {
                m_view.setStatus(statusOf(i, {texts::kConnection, texts::kFailed}));
                m_table.setState(i, ConnectionState::Closed);
            }
        } else if (lost) {
            // Timed out or dropped while idle: a new association, whose Init
            // answer sends the search.
            if (!reopen(i, Reopen::Search))
                continue;
        } else {
            sendSearch(i);
        }
        m_progress.clearStatus();
        m_table.pages(i).resetForSearch(false);
        m_commands.setPage(true, true);
        m_ticks.restart(i);
        served = true;
    }
    // A connection that was skipped or could not be reopened does not count as served; if none
    // does, the status line says that all are disconnected.
    if (served) {
        m_list.initResultGrid();
        m_view.setStatus(resultsText(texts::kSearching));
    } else {
        m_view.setStatus(QStringLiteral("所有主机已断开连接"));
    }
    m_commands.setQuery(false);
}

bool SearchSession::sendSearch(int i)
{
    const Connection& c = m_table.at(i);
    Tarnic& ctl = control(i);
    bool named = true;
    try {
        named = ctl.NamedResultSets();
    } catch (const TarnicError&) {
        // When the control cannot answer, the target is treated as having no named sets, and the
        // query is expanded.
        named = false;
    }
    // Such a target cannot look up an earlier set by its name, so the history writes the reference
    // out. The result replaces rpn(), and the lines below send that text.
    if (!named)
        m_query.setRpn(m_history.expand(m_query.rpn(), c.charset, m_services.messages));
    const QString query = sendsQueryUnconverted(c.charset)
                              ? m_query.rpn()
                              : query::convertQueryCharset(m_query.rpn(), c.charset, m_services.messages);
    const QString dbs = m_tree.getconnectiondbs(i);
    ctl.setTmpDbName(dbs);
    // The union catalogue's searches go into the search history; what is sent stays as it is.
    if (ctl.IsMervoSer())
        query::parseBoolQuery(m_services.store, m_services.messages, m_query.rpn(), dbs, c.charset);
    // False tells the caller that nothing went out; searchSetAgain() then shows the failure and
    // does not wait for an answer.
    if (!m_table.search(i, resultSetName(), dbs, query))
        return false;
    emit searchSent(i, resultSetName(), dbs, query);
    return true;
}

void SearchSession::onSearchResponse(int i, int count, int errorCode, const QString& errorMsg,
                                     const QString& additional)
{
    // A search repeated only to fetch a record or to replay a page command ends here, without the
    // hit status, the sort and the first page below. The record fetch is asked first, and if it
    // takes the answer, pageAfterSearch() is not called.
    if (recordAfterSearch(i, count, errorCode, errorMsg) || pageAfterSearch(i, count, errorCode, errorMsg))
        return;
    ConnectionPages& pages = m_table.pages(i);
    // With several databases the count is the total and belongs in slot 0; a single database has
    // its count in slot 1.
    pages.setHit(pages.several() ? 0 : 1, count);
    m_view.setStatusIcon(false);
    if (count == 0) {
        // A refused search is no empty result: the status and the history say it failed.
        const QString place = serverOf(i) + QStringLiteral("的") + m_tree.getconnectiondbs(i);
        if (errorCode != 0) {
            m_view.setStatus(place + resultsText(texts::kSearch) + resultsText(texts::kFailed)
                             + QStringLiteral("：") + diagnosticText(errorCode, errorMsg));
            m_history.markFailed(resultSetName());
            shell::tell(m_services.messages, searchErrorText(serverOf(i), errorCode, errorMsg));
        } else {
            m_view.setStatus(place + QStringLiteral("未查询到记录"));
        }
        // No present follows an empty result, so no later answer would stop the timer or bring the
        // commands back.
        m_ticks.stop(i);
        m_commands.setQuery(true);
        emit hitsArrived(i);
        return;
    }
    // Three things must agree: the target grants sorting, the window is no authority pick, and
    // m_sort accepts this count. The first page then waits for onSortResponse().
    const bool sort = grantedOption(control(i), 8) && !isAuthority() && m_sort.sorts(count);
    if (sort) {
        emit hitsArrived(i);
        startSort(i, count);
        return;
    }
    m_commands.setQuery(true);
    QString status = serverOf(i) + resultsText(texts::kSearch) + QStringLiteral("到") + QString::number(count)
                     + QStringLiteral("条记录");
    // For one database with a batch of 20, 21 hits turn the next-batch command on and 20 do not.
    std::optional<bool> more = count > m_rows.batchSize();
    if (pages.several()) {
        m_view.setStatus(status + QStringLiteral("其中") + additional);
        more = pages.takeDatabaseHits(count, additional, m_rows.batchSize());
        // No value means that the first page is not asked for yet; only the hits are announced.
        if (!more.has_value()) {
            emit hitsArrived(i);
            return;
        }
    } else {
        m_view.setStatus(status);
    }
    if (*more)
        m_commands.set(Command::NextBatch, true);
    emit hitsArrived(i);
    presentFirstPage(i, count);
}

void SearchSession::presentFirstPage(int i, int)
{
    // An authority pick asks for full records at once, while a search window asks for a page
    // through sendPresent().
    if (isAuthority()) {
        m_table.fullPresent(i, resultSetName(), 1, m_rows.batchSize());
    } else {
        m_view.setStatusIcon(true);
        ConnectionPages& pages = m_table.pages(i);
        // onPresentResponse() adds each answer to this count, so it has to start at 0 for a new
        // set.
        pages.setReceived(0);
        QList<qint64> counts;
        // The single databases count from 1, as slot 0 holds the total.
        for (int k = 1; k <= pages.databases(); ++k)
            counts.append(pages.databaseHits(k));
        const PresentPlan plan = firstPresent(counts, m_rows.batchSize());
        sendPresent(i, {1, plan.count, plan.ranges});
    }
    // Either request leaves an answer to wait for: the time-out starts afresh and the commands
    // stay off until it comes.
    m_ticks.restart(i);
    m_commands.setQuery(false);
}

void SearchSession::startSort(int i, int count)
{
    m_view.setStatus(statusOf(i, {texts::kSearch}) + QStringLiteral("到") + QString::number(count)
                     + QStringLiteral("条记录"));
    const SortQuery sort = m_sort.query(m_services.settings);
    if (sort.outcome != SortQuery::Outcome::Ready) {
        shell::tell(m_services.messages, sort.outcome == SortQuery::Outcome::NoLabel
                                             ? QStringLiteral("没有排序字段，请设置排序字段或关闭排序")
                                             : QStringLiteral("没有检索点，无法排序，请设置检索点或关闭排序"));
        // Nothing is on its way: the commands come back and no time-out follows.
        m_ticks.stop(i);
        m_commands.setQuery(true);
        return;
    }
    // Keys for one database are the keys of the whole set; standard targets sort
    // only by keys that name no database.
    const QString databases = m_table.at(i).pages.several() ? m_tree.getconnectiondbs(i) : QString();
    if (m_table.sort(i, resultSetName(), databases, sort.keys))
        emit sortSent(i, sort.keys);
}

void SearchSession::onSortResponse(int i, int status, int errorCode, const QString& errorMsg)
{
    m_commands.setQuery(true);
    // Both conditions are needed: a status above 1 without an error code still goes on to the
    // first page.
    if (status > 1 && errorCode != 0) {
        shell::tell(m_services.messages, errorMsg);
        m_ticks.stop(i);
        return;
    }
    m_view.setStatus(statusOf(i, {texts::kSearch, texts::kSucceeded}));
    m_rows.readBatchSize(m_services.settings);
    ConnectionPages& pages = m_table.pages(i);
    pages.setReceived(0);
    // Never asks past the end of the set: 7 hits with a batch of 20 ask for 7 records.
    sendPresent(i, {1, std::min<qint64>(pages.totalHits(), m_rows.batchSize()), QString()});
    m_ticks.restart(i);
    // Off again after being turned on at the top, because the first page is now awaited.
    m_commands.setQuery(false);
}

// ---- scan ----

void SearchSession::scanCommand()
{
    // Besides noting that something went out, this guards the grid: the old terms are cleared
    // before the first usable connection, not again after a scan was sent, and they stay when no
    // connection gets that far.
    bool sent = false;
    for (int i = 0; i < connCount(); ++i) {
        const Connection& c = m_table.at(i);
        if (m_table.isLost(i)) {
            if (!sent) {
                m_rows.clearScanRows();
                m_list.initScanGrid();
            }
            // reopen() stands on the left so that it runs for each lost connection; after "sent
            // ||" it would be skipped once one scan was out. The scan itself follows from
            // resumeReopened().
            sent = reopen(i, Reopen::Search) || sent;
            continue;
        }
        // Stricter than readyForSearch(): a connection closed by its target, if not already caught
        // as lost, gets the message instead of a scan.
        if (c.state != ConnectionState::Ready && c.state != ConnectionState::HasResult) {
            shell::tell(m_services.messages,
                        QStringLiteral("与服务器") + serverOf(i) + QStringLiteral("连接已断开，请重新连接"));
            continue;
        }
        if (!sent) {
            m_rows.clearScanRows();
            m_list.initScanGrid();
        }
        sendScan(i);
        sent = true;
    }
    if (!sent)
        return;
    m_commands.setQuery(false);
    m_view.setStatus(resultsText(texts::kSearching));
}

void SearchSession::sendScan(int i)
{
    // Must come before scanText() is read below, which would otherwise still be in the form of
    // another connection.
    m_query.useScanTextFor(m_table.at(i).charset);
    const QString term = scanRequestTerm(m_query.scanText(), m_table.at(i).charset, m_services.messages);
    // Position 2 asks for the term as the second entry, so that one earlier term is listed above
    // it.
    if (m_table.scan(i, m_tree.getconnectiondbs(i), term, m_rows.batchSize(), 2))
        emit scanSent(i, term, 2);
    m_ticks.restart(i);
}

void SearchSession::onScanResponse(int i, int status, int entries, int errorCode, const QString& errorMsg)
{
    if (errorCode != 0) {
        m_view.setStatus(serverOf(i) + QStringLiteral("的") + m_tree.getconnectiondbs(i)
                         + QStringLiteral("未浏览到记录"));
        shell::tell(m_services.messages, errorMsg);
        // The answer is in: the commands come back and the time-out stops.
        m_ticks.stop(i);
        m_commands.setQuery(true);
        emit scanArrived(i, 0);
        return;
    }
    // In Z39.50 a scan reports failure as 6, and 1 to 5 are partial lists that are still shown;
    // for a present, failure is 5.
    if (status >= 6) {
        shell::tell(m_services.messages, QStringLiteral("服务器中断"));
        m_table.setState(i, ConnectionState::Closed);
        control(i).Close(QStringLiteral("aa"), 0);
        return;
    }
    m_table.setState(i, ConnectionState::HasResult);
    listScanTerms(i, entries);
    m_view.setPageBox(QString());
    m_commands.setQuery(true);
    m_view.setStatus(statusOf(i, {texts::kSearch, texts::kReturned, texts::kSucceeded}));
    m_ticks.stop(i);
    // The answer gives no total for a term list, so both directions are offered without a check.
    m_commands.set(Command::NextBatch, true);
    m_commands.set(Command::PreviousBatch, true);
    emit scanArrived(i, entries);
}

void SearchSession::listScanTerms(int i, int entries)
{
    const bool unicode = isUnicodeConnection(m_table.at(i).charset);
    Tarnic& ctl = control(i);
    for (int j = 0; j < entries; ++j) {
        const QString raw = ctl.Term(j);
        // A blank term ends the list, even if the answer announced more entries.
        if (raw.trimmed().isEmpty())
            break;
        // Unicode connections deliver their entries in hex, which has to be decoded before term
        // and count can be told apart.
        const ScanEntry entry = splitScanEntry(unicode ? query::hexToUnicode(raw, m_services.messages) : raw);
        // The row keeps its connection number, by which scanPageText() later finds the terms to
        // page from.
        m_list.addScanRow(m_rows.appendScanRow(i, entry.term, entry.count));
    }
}

// ---- history and sort switch ----

void SearchSession::mnuhistory()
{
    const QStringList chosen = m_view.askDeleteSets(m_history.names(), m_history.displayTexts());
    for (const QString& name : chosen) {
        for (int i = 0; i < connCount(); ++i) {
            // Only an open target that grants deletion is asked; one without an Init answer grants
            // nothing. The set leaves the history in either case.
            if (m_table.at(i).state != ConnectionState::Closed && grantedOption(control(i), 2))
                control(i).Delete(name);
        }
        m_history.remove(name);
    }
}

void SearchSession::mnusort()
{
    // The switch is read when the next search answer arrives; the set listed now is not sorted
    // again.
    const bool on = m_sort.toggle();
    m_view.setSortChecked(on);
    shell::tell(m_services.messages, on ? QStringLiteral("排序打开") : QStringLiteral("排序关闭"));
}

void SearchSession::backToScanList()
{
    if (!m_query.scanRequested() || !m_query.termChosen() || m_table.count() == 0)
        return;
    // The scan text is still that of the list, because takeScanTerm() does not change it. Only
    // connection 0 is scanned again, so its character set decides the form.
    const QString term = scanRequestTerm(m_query.scanText(), m_table.at(0).charset, m_services.messages);
    m_rows.clearScanRows();
    m_list.initScanGrid();
    // From here scanListMode() is true again, and a new search command scans instead of searching.
    m_query.backToScanList();
    if (m_table.scan(0, m_tree.getconnectiondbs(0), term, m_rows.batchSize(), 2))
        emit scanSent(0, term, 2);
    m_ticks.restart(0);
}

} // namespace results
