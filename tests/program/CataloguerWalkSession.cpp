// The walks of a search window's connection going away: the session's own
// time-out after a batch left its timer running, and a server that stops
// while the user pages and comes back.

#include "CataloguerWalk.h"
#include "ServerSwitch.h"
#include "WalkViews.h"

#include "editor/Formbm.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "results/SearchSession.h"
#include "results/listing/ResultGrid.h"
#include "results/window/frmqueryresult.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace programwalk {

using editor::Formbm;
using results::frmqueryresult;

namespace {

// The session's time-out tick in these walks: five of them are its patience.
constexpr int kShortTick = 1000;

// Row 1 of the view is the first record row and column 0 its running number, so this tells the
// pages apart: "1" on the first page, "11" on the second. An empty grid gives an empty string,
// which equals neither, so a wait on it simply goes on.
QString firstNumber(frmqueryresult* window)
{
    return window->resultGrid().rowCount() > 0 ? window->grid().text(1, 0) : QString();
}

} // namespace

void CataloguerWalk::shortenTimeOut(frmqueryresult* window)
{
    // The time-out as an administrator would shorten it: five ticks of a second.
    window->session().setTickInterval(kShortTick);
}

// The dialog and the message are announced before the menu is used, because both come up while the
// command runs. Exactly one row must be marked, or the count in the message would not be 1.
void CataloguerWalk::printOneRow(frmqueryresult* window, const QString& name)
{
    markRow(window, 1);
    expectPdfPrintDialog(filePath(name));
    m_user.expectMessage(QStringLiteral("共打印1记录"), QMessageBox::Ok);
    menu(window, {QStringLiteral("连接"), QStringLiteral("打印")});
    m_user.expectedDialogsCame(QStringLiteral("打印"));
}

// Prints one row to start the timer, then leaves the connection alone until the status shows the
// time-out. The counter goes up before each print, so every wait writes its own file: after
// walk-idle-3.pdf comes walk-idle-4.pdf.
void CataloguerWalk::waitForIdleTimeOut(frmqueryresult* window, const QString& after)
{
    m_user.step(QStringLiteral("idle time-out after ") + after);
    // A batch leaves the connection's timer running: idle, it runs out.
    printOneRow(window, QStringLiteral("walk-idle-%1.pdf").arg(++m_idleCloses));
    m_user.require(m_user.waitFor(
                       [window] { return window->Textbox2->text().contains(QStringLiteral("连接超时")); }),
                   QStringLiteral("no time-out; the status says %1").arg(window->Textbox2->text()));
    // A timed-out window must still let the user search, so both commands are looked at only once
    // the status has shown the time-out.
    m_user.check(window->toolButton(QStringLiteral("query"))->isEnabled(),
                 QStringLiteral("建立查询 is disabled after the time-out"));
    m_user.check(window->toolButton(QStringLiteral("search"))->isEnabled(),
                 QStringLiteral("重新查询 is disabled after the time-out"));
}

// Lets the connection run out three times and uses a different command after each: the next batch,
// the repeated search, a new query. The window must show the first page of a result with more than
// ten records, since the next batch has to begin at 11.
void CataloguerWalk::timeOutThenGoOn(frmqueryresult* window)
{
    // Kept from the first page, to be compared with row 1 after the search is repeated.
    const QString title = window->grid().text(1, 1);
    waitForIdleTimeOut(window, QStringLiteral("a search"));

    m_user.step(QStringLiteral("取下一批数据 after the time-out"));
    menu(window, {QStringLiteral("查询"), QStringLiteral("取下一批数据")});
    m_user.check(m_user.waitFor([window] { return firstNumber(window) == QStringLiteral("11"); }),
                 QStringLiteral("the next page did not come: row 1 is %1, the status says %2")
                     .arg(firstNumber(window), window->Textbox2->text()));

    waitForIdleTimeOut(window, QStringLiteral("a page"));
    m_user.step(QStringLiteral("重新查询 after the time-out"));
    menu(window, {QStringLiteral("查询"), QStringLiteral("重新查询")});
    // The grid stood at 11 before this command, so a 1 shows that the list began anew. The title
    // shows that the same record leads it again.
    m_user.check(m_user.waitFor([window, title] {
        return firstNumber(window) == QStringLiteral("1") && window->grid().text(1, 1) == title;
    }),
                 QStringLiteral("重新查询 listed nothing: the status says %1").arg(window->Textbox2->text()));

    waitForIdleTimeOut(window, QStringLiteral("a new search"));
    m_user.step(QStringLiteral("建立查询 after the time-out"));
    searchFromQueryWindow(window);
    // Row 1 already read 1 before this query, so the grid could not prove that it ran; the state
    // of the connection is asked instead.
    m_user.check(window->session().connection(0).state == results::ConnectionState::HasResult,
                 QStringLiteral("the new query's connection holds no result: %1").arg(window->Textbox2->text()));
}

