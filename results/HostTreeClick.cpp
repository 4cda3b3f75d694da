/*
 * Fills the list and the page texts for the clicked scope: the whole tree, one host or one
 * database. show picks the handler by node kind; each handler puts rows on the list through
 * showdatabase, gathers through rangeCheck whether a page remains before or after, hands that to
 * the page commands and writes the page box and status. Nothing here clears the list, so the
 * caller must supply it fresh before show. Connections not in HasResult add no rows. rightButtonUp
 * stands apart and writes the status line only.
 */
#include "results/HostTreeClick.h"

#include "platform/gui/KeyedTreeModel.h"
#include "results/CommandStates.h"
#include "results/HostTree.h"
#include "results/ResultRows.h"
#include "results/SearchConnections.h"
#include "results/SessionQuery.h"
#include "shell/TickSource.h"

namespace results {

using platform::TreeNode;
using Connection = SearchConnections::Connection;

namespace {

const QString kNothingFound = QStringLiteral("没有查到记录");

} // namespace

void HostTreeClick::show(TreeNode* node)
{
    switch (m.tree.kind(node)) {
    case NodeKind::Root: clickRoot(); break;
    case NodeKind::Host: clickHost(node); break;
    case NodeKind::Database: clickDatabase(node); break;
    case NodeKind::None: break;
    }
}

void HostTreeClick::showdatabase(int i, const QString& database)
{
    m.rows.show(i, database, m.query.scanListMode(), m.list);
}

// p is the page slot and h the hit slot, which differ for a connection with one database (0 and
// 1). The flags are only cleared here, so calls for several databases add up: start 11, end 20 and
// 35 hits clear both.
void HostTreeClick::rangeCheck(int i, int p, int h, bool& noPrevious, bool& noNext) const
{
    const ConnectionPages& pages = m.table.at(i).pages;
    if (pages.end(p) < pages.hit(h))
        noNext = false;
    if (pages.start(p) > 1)
        noPrevious = false;
}

void HostTreeClick::clickRoot()
{
    bool noPrevious = true;
    bool noNext = true;
    for (int i = 0; i < m.table.count(); ++i) {
        if (m.table.at(i).state != ConnectionState::HasResult)
            continue;
        const ConnectionPages& p = m.table.at(i).pages;
        const QString dbs = m.tree.getconnectiondbs(i);
        if (p.several()) {
            for (int j = 1; j <= p.databases(); ++j) {
                // The rows are asked for by name and the range by slot, so the j-th name in tree
                // order must belong to slot j.
                showdatabase(i, databaseName(dbs, j));
                if (p.hit(j) > 0)
                    rangeCheck(i, j, j, noPrevious, noNext);
            }
        } else {
            showdatabase(i, QString());
            if (p.hit(1) > 0)
                rangeCheck(i, 0, 1, noPrevious, noNext);
        }
        // Called per connection with the flags gathered so far, so the last call covers them all;
        // with no result anywhere the page commands stay as they were.
        m.commands.setPage(noPrevious, noNext);
    }
    const int rows = m.list.rowCount();
    const QString text = rows == 0 ? kNothingFound
                                   : QStringLiteral("共有") + QString::number(rows) + QStringLiteral("条");
    m.view.setPageBox(text);
    m.view.setStatus(text);
    if (rows > 0)
        m.list.selectFirstRow();
}

void HostTreeClick::clickDatabase(TreeNode* node)
{
    const QString prefix = node->text() + QStringLiteral("上 ");
    const int i = HostTree::connectionOf(node);
    // The index comes from a node's tag, so its range is checked before the table is read.
    if (i < 0 || i >= m.table.count() || m.table.at(i).state != ConnectionState::HasResult) {
        m.view.setPageBox(kNothingFound);
        m.view.setStatus(prefix + kNothingFound);
        return;
    }
    const ConnectionPages& p = m.table.at(i).pages;
    bool noPrevious = true;
    bool noNext = true;
    int j = 0;
    if (p.several()) {
        showdatabase(i, node->text());
        j = listitemindex(m.tree.getconnectiondbs(i), node->text());
        rangeCheck(i, j, j, noPrevious, noNext);
    } else {
        showdatabase(i, QString());
        rangeCheck(i, 0, 1, noPrevious, noNext);
    }
    m.commands.setPage(noPrevious, noNext);
    const int rows = m.list.rowCount();
    if (rows == 0) {
        m.view.setPageBox(kNothingFound);
        m.view.setStatus(prefix + kNothingFound);
        return;
    }
    m.list.selectFirstRow();
    if (m.query.scanListMode()) {
        m.view.setPageBox(QStringLiteral("共") + QString::number(rows) + QStringLiteral("条"));
        m.view.setStatus(prefix + QStringLiteral("共有") + QString::number(rows) + QStringLiteral("条"));
        return;
    }
    // A single database reads page slot 0 but hit slot 1. For slot 2 of several, with start 1, end
    // 10 and 35 hits, the text is "第1到10条/35条".
    const int k = p.several() ? HostTree::siblingSlot(node) : 0;
    const int h = p.several() ? k : 1;
    const QString page = QStringLiteral("第%1到%2条/%3条").arg(p.start(k)).arg(p.end(k)).arg(p.hit(h));
    m.view.setPageBox(page);
    m.view.setStatus(prefix + page);
}

void HostTreeClick::clickHost(TreeNode* node)
{
    bool noPrevious = true;
    bool noNext = true;
    int i = -1;
    bool severalConnections = false;
    for (int d = 0; d < node->childCount(); ++d) {
        const int next = HostTree::connectionOf(node->child(d));
        // Neighbouring databases of one connection are handled once, at the first of them, because
        // the empty name below asks for the connection's rows without choosing a database. Nodes
        // that name no connection of the table are passed over.
        if (next == i || next < 0 || next >= m.table.count())
            continue;
        // i still holds the previous connection here, so tags 3, 3, 4 set the flag only at 4.
        severalConnections = severalConnections || i >= 0;
        i = next;
        if (m.table.at(i).state != ConnectionState::HasResult)
            continue;
        const ConnectionPages& p = m.table.at(i).pages;
        showdatabase(i, QString());
        if (!p.several() && p.hit(1) > 0)
            rangeCheck(i, 0, 1, noPrevious, noNext);
        for (int j = 1; p.several() && j <= p.databases(); ++j) {
            if (p.hit(j) > 0)
                rangeCheck(i, j, j, noPrevious, noNext);
        }
    }
    if (node->childCount() > 0)
        m.commands.setPage(noPrevious, noNext);
    const int rows = m.list.rowCount();
    // i is still -1 when no database named a valid connection, and the table must not be read with
    // it.
    if (rows == 0 || i < 0) {
        m.view.setPageBox(kNothingFound);
        m.view.setStatus(kNothingFound);
        return;
    }
    // i is now the last connection visited. If it serves one database and others came before it,
    // its own page would not describe the list, so the row count is shown instead.
    const ConnectionPages& p = m.table.at(i).pages;
    QString text;
    if (!p.several() && severalConnections) {
        text = QStringLiteral("共有") + QString::number(rows) + QStringLiteral("条");
    } else if (!p.several()) {
        text = p.hit(1) == 0 ? QStringLiteral("第0到0条/0条")
                             : QStringLiteral("第%1到%2条/%3条").arg(p.start(0)).arg(p.end(0)).arg(p.hit(1));
    } else {
        QStringList summary;
        for (int j = 1; j <= p.databases(); ++j) {
            // Two databases with 35 and 0 hits, the first showing records 1 to 10, read
            // "1--10/35;0--0/0"; without hits the stored positions are not used.
            summary.append(p.hit(j) == 0
                               ? QStringLiteral("0--0/%1").arg(p.hit(j))
                               : QStringLiteral("%1--%2/%3").arg(p.start(j)).arg(p.end(j)).arg(p.hit(j)));
        }
        text = QStringLiteral("共查询到") + QString::number(p.hit(0)) + QStringLiteral("条记录，返回")
               + summary.join(QLatin1Char(';'));
    }
    m.view.setPageBox(text);
    m.view.setStatus(text);
    m.list.selectFirstRow();
}

void HostTreeClick::rightButtonUp(TreeNode* selected)
{
    if (!selected || m.tree.model().count() < 2 || selected->childCount() > 0)
        return;
    const int i = HostTree::connectionOf(selected);
    if (i < 0 || i >= m.table.count())
        return;
    const Connection& c = m.table.at(i);
    const QString server = m.table.serverOf(i);
    // The running timer is tested before the plain Ready and HasResult cases, which would
    // otherwise hide that a request is under way. States other than Closed, Ready and HasResult
    // leave the status line unchanged.
    if (c.state == ConnectionState::Closed) {
        m.view.setStatus(QStringLiteral("与服务器") + server + QStringLiteral("连接已断"));
    } else if ((c.state == ConnectionState::Ready || c.state == ConnectionState::HasResult)
               && m.ticks.running(i)) {
        m.view.setStatus(QStringLiteral("正在与服务器") + server + QStringLiteral("通信"));
    } else if (c.state == ConnectionState::Ready) {
        m.view.setStatus(server + QStringLiteral("的数据库") + selected->text() + QStringLiteral("初始化成功"));
    } else if (c.state == ConnectionState::HasResult) {
        const qint64 hits = c.pages.several() ? c.pages.hit(HostTree::siblingSlot(selected)) : c.pages.hit(1);
        m.view.setStatus(server + QStringLiteral("的数据库") + selected->text() + QStringLiteral("共查找到记录")
                         + QString::number(hits) + QStringLiteral("条"));
    }
}

} // namespace results
