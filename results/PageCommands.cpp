/*
 * Turns a page command into dropped rows, a fresh grid and one request per connection through the
 * two senders. Rows live in a cache apart from the grid, so rows that stay must be shown again
 * once the grid is laid out anew. Page positions are kept per slot, with slot 0 serving a
 * connection whose databases are not paged separately. The tests for remaining pages are worked
 * out from those positions and the hit counts, and decide which page commands stay enabled.
 */
#include "results/PageCommands.h"

#include "platform/gui/KeyedTreeModel.h"
#include "results/CommandStates.h"
#include "results/HostTree.h"
#include "results/PageProgress.h"
#include "results/ResultRows.h"
#include "results/SearchConnections.h"
#include "results/SessionQuery.h"
#include "results/SessionView.h"

namespace results {

using platform::TreeNode;

namespace {

const QString kAtEnd = QStringLiteral("数据已取到底");

} // namespace

void PageCommands::next(const Scope& targets, const TreeNode* selected)
{
    const bool databaseScope = m.tree.kind(selected) == NodeKind::Database;
    const QList<ScanRow> listed = startPageFetch();
    bool allAtEnd = true;
    for (const auto& [i, slot] : targets) {
        const ConnectionPages& p = m.table.at(i).pages;
        const QString dbs = m.tree.getconnectiondbs(i);
        if (databaseScope) {
            const QString db = p.several() ? selected->text() : QString();
            m.rows.drop(i, db);
            fetchbatch(i, std::nullopt, db);
            const int k = p.several() ? slot : 0;
            allAtEnd = p.end(k) + m.rows.batchSize() >= p.databaseHits(p.several() ? slot : 1);
            continue;
        }
        for (int j = 1; j <= p.databases(); ++j) {
            const int k = p.pageSlot(j);
            const qint64 hits = p.databaseHits(j);
            if (hits <= 0)
                continue;
            // This looks one batch ahead, to the page about to be fetched. With an end of 10 and a
            // batch of 10, 25 hits leave more after record 20, but 20 hits do not.
            if (p.end(k) + m.rows.batchSize() < hits)
                allAtEnd = false;
            // A database already at its end keeps its rows, since no new page will replace them;
            // show() below puts them back on the cleared grid.
            if (p.end(k) < hits)
                m.rows.drop(i, p.several() ? databaseName(dbs, j) : QString());
        }
        if (!m.query.scanListMode())
            m.rows.show(i, QString(), m.query.scanListMode(), m.list);
    }
    // Requests go out in a second pass, once the loop above has read the page positions of the
    // whole scope and listed the rows that stay.
    if (!databaseScope) {
        for (const auto& [i, slot] : targets) {
            if (m.query.scanListMode())
                m_scanPage(i, true, listed);
            else
                fetchbatch(i, std::nullopt, QString());
        }
    } else if (m.query.scanListMode()) {
        for (const auto& [i, slot] : targets)
            m_scanPage(i, true, listed);
    }
    if (allAtEnd && !m.query.scanListMode())
        m.commands.set(Command::NextBatch, false);
    m.commands.set(Command::PreviousBatch, true);
}

void PageCommands::previous(const Scope& targets, const TreeNode* selected)
{
    const bool databaseScope = m.tree.kind(selected) == NodeKind::Database;
    const QList<ScanRow> listed = startPageFetch();
    bool allAtStart = true;
    for (const auto& [i, slot] : targets) {
        const ConnectionPages& p = m.table.at(i).pages;
        const QString dbs = m.tree.getconnectiondbs(i);
        if (m.query.scanListMode()) {
            m_scanPage(i, false, listed);
            continue;
        }
        if (databaseScope) {
            const int k = p.several() ? slot : 0;
            // A database already on its first page keeps its rows and is asked for nothing.
            if (p.start(k) >= 2) {
                const QString db = p.several() ? selected->text() : QString();
                m.rows.drop(i, db);
                fetchpreviousbatch(i, db);
            }
            allAtStart = p.start(k) <= 1;
            continue;
        }
        for (int j = 1; j <= p.databases(); ++j) {
            const int k = p.pageSlot(j);
            if (p.start(k) > 1) {
                m.rows.drop(i, p.several() ? databaseName(dbs, j) : QString());
                // Tests the page about to be fetched: with a batch of 10, a start of 21 goes back
                // to 11 and leaves one more page, while a start of 11 goes back to 1 and leaves
                // none.
                if (p.start(k) - m.rows.batchSize() > 1)
                    allAtStart = false;
            }
        }
        m.rows.show(i, QString(), m.query.scanListMode(), m.list);
        fetchpreviousbatch(i, QString());
    }
    if (allAtStart && !m.query.scanListMode())
        m.commands.set(Command::PreviousBatch, false);
    m.commands.set(Command::NextBatch, true);
}

void PageCommands::refresh(const Scope& targets)
{
    bool any = false;
    for (const auto& [i, slot] : targets) {
        ConnectionPages& p = m.table.pages(i);
        bool set = false;
        for (int j = 1; j <= p.databases(); ++j) {
            if (slot > 0 && j != slot)
                continue;
            const int k = p.pageSlot(j);
            if (p.databaseHits(j) > 0 && p.start(k) > 0) {
                // Moving the end to just before the start makes the next page the same one again:
                // a page of 11 to 20 gets end 10, so fetching resumes at 11.
                p.setEnd(k, p.start(k) - 1);
                set = true;
            }
        }
        if (!set)
            continue;
        // The grid is laid out once, at the first connection that has a page to fetch again. If
        // none has, the list stays untouched.
        if (!any)
            freshGrid();
        any = true;
        const QString db = slot > 0 ? databaseName(m.tree.getconnectiondbs(i), slot) : QString();
        m.rows.drop(i, db);
        fetchbatch(i, std::nullopt, db);
    }
}

void PageCommands::jump(const Scope& targets, qint64 n)
{
    bool anyDropped = false;
    bool allAtEnd = true;
    // Fetches are gathered first, because only after the whole scope is checked is it known
    // whether any database reaches record n. If none does, the grid and the page positions must
    // stay as they are.
    QList<std::pair<int, QString>> fetches;
    for (const auto& [i, slot] : targets) {
        const ConnectionPages& p = m.table.at(i).pages;
        const QString dbs = m.tree.getconnectiondbs(i);
        for (int j = 1; j <= p.databases(); ++j) {
            if ((slot > 0 && j != slot) || p.databaseHits(j) < n)
                continue;
            m.rows.drop(i, p.several() ? databaseName(dbs, j) : QString());
            anyDropped = true;
            // The page would end at n + batch - 1: for n = 31 and a batch of 10 that is 40, so 41
            // hits leave more to fetch and 40 do not.
            if (p.databaseHits(j) > n + m.rows.batchSize() - 1)
                allAtEnd = false;
        }
        fetches.append({i, slot > 0 ? databaseName(dbs, slot) : QString()});
    }
    if (!anyDropped) {
        m.view.setStatus(kAtEnd);
        m.view.setPageBox(kAtEnd);
        // Ends the pending jump; otherwise jumpFor() would number the records of a later answer
        // from the old target.
        m.progress.startCommand();
        return;
    }
    m.list.initResultGrid();
    // Set before the requests go out, so that their answers are numbered from n.
    m.progress.setJumpTarget(n);
    for (const auto& [i, db] : fetches)
        fetchbatch(i, n, db);
    m.commands.setPage(n == 1, allAtEnd);
}

void PageCommands::fetchbatch(int i, std::optional<qint64> jump, const QString& database)
{
    ConnectionPages& p = m.table.pages(i);
    // Position 0 stands for all databases of the connection; a name is turned into its place in
    // the connection's database list.
    const int pos = database.isEmpty() ? 0 : listitemindex(m.tree.getconnectiondbs(i), database);
    const std::optional<PresentRequest> request = p.nextPage(m.rows.batchSize(), jump, pos);
    m.progress.clearStatus();
    // No request means there is nothing to fetch. The status text has been cleared by then all the
    // same, unlike in fetchpreviousbatch(), which returns before touching it.
    if (request)
        m_present(i, *request);
}

void PageCommands::fetchpreviousbatch(int i, const QString& database)
{
    ConnectionPages& p = m.table.pages(i);
    const int pos = database.isEmpty() ? 0 : listitemindex(m.tree.getconnectiondbs(i), database);
    const std::optional<PresentRequest> request = p.previousPage(m.rows.batchSize(), pos);
    if (!request)
        return;
    m_present(i, *request);
    m.view.setStatus(QStringLiteral("正在取批量数据......"));
    m.progress.clearStatus();
}

QList<ScanRow> PageCommands::startPageFetch()
{
    // A term page starts a new list: the terms to page from are the ones listed now.
    const QList<ScanRow> listed = m.rows.scanRows();
    if (m.query.scanListMode())
        m.rows.clearScanRows();
    freshGrid();
    return listed;
}

void PageCommands::freshGrid()
{
    if (m.query.scanListMode())
        m.list.initScanGrid();
    else
        m.list.initResultGrid();
}

} // namespace results