// Needs a listed result, as left by the new query at the end of timeOutThenGoOn, because it
// double-clicks row 1.
void CataloguerWalk::timeOutThenDownload(frmqueryresult* window)
{
    waitForIdleTimeOut(window, QStringLiteral("the new query"));
    m_user.step(QStringLiteral("download after the time-out"));
    // Taken before the double-click, so that a cataloguing window missing from this list is known
    // to be the one it opened.
    const QList<Formbm*> before = windowsOf<Formbm>();
    m_user.expectMessage(QStringLiteral("是否下载记录"), QMessageBox::Yes);
    clickGrid(*window->Grid1, window->grid(), 1, 1, true);
    m_user.expectedDialogsCame(QStringLiteral("the double-click"));
    // Either the record comes (reconnected) or the program says why at once.
    const qsizetype messages = m_user.messagesSeen().size();
    // The messages are counted after the download question has been dealt with, so only a later
    // one ends the wait: with 4 seen, the fifth does. A new window ends it as well, even one that
    // opened before the count.
    const bool answered = m_user.waitFor([&] {
        for (Formbm* w : windowsOf<Formbm>()) {
            if (!before.contains(w))
                return true;
        }
        return m_user.messagesSeen().size() > messages;
    });
    m_user.check(answered, QStringLiteral("neither a record nor a message: %1").arg(window->Textbox2->text()));
    m_user.check(m_user.waitFor([window] { return window->toolButton(QStringLiteral("query"))->isEnabled(); }),
                 QStringLiteral("建立查询 stays disabled"));
    m_user.check(window->toolButton(QStringLiteral("search"))->isEnabled(),
                 QStringLiteral("重新查询 stays disabled"));
}

// Follows one connection through a loss: page 2, the server cut, a page command that fails, the
// server back, then page 1 and page 2 again. The window must start on page 1, with its connection
// running through the given switch.
void CataloguerWalk::serverLostWhilePaging(frmqueryresult* window, ServerSwitch& server)
{
    m_user.step(QStringLiteral("page 2"));
    menu(window, {QStringLiteral("查询"), QStringLiteral("取下一批数据")});
    m_user.require(m_user.waitFor([window] { return firstNumber(window) == QStringLiteral("11"); }),
                   QStringLiteral("page 2 did not come: %1").arg(window->Textbox2->text()));
    // The size of page 2, to show later that a failed reconnect leaves the grid as it was.
    const int rows = window->resultGrid().rowCount();

    m_user.step(QStringLiteral("the server stops"));
    // Closes the listening port along with the open sockets, so the page command below finds
    // nothing to reconnect to.
    server.cut();
    m_user.check(
        m_user.waitFor([window] { return window->Textbox2->text().contains(QStringLiteral("连接已断开")); }),
        QStringLiteral("the lost connection is not shown: the status says %1").arg(window->Textbox2->text()));

    m_user.step(QStringLiteral("上一页 while the server is away"));
    menu(window, {QStringLiteral("查询"), QStringLiteral("上一页")});
    m_user.check(
        m_user.waitFor([window] { return window->Textbox2->text().contains(QStringLiteral("失败")); }),
        QStringLiteral("the failed reconnect is not shown: the status says %1").arg(window->Textbox2->text()));
    // Looked at without a wait, since the failure has been reported by now. The number and the row
    // count are both compared: a page cut short would still begin with 11.
    m_user.check(firstNumber(window) == QStringLiteral("11") && window->resultGrid().rowCount() == rows,
                 QStringLiteral("the page shown went: row 1 is %1, %2 rows")
                     .arg(firstNumber(window))
                     .arg(window->resultGrid().rowCount()));
    // Page 2 is the last one: 下一页 was off before, 上一页 stays on.
    m_user.check(window->session().commandEnabled(results::Command::PreviousBatch),
                 QStringLiteral("上一页 was disabled"));

    m_user.step(QStringLiteral("the server is back: 上一页"));
    // The switch listens on its old port again, so the window can reconnect without any change to
    // its settings.
    m_user.require(server.resume(), QStringLiteral("the server's port cannot be listened on again"));
    m_user.require(menu(window, {QStringLiteral("查询"), QStringLiteral("上一页")}),
                   QStringLiteral("上一页 cannot be chosen"));
    m_user.check(m_user.waitFor([window] { return firstNumber(window) == QStringLiteral("1"); }),
                 QStringLiteral("page 1 did not come back: row 1 is %1, the status says %2")
                     .arg(firstNumber(window), window->Textbox2->text()));

    m_user.step(QStringLiteral("下一页 goes on"));
    m_user.require(menu(window, {QStringLiteral("查询"), QStringLiteral("取下一批数据")}),
                   QStringLiteral("取下一批数据 cannot be chosen"));
    // Going from 1 to 11 again shows that the new connection serves further batches and not just
    // the one that restored it.
    m_user.check(m_user.waitFor([window] { return firstNumber(window) == QStringLiteral("11"); }),
                 QStringLiteral("page 2 did not come again: %1").arg(window->Textbox2->text()));
}

} // namespace programwalk
