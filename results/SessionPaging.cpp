// The page commands over the scope of the chosen tree node, the arriving
// records, the host-tree click, and the local view.

#include "results/SearchSession.h"

#include "platform/core/MessageSink.h"
#include "platform/gui/KeyedTreeModel.h"
#include "query/QueryEncoding.h"
#include "results/Bib1Diagnostics.h"
#include "results/ResultsTexts.h"
#include "results/ScanEntry.h"
#include "shell/SinkMessages.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "z39_50_control/Tarnic.h"

namespace results {

using platform::TreeNode;

void SearchSession::pageCommandState(bool noPrevious, bool noNext)
{
    m_commands.setPage(noPrevious, noNext);
}

// (connection, slot): slot 0 stands for all the connection's databases.
PageCommands::Scope SearchSession::scope(bool lost)
{
    // The root chosen here is kept in m_selected, so later commands work on the same node.
    if (!m_selected)
        m_selected = m_tree.root();
    QList<std::pair<int, int>> result;
    auto ready = [this, lost](int i) {
        if (i < 0 || i >= connCount())
            return false;
        const Connection& c = m_table.at(i);
        // With lost set the test turns round: it picks connections that are gone but had hits,
        // which are the ones worth opening again for a page. Otherwise only a connection holding a
        // result counts.
        return lost ? m_table.isLost(i) && c.pages.totalHits() > 0 : c.state == ConnectionState::HasResult;
    };
    switch (m_tree.kind(m_selected)) {
    case NodeKind::Root:
        for (int i = 0; i < connCount(); ++i) {
            if (ready(i))
                result.append({i, 0});
        }
        break;
    case NodeKind::Host: {
        // Children that share a connection must give it only once. Only neighbouring repeats are
        // dropped: children on connections 3, 3, 4 give {3, 0} and {4, 0}.
        int last = -1;
        for (int d = 0; d < m_selected->childCount(); ++d) {
            const int i = HostTree::connectionOf(m_selected->child(d));
            if (i != last && ready(i))
                result.append({i, 0});
            last = i;
        }
        break;
    }
    case NodeKind::Database: {
        const int i = HostTree::connectionOf(m_selected);
        // A chosen database is returned whatever the state of its connection, unless lost ones are
        // asked for; the root and host cases filter on the state both times.
        if (i >= 0 && i < connCount() && (!lost || ready(i))) {
            const ConnectionPages& pages = m_table.at(i).pages;
            // The database's own slot matters only when the connection holds several; with a
            // single database, slot 0 already covers it.
            result.append(
                {i, pages.several() ? listitemindex(m_tree.getconnectiondbs(i), m_selected->text()) : 0});
        }
        break;
    }
    case NodeKind::None: break;
    }
    return result;
}

// False means the local view is on: the caller then pages that view and must not go on to the
// connections.
bool SearchSession::pageStartCommand()
{
    m_progress.startCommand();
    return !m_localPages.on();
}

void SearchSession::mnuNextBatch()
{
    if (!pageStartCommand()) {
        m_localPages.next();
        return;
    }
    // True means the command ends here; if a connection is being reopened, the lambda runs this
    // method again later. During that replay reopenForPage() returns false, so the command goes
    // through and does not loop.
    if (reopenForPage([this] { mnuNextBatch(); }))
        return;
    // Kept in a local on purpose: scope() may set m_selected, and C++ does not fix the order in
    // which the arguments of one call are evaluated.
    const PageCommands::Scope targets = scope(); // chooses the root when no node is
    m_pageCommands.next(targets, m_selected);
}

void SearchSession::mnuupbatch()
{
    if (!pageStartCommand()) {
        m_localPages.previous();
        return;
    }
    if (reopenForPage([this] { mnuupbatch(); }))
        return;
    const PageCommands::Scope targets = scope(); // chooses the root when no node is
    m_pageCommands.previous(targets, m_selected);
}

void SearchSession::mnurefresh()
{
    if (!pageStartCommand()) {
        m_localPages.refresh();
        return;
    }
    if (reopenForPage([this] { mnurefresh(); }))
        return;
    m_pageCommands.refresh(scope());
}

void SearchSession::mnuJump(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // Blank input is dropped silently; letters, 0 and negative numbers get the message, since
    // records count from 1.
    if (!ok || n < 1) {
        if (!text.trimmed().isEmpty())
            shell::tell(m_services.messages, QStringLiteral("输入的序号不是数字"));
        return;
    }
    m_progress.startJump();
    if (m_localPages.on()) {
        if (!m_localPages.jumpTo(n))
            shell::tell(m_services.messages, QStringLiteral("没找到该记录"));
        return;
    }
    // Without a node and without a root, scope() would have nothing to work on.
    if (!m_selected && !m_tree.root()) {
        shell::tell(m_services.messages, QStringLiteral("系统不正常调用，终止当前查询"));
        return;
    }
    if (reopenForPage([this, text] { mnuJump(text); })) {
        // The jump begun above is not left standing while connections reopen; a replay comes
        // through mnuJump() with the same text and starts it again.
        m_progress.startCommand();
        return;
    }
    m_pageCommands.jump(scope(), n);
}

void SearchSession::sendPresent(int i, const PresentRequest& request)
{
    m_fetch.setForEditing(false); // a page's records are listed, never handed over
    if (m_table.presentPage(i, resultSetName(), request))
        m_ticks.restart(i);
    emit presentSent(i, request.start, request.count, request.ranges);
}

// Asks for what is still missing of a page. True tells onPresentResponse() that another answer is
// coming, so the page must not be finished yet.
bool SearchSession::continuePage(int i)
{
    const std::optional<PresentRequest> rest = m_table.continuePage(i, resultSetName());
    if (!rest)
        return false;
    m_ticks.restart(i);
    emit presentSent(i, rest->start, rest->count, rest->ranges);
    return true;
}

void SearchSession::pageScanList(int i, bool forward, const QList<ScanRow>& listed)
{
    QString text = m_query.scanPageText(listed, i, forward);
    if (isUnicodeConnection(m_table.at(i).charset))
        text = query::convertQueryCharset(text, QStringLiteral("unicode"), m_services.messages);
    // This is the place the start term shall have in the answer. Forward, 1 puts it first with
    // later terms after it; backward with a batch of 20, 20 puts it last with the earlier terms
    // before it.
    const int position = forward ? 1 : m_rows.batchSize();
    if (m_table.scan(i, m_tree.getconnectiondbs(i), text, m_rows.batchSize(), position))
        m_ticks.restart(i);
    emit scanSent(i, text, position);
}

// ---- arriving records ----

void SearchSession::onPresentAnswer(int i, const QString& referenceId, int returned, int status, int errorCode,
                                    const QString& errorMsg)
{
    // A hook that returns true has used up the answer, and neither the counts nor the grid see it.
    if (m_presentHook && m_presentHook(i, referenceId, returned, status, errorCode, errorMsg))
        return;
    onPresentResponse(i, returned, status);
}

void SearchSession::onPresentResponse(int i, int returned, int status)
{
    ConnectionPages& p = m_table.pages(i);
    // Taken before the status is checked, so a failed answer passes through here as well.
    const bool continuing = m_table.takePageAnswer(i);
    // Statuses 1 to 4 are partial results and are shown; only a failure (5) ends the page.
    if (status < 0 || status >= 5) {
        shell::tell(m_services.messages, QStringLiteral("服务器") + serverOf(i) + QStringLiteral("中断"));
        m_table.setState(i, ConnectionState::Closed);
        control(i).Close(QStringLiteral("aa"), 0);
        m_table.failPage(i);
        // The flag decides the path of the next answer, so a failed fetch must not leave it set.
        m_fetch.setForEditing(false);
        return;
    }
    // A record fetched for editing is no part of the page: this returns before the received count
    // and the grid rows change.
    if (m_fetch.forEditing()) {
        handOverForEditing(i, returned);
        return;
    }
    m_table.setState(i, ConnectionState::HasResult);
    // Raised before the lines below read it: with 20 received and 10 returned, answerArrived() and
    // the status text get 30.
    p.setReceived(p.received() + returned);
    // The records that complete a page follow on from the ones before them.
    const std::optional<qint64> jump = m_progress.jumpFor(continuing);
    if (!continuing)
        p.answerArrived(p.received(), jump);
    m_intake.take(i, returned, jump);
    // While part of the page is missing, the status text, the stop of the timer and the signal
    // wait for the next answer.
    if (continuePage(i))
        return;
    const qint64 n = p.received();
    m_progress.addStatus(serverOf(i) + (p.several() ? QStringLiteral("共返回") : QStringLiteral("返回"))
                         + QString::number(n) + QStringLiteral("条/") + QString::number(p.totalHits())
                         + QStringLiteral("条记录;"));
    if (!m_progress.jumpPending())
        m_view.setPageBox(m_progress.statusText());
    if (m_progress.jumpPending() && p.several())
        p.finishJump(m_progress.jumpTarget());
    finishPresent(i);
    emit recordsArrived(i, int(n));
}

void SearchSession::onSegmentArrive(int i, int returned, int errorCode, const QString& errorMsg)
{
    if (errorCode > 0) {
        shell::tell(m_services.messages, errorMsg);
        m_ticks.stop(i);
        return;
    }
    // The jump target goes along only with the first records of a page, not with those that
    // continue it. Commands and timer are left to the present answer that follows the segments.
    m_intake.take(i, returned,
                  m_progress.jumpPending() && !m_table.at(i).pageContinuing
                      ? std::optional<qint64>(m_progress.jumpTarget())
                      : std::nullopt);
    ConnectionPages& p = m_table.pages(i);
    p.setReceived(p.received() + returned);
}

// onPresentResponse() comes here when continuePage() has nothing left to ask, so the commands
// return only with the page complete.
void SearchSession::finishPresent(int i)
{
    m_ticks.stop(i);
    m_commands.setQuery(true);
    m_view.setStatus(m_progress.statusText());
    if (m_list.rowCount() > 0)
        m_list.selectFirstRow();
    m_table.pages(i).clearRequestFlags();
}

// ---- the host tree ----

void SearchSession::nodeClick(TreeNode* node)
{
    if (!m_commands.enabled(Command::Search) || m_localPages.on() || !node)
        return;
    m_pageCommands.freshGrid();
    // Set before the node is shown, because the page commands take their scope from it.
    m_selected = node;
    m_treeClick.show(node);
}

void SearchSession::rightButtonUp(TreeNode* selected)
{
    m_treeClick.rightButtonUp(selected);
}

// ---- the local-store view ----

void SearchSession::showLocalView(QList<LocalKey> keys)
{
    // The size is read anew first, since show() is given it as the page length.
    m_rows.readBatchSize(m_services.settings);
    m_localPages.show(std::move(keys), m_rows.batchSize());
}

} // namespace results
