/*
 * Drives the cataloguing program through its menus, grids and dialogs as a user would, and checks
 * what the windows, files and local store hold after each step. Every walk first adds a host,
 * connects to it and searches, because the later steps need listed rows; m_setup.walk then selects
 * the rest. A dialog or message is announced to m_user before the action that opens it, and
 * expectedDialogsCame is called afterwards. A failed check lets the walk go on, while a failed
 * require ends it through WalkAborted. In both cases run() goes on to leave the program through
 * its menu.
 */
#include "CataloguerWalk.h"
#include "ServerSwitch.h"
#include "WalkViews.h"

#include "authority/forms/Formgf.h"
#include "config/frmDbhost.h"
#include "config/frmconnect.h"
#include "editor/EditorContext.h"
#include "editor/EditorState.h"
#include "editor/Formbm.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "platform/gui/TreeNode.h"
#include "query/TermLineEdit.h"
#include "query/frmQuery.h"
#include "record/Iso2709Reader.h"
#include "results/SearchSession.h"
#include "results/listing/ResultGrid.h"
#include "results/window/frmqueryresult.h"
#include "shell/LocalStore.h"
#include "shell/MDIMainForm.h"
#include "shell/ShellState.h"
#include "shell/frmLogin.h"
#include "submit/forms/frmuploadstatus.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace programwalk {

using editor::Formbm;
using results::frmqueryresult;

namespace {

// Typed into both password fields in logInLocally, so the two entries agree.
const QString kNewPassword = QStringLiteral("walk-pass-1");

} // namespace

// m_hostPort is read from the member m_setup, not from the parameter, which has been moved from by
// then. This needs m_setup to be declared before m_hostPort in the class. The lost-connection walk
// replaces the port later.
CataloguerWalk::CataloguerWalk(shell::MDIMainForm* main, WalkSetup setup, QString screenshots,
                               QString docsPictures)
    : m_main(main),
      m_setup(std::move(setup)),
      m_docsPictures(std::move(docsPictures)),
      m_user(std::move(screenshots)),
      m_hostName(QStringLiteral("walkzebra")),
      m_hostPort(m_setup.port)
{
}

// ---- what the steps share ----

QList<QMdiSubWindow*> CataloguerWalk::children() const
{
    return m_main->mdiArea()->subWindowList();
}

// Lists the document windows whose content is of the given type. Steps that open a window take
// this list before and after the action, and the entry that is new is the window they opened.
template <typename Window>
QList<Window*> CataloguerWalk::windowsOf() const
{
    QList<Window*> found;
    for (QMdiSubWindow* sub : children()) {
        if (auto* w = qobject_cast<Window*>(sub->widget()))
            found.append(w);
    }
    return found;
}

frmqueryresult* CataloguerWalk::firstSearchWindow() const
{
    // Slot 1: its caption changes with each search.
    const auto& table = shell::shellState().windows.resultWindows.windows;
    // qobject_cast passes a null pointer through, so a slot without a window gives nullptr just as
    // a table that is too short does.
    return table.size() > 1 ? qobject_cast<frmqueryresult*>(table[1].data()) : nullptr;
}

QList<QMenuBar*> CataloguerWalk::mainBar() const
{
    // What the user sees: the main window's bar, which holds the active
    // child's menus while a child is active (the child's own bar is hidden).
    return {m_main->menuBar()};
}

// Passing nullptr leaves the active window as it is, which exitThroughMenu relies on. The result
// says whether the entry could be chosen.
bool CataloguerWalk::menu(QWidget* window, const QStringList& path)
{
    // A window's menus are there once it is the active one.
    if (window)
        activate(window);
    return m_user.chooseMenu(mainBar(), path);
}

QString CataloguerWalk::windowMenuCaption() const
{
    // The active child's window menu carries the window list; without a
    // child the main window's own 窗体 does.
    for (const char* caption : {"窗口", "窗体"}) {
        // Looked up anew on each call, because the bar changes with the active child.
        if (UserActions::findMenuItem(mainBar(), {QString::fromUtf8(caption)}))
            return QString::fromUtf8(caption);
    }
    return QStringLiteral("窗体");
}

// The entry is found by the window's title, read at the moment of the choice because a search
// window's caption changes with each search. Nothing is clicked when the window is already active.
void CataloguerWalk::activate(QWidget* window)
{
    // The window list of the menu bar, as a user switches windows.
    auto isActive = [this, window] {
        // The active child can be null while windows change, so it is tested before its widget is
        // read. waitFor calls this again and again until it holds.
        return m_main->mdiArea()->activeSubWindow() && m_main->mdiArea()->activeSubWindow()->widget() == window;
    };
    if (isActive())
        return;
    m_user.chooseMenu(mainBar(), {windowMenuCaption(), window->windowTitle()});
    m_user.check(m_user.waitFor(isActive),
                 QStringLiteral("%1 did not become the active window").arg(window->windowTitle()));
}

void CataloguerWalk::markRow(frmqueryresult* window, int row)
{
    platform::GridModel& grid = window->grid();
    // The mark column is the last one, wherever that falls: with 8 columns it is column 7.
    const int mark = grid.cols() - 1;
    clickGrid(*window->Grid1, grid, row, mark);
    m_user.check(grid.text(row, mark) == QStringLiteral("*"),
                 QStringLiteral("a click in the mark column did not mark row %1").arg(row));
}

// Marks rows 1 to count and returns their titles from column 1 in the same order, so that the
// caller can compare them with what was printed or exported. Rows count from 1.
QStringList CataloguerWalk::markRows(frmqueryresult* window, int count)
{
    QStringList titles;
    for (int row = 1; row <= count; ++row) {
        markRow(window, row);
        titles.append(window->grid().text(row, 1));
    }
    return titles;
}

// The title proper stands in field 200 in CNMARC and in field 245 in MARC 21.
QString CataloguerWalk::titleField() const
{
    return m_setup.kind() == RecordKind::Cnmarc ? QStringLiteral("200") : QStringLiteral("245");
}

// An editor without a record gives an empty string, so a check on the text fails with a message
// instead of following a null pointer.
QString CataloguerWalk::recordText(Formbm* editor, const QString& tag) const
{
    const ColfieldPtr& record = editor->state().editrecord;
    return record ? fieldsText(*record, tag) : QString();
}

QString CataloguerWalk::filePath(const QString& name) const
{
    return QDir(m_setup.files).filePath(name);
}

// ---- the walk ----

void CataloguerWalk::run()
{
    // The server of the lost-connection walk stops and comes back.
    ServerSwitch server(quint16(m_setup.port));
    // The server switch is created outside the try, so it also lasts through the exit below,
    // whichever step failed.
    try {
        startedProgram();
        // This must come before addHostThroughDbhost, which types m_hostPort into the host dialog.
        // Set later, the new port would not reach the host entry.
        if (m_setup.walk == QLatin1String("lost")) {
            m_user.require(server.start(), QStringLiteral("no port for the server's stand-in"));
            m_hostPort = server.port();
        }
        addHostThroughDbhost();
        frmqueryresult* first = firstSearchWindow();
        m_user.require(first != nullptr, QStringLiteral("no search window 查找窗体1"));
        // Done before chooseHost, so the session that comes up there follows the change.
        if (m_setup.walk == QLatin1String("timeout"))
            shortenTimeOut(first);
        chooseHost(first);
        searchFromQueryWindow(first);
        if (m_setup.walk == QLatin1String("timeout")) {
            timeOutThenGoOn(first);
            timeOutThenDownload(first);
        } else if (m_setup.walk == QLatin1String("lost")) {
            serverLostWhilePaging(first, server);
        } else if (m_setup.walk == QLatin1String("print")) {
            // Printing from the list comes first, while the search window is still active and no
            // cataloguing window is open.
            printToPdf(first);
            Formbm* editor = openRow(first, 1, QStringLiteral("是否下载记录"));
            m_user.require(editor != nullptr, QStringLiteral("no cataloguing window opened"));
            printFromEditor(editor);
        } else if (m_setup.walk == QLatin1String("exitcancel")) {
            cancelledExit(first);
        } else if (m_setup.walk == QLatin1String("export")) {
            exportMarkedRows(first);
        } else if (m_setup.walk == QLatin1String("submit")) {
            Formbm* editor = openRow(first, 1, QStringLiteral("是否下载记录"));
            m_user.require(editor != nullptr, QStringLiteral("no cataloguing window opened"));
            // The upload target and the local login are set up before submitToZebra, and the title
            // is typed before it too, so the submitted record carries the change.
            configureUploadToZebra();
            typeIntoTitle(editor);
            logInLocally(first);
            submitToZebra(editor);
            findSubmittedRecord(first);
            submitUnknownNumberIsRefused(editor);
        } else if (m_setup.walk == QLatin1String("authorityrow")) {
            Formbm* editor = openRow(first, 1, QStringLiteral("是否下载记录"));
            m_user.require(editor != nullptr, QStringLiteral("no cataloguing window opened"));
            configureListingAuthorityHost();
            // The look-up runs first, and the window it returns is handed straight to
            // openAuthorityRow.
            openAuthorityRow(lookUpAuthority(editor, false));
            // exitThroughMenu works on the menus of the active window, so the first search window
            // is put in front again.
            activate(first);
        } else if (m_setup.walk == QLatin1String("authoritycancel")) {
            Formbm* editor = openRow(first, 1, QStringLiteral("是否下载记录"));
            m_user.require(editor != nullptr, QStringLiteral("no cataloguing window opened"));
            configureAuthorityHost();
            newLookUpThenCancel(lookUpAuthority(editor), editor);
            activate(first);
        } else if (m_setup.walk == QLatin1String("authority")) {
            Formbm* editor = openRow(first, 1, QStringLiteral("是否下载记录"));
            m_user.require(editor != nullptr, QStringLiteral("no cataloguing window opened"));
            configureAuthorityHost();
            frmqueryresult* finder = lookUpAuthority(editor);
            authority::Formgf* window = newAuthorityRecord(finder);
            editAuthorityRecord(window);
            saveAuthorityRecord(window);
            closeAuthorityWindow(window);
            // The program is left from the first search window.
            activate(first);
        } else {
            // Any other value of walk ends up here. pageAndShow returns to the first page, so row
            // 1 opened next is the first record again.
            pageAndShow(first);
            Formbm* editor = openRow(first, 1, QStringLiteral("是否下载记录"));
            m_user.require(editor != nullptr, QStringLiteral("no cataloguing window opened"));
            if (m_setup.kind() == RecordKind::Marc21)
                m_user.keepScreenshot(m_docsPictures, QStringLiteral("program-two-children.png"));
            typeIntoTitle(editor);
            addAndDeleteField(editor);
            saveAndReadBack(editor);
            runDataCheck(editor);
            // The local login comes before the steps that use the local store.
            // saveMarkedRowToLocalStore must then run before saveEditorToLocalStore, because it
            // expects exactly one row in the store.
            logInLocally(first);
            saveMarkedRowToLocalStore(first);
            openFromLocalView();
            saveEditorToLocalStore(editor);
        }
    } catch (const WalkAborted&) {
        // Logged where it failed; the program is still left through its menu.
    }
    // Placed after the catch, so an aborted walk also leaves the program by its menu.
    exitThroughMenu();
}

void CataloguerWalk::startedProgram()
{
    m_user.step(QStringLiteral("program started"));
    // Nothing later can work without a main window, hence require; the caption and the active
    // state are only checked.
    m_user.require(m_user.waitFor([this] { return m_main->isVisible(); }), QStringLiteral("no main window"));
    // The program's window is the one the keyboard types into.
    m_main->activateWindow();
    m_user.check(m_user.waitFor([this] { return m_main->isActiveWindow(); }),
                 QStringLiteral("the main window is not active"));
    m_user.check(m_main->windowTitle().startsWith(QStringLiteral("Quillon V")),
                 QStringLiteral("main window caption %1").arg(m_main->windowTitle()));
    // The program opens this search window itself during start-up, possibly after the main window
    // shows, so it is waited for.
    m_user.require(m_user.waitFor([this] { return firstSearchWindow() != nullptr; }),
                   QStringLiteral("查找窗体1 is not in the multiple-document area"));
    m_user.check(shell::shellState().localDb && shell::shellState().localDb->isOpen(),
                 QStringLiteral("the local store is not open after start-up"));
}

// Fills in the host page of the database dialog and adds the host under m_hostName, the name by
// which chooseHost later finds it.
void CataloguerWalk::addHostThroughDbhost()
{
    m_user.step(QStringLiteral("add a host through 主机数据库"));
    const bool gbk = m_setup.kind() == RecordKind::Cnmarc;
    bool added = false;
    // The handler keeps references to the local variables here, so the dialog has to be dealt with
    // before this method returns. expectedDialogsCame is called before added is read.
    m_user.expectDialog(
        UserActions::ofClass("config::frmDbhost"),
        [&](QWidget* w) {
            auto* d = static_cast<config::frmDbhost*>(w);
            QTabBar* tabs = d->SSTab1->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                              tabs->tabRect(config::frmDbhost::HostTab).center());
            m_user.check(d->SSTab1->currentIndex() == config::frmDbhost::HostTab,
                         QStringLiteral("host page not shown"));
            QLineEdit* name = d->cbohostname->lineEdit();
            // Selecting everything first makes the typed name replace whatever the box already
            // offers; the port and database boxes get the same treatment.
            name->selectAll();
            m_user.typeText(name, m_hostName);
            m_user.typeText(d->txtdescription, QStringLiteral("测试用 Zebra"));
            m_user.typeText(d->txturl, QStringLiteral("127.0.0.1"));
            d->txtport->selectAll();
            m_user.typeText(d->txtport, QString::number(m_hostPort));
            // The host's encoding follows the record kind: GBK for CNMARC, UTF-8 otherwise.
            // findText gives -1 when the entry is missing.
            const int language = d->cbolanguage->findText(gbk ? QStringLiteral("GBK")
                                                              : QStringLiteral("unicode(UTF-8)"));
            m_user.check(language >= 0, QStringLiteral("no such host encoding"));
            d->cbolanguage->setCurrentIndex(language);
            d->cbodb->lineEdit()->selectAll();
            m_user.typeText(d->cbodb->lineEdit(), m_setup.database);
            // A click toggles the box, so it is clicked only while it is not ticked.
            if (!d->Checkuser->isChecked())
                m_user.click(d->Checkuser);
            d->Option3[1]->click();
            m_user.click(d->cmdhostadd);
            // Read after the add button and before OK, while the dialog and its list of hosts are
            // still there.
            added = d->cbohostname->findText(m_hostName) >= 0;
            m_user.keepScreenshot(m_docsPictures, QStringLiteral("program-frmDbhost.png"), d);
            m_user.click(d->cmdOK);
        },
        QStringLiteral("主机和数据库配置"));
    frmqueryresult* first = firstSearchWindow();
    m_user.require(first != nullptr, QStringLiteral("no search window"));
    menu(first, {QStringLiteral("选项"), QStringLiteral("主机数据库")});
    m_user.expectedDialogsCame(QStringLiteral("主机数据库"));
    // The search window has no MARC settings of its own: the main window's stay in reach.
    m_user.check(UserActions::findMenuItem(mainBar(), {QStringLiteral("选项"), QStringLiteral("marc设置")})
                     != nullptr,
                 QStringLiteral("选项→marc设置 is not in the search window's menus"));
    // Checked last, so that the menu check above still reports even when the host is missing.
    m_user.require(added, QStringLiteral("the host was not added"));
}

// Leaves exactly one host ticked, the one added by addHostThroughDbhost, and then waits for the
// session to come up.
void CataloguerWalk::chooseHost(frmqueryresult* window)
{
    m_user.step(QStringLiteral("choose the host"));
    m_user.expectDialog(
        UserActions::ofClass("config::frmconnect"),
        [&](QWidget* w) {
            auto* d = static_cast<config::frmconnect*>(w);
            platform::KeyedTreeModel& tree = *d->trehost1->tree();
            // Only the test's own host: every other tick is cleared.
            QList<platform::TreeNode*> hosts;
            // The hosts are the second level of the tree; the top-level nodes only group them and
            // are not touched. They are collected first and ticked or cleared in a second loop.
            for (int i = 0; i < tree.topLevelCount(); ++i) {
                platform::TreeNode* top = tree.topLevelNode(i);
                for (int j = 0; j < top->childCount(); ++j)
                    hosts.append(top->child(j));
            }
            bool found = false;
            for (platform::TreeNode* host : hosts) {
                const bool ours = host->text() == m_hostName;
                found = found || ours;
                // A host is left alone when its tick is already right. Ours unticked gets one
                // toggle, another host ticked gets one toggle, and the two other cases get none.
                if (host->checked() == ours)
                    continue;
                // The click makes the host the current cell, because the space key acts on the
                // current one.
                const QModelIndex index = tree.modelIndex(host);
                m_user.clickCell(d->trehost1, index);
                m_user.pressKey(d->trehost1, Qt::Key_Space);
                m_user.check(host->checked() == ours,
                             QStringLiteral("the tick of %1 did not change").arg(host->text()));
            }
            m_user.check(found, QStringLiteral("the new host is not in the chooser"));
            m_user.click(d->cmdOK);
        },
        QStringLiteral("连接窗体"));
    menu(window, {QStringLiteral("连接"), QStringLiteral("选择主机和数据库")});
    m_user.expectedDialogsCame(QStringLiteral("选择主机和数据库"));
    // The session comes up some time after the dialog closes, and searching needs it. On failure
    // the text of Textbox2 is reported with it.
    m_user.require(m_user.waitFor([window] { return window->session().sessionReady(); }),
                   QStringLiteral("the session did not come up: %1").arg(window->Textbox2->text()));
}

// Runs the first search of every walk. The term is typed over any earlier one, and Return starts
// the search without a button.
void CataloguerWalk::searchFromQueryWindow(frmqueryresult* window)
{
    m_user.step(QStringLiteral("search from the query window"));
    m_user.expectDialog(
        UserActions::ofClass("query::frmQuery"),
        [&](QWidget* w) {
            auto* q = static_cast<query::frmQuery*>(w);
            QLineEdit* term = q->cbosample1[0];
            term->setFocus();
            term->selectAll();
            m_user.typeText(term, QStringLiteral("quillon"));
            m_user.pressKey(term, Qt::Key_Return);
        },
        QStringLiteral("查询窗体"));
    menu(window, {QStringLiteral("查询"), QStringLiteral("新建查询")});
    m_user.expectedDialogsCame(QStringLiteral("新建查询"));
    m_user.require(m_user.waitFor([window] { return window->resultGrid().rowCount() > 0; }),
                   QStringLiteral("no rows listed: %1").arg(window->Textbox2->text()));
    const QString first = window->grid().text(1, 1);
    // section(' ', 1) drops everything up to the first blank: "A b c" becomes "b c". Row 1 only
    // has to contain that remainder.
    m_user.check(first.contains(titleStem(m_setup.kind()).section(QLatin1Char(' '), 1)),
                 QStringLiteral("row 1 shows “%1”").arg(first));
}

// Goes one page forward and back again, then shows row 2 in the record box. The page is recognised
// by the number in column 0 of its first row.
void CataloguerWalk::pageAndShow(frmqueryresult* window)
{
    m_user.step(QStringLiteral("page"));
    const QString firstNumber = window->grid().text(1, 0);
    menu(window, {QStringLiteral("查询"), QStringLiteral("取下一批数据")});
    m_user.check(m_user.waitFor([window, firstNumber] {
        // Both conditions are needed: an emptied grid would also differ from the first number, so
        // rows must be there as well.
        return window->resultGrid().rowCount() > 0 && window->grid().text(1, 0) != firstNumber;
    }),
                 QStringLiteral("the next page did not come: %1").arg(window->Textbox2->text()));
    menu(window, {QStringLiteral("查询"), QStringLiteral("上一页")});
    m_user.check(m_user.waitFor([window, firstNumber] {
        return window->resultGrid().rowCount() > 0 && window->grid().text(1, 0) == firstNumber;
    }),
                 QStringLiteral("the first page did not come back: %1").arg(window->Textbox2->text()));

    m_user.step(QStringLiteral("show a record"));
    clickGrid(*window->Grid1, window->grid(), 2, 1);
    const QString title = window->grid().text(2, 1);
    // The box is searched line by line until the title turns up. The first 12 characters are
    // enough, so a difference further on in a long title does not matter.
    m_user.check(m_user.waitFor([window, title] {
        for (int i = 0; i < window->ListBox1->topLevelItemCount(); ++i) {
            if (window->ListBox1->topLevelItem(i)->text(1).contains(title.left(12)))
                return true;
        }
        return false;
    }),
                 QStringLiteral("the record box does not show row 2 (“%1”)").arg(title));
}

// Double-clicks a row, answers the question with Yes and returns the cataloguing window that
// opened, or nullptr when none did. The question differs by source: search results ask about
// downloading, the local view about editing.
Formbm* CataloguerWalk::openRow(frmqueryresult* window, int row, const QString& question)
{
    m_user.step(QStringLiteral("open a row in the cataloguing window"));
    // Taken before the click, because cataloguing windows may already be open. These pointers are
    // only compared, never followed.
    const QList<Formbm*> before = windowsOf<Formbm>();
    m_user.expectMessage(question, QMessageBox::Yes);
    clickGrid(*window->Grid1, window->grid(), row, 1, true);
    m_user.expectedDialogsCame(QStringLiteral("double-click on row %1").arg(row));
    Formbm* opened = nullptr;
    m_user.waitFor([&] {
        for (Formbm* w : windowsOf<Formbm>()) {
            if (!before.contains(w))
                opened = w;
        }
        return opened != nullptr;
    });
    // This uses check, not require, so the caller decides what a missing window means. The message
    // adds the status text and whether a new search is possible, which helps to tell a refused
    // click from a busy session.
    if (!m_user.check(opened != nullptr, QStringLiteral("no cataloguing window opened: %1 (重新查询 %2)")
                                             .arg(window->Textbox2->text())
                                             .arg(window->session().commandEnabled(results::Command::Search)
                                                      ? QStringLiteral("enabled")
                                                      : QStringLiteral("disabled"))))
        return nullptr;
    // A visible window may still be waiting for its record, and the checks below read it.
    m_user.require(m_user.waitFor([opened] { return opened->isVisible() && opened->state().editrecord; }),
                   QStringLiteral("the cataloguing window shows no record"));
    checkInFront(opened);
    m_user.check(recordText(opened, titleField()).contains(titleStem(m_setup.kind()).section(QLatin1Char(' '), 1)),
                 QStringLiteral("the cataloguing window holds %1").arg(recordText(opened, titleField())));
    return opened;
}

// Opens the title's subfield row if it is hidden, types over its content cell and commits with
// Return. Then the record and the grid must both hold the typed title.
void CataloguerWalk::typeIntoTitle(Formbm* editor)
{
    m_user.step(QStringLiteral("type into the title by keys"));
    int row = rowOf(*editor, titleField(), QStringLiteral("|a"));
    // rowOf gives a negative number when there is no such row; a hidden row has a number but
    // cannot be clicked.
    if (row < 0 || editor->grid().isRowHidden(row)) {
        // Subfield rows show after a double-click on their field.
        const int field = rowOf(*editor, titleField());
        m_user.require(field > 0, QStringLiteral("no %1 row in the grid").arg(titleField()));
        clickGrid(editor->gridView(), editor->grid(), field, editor::ColCaption, true);
        // Looked up again, because the double-click changes which rows are there or shown.
        row = rowOf(*editor, titleField(), QStringLiteral("|a"));
    }
    m_user.require(row > 0 && !editor->grid().isRowHidden(row),
                   QStringLiteral("no %1 |a row shown").arg(titleField()));
    clickGrid(editor->gridView(), editor->grid(), row, editor::ColContent);
    m_user.check(editor->gridView().row() == row && editor->gridView().col() == editor::ColContent,
                 QStringLiteral("the click did not reach the title's content cell"));
    // A printable key on an editable cell opens its editor with that key.
    // The click on the cell makes its window the active one, as a window manager does.
    m_user.bringToFront(&editor->gridView());
    m_user.typeKeys(&editor->gridView(), kTypedTitle);
    if (m_setup.kind() == RecordKind::Marc21)
        m_user.keepScreenshot(m_docsPictures, QStringLiteral("program-editor-marc21.png"), m_main);
    // Typing has opened an editor inside the cell, and that editor now has the focus. Return must
    // go to it to commit the text; the grid is used only when nothing has the focus.
    QWidget* typing = QApplication::focusWidget();
    QTest::keyClick(typing ? typing : &editor->gridView(), Qt::Key_Return);
    const QString text = recordText(editor, titleField());
    m_user.check(text.contains(QStringLiteral("|a") + kTypedTitle) || text.contains(kTypedTitle),
                 QStringLiteral("the typed title is not in the record: %1").arg(text));
    // The record and the grid are separate copies of the text, so each is checked by itself.
    m_user.check(editor->grid().text(row, editor::ColContent).contains(kTypedTitle),
                 QStringLiteral("the grid shows %1").arg(editor->grid().text(row, editor::ColContent)));
}

void CataloguerWalk::addAndDeleteField(Formbm* editor)
{
    m_user.step(QStringLiteral("增加字段 then delete it"));
    // Rows, fields and title are noted first: adding and then deleting a field must bring all
    // three back. The record must exist here, which openRow has made sure of.
    const int rows = editor->grid().rows();
    const int fields = int(editor->state().editrecord->fields().size());
    const QString title = recordText(editor, titleField());
    // The new field goes after the field the cursor is on.
    const QString after = m_setup.kind() == RecordKind::Cnmarc ? QStringLiteral("210") : QStringLiteral("260");
    const int place = rowOf(*editor, after);
    m_user.require(place > 0, QStringLiteral("no %1 row").arg(after));
    clickGrid(editor->gridView(), editor->grid(), place, editor::ColTag);
    // The tool button is preferred, and the menu path is used only when the window has no such
    // button.
    QToolButton* add = toolButtonFor(editor, QStringLiteral("增加字段"));
    if (add)
        m_user.click(add);
    else
        menu(editor, {QStringLiteral("编辑"), QStringLiteral("插入"), QStringLiteral("字段")});
    m_user.check(m_user.waitFor([editor, rows] { return editor->grid().rows() > rows; }),
                 QStringLiteral("增加字段 added no row"));
    // The delete acts on the cursor's field, so nothing may be clicked between the add and this
    // line: the new field has to be the one that goes.
    menu(editor, {QStringLiteral("编辑"), QStringLiteral("删除")});
    m_user.expectedDialogsCame(QStringLiteral("删除"));
    m_user.check(m_user.waitFor([editor, rows] { return editor->grid().rows() == rows; }),
                 QStringLiteral("the grid has %1 rows after the delete, %2 before the add")
                     .arg(editor->grid().rows())
                     .arg(rows));
    // Counted in the record as well as in the grid, since the grid's rows alone do not prove that
    // the record followed.
    m_user.check(int(editor->state().editrecord->fields().size()) == fields,
                 QStringLiteral("the record has %1 fields, %2 before")
                     .arg(editor->state().editrecord->fields().size())
                     .arg(fields));
    m_user.check(recordText(editor, titleField()) == title,
                 QStringLiteral("the title changed: %1").arg(recordText(editor, titleField())));
}

// Saves the editor's record in ISO 2709 form, reads the file again and compares it with the
// window. The title must agree exactly and the number of fields must be the same.
void CataloguerWalk::saveAndReadBack(Formbm* editor)
{
    m_user.step(QStringLiteral("save to a file and read it back"));
    const bool cn = m_setup.kind() == RecordKind::Cnmarc;
    // The last letter of the type says the encoding: f UTF-8, l GBK.
    const QString path = filePath(cn ? QStringLiteral("walk-record.csl") : QStringLiteral("walk-record.usf"));
    // The message appears only after the file dialog, but both come from the one menu choice
    // below, so both are announced before it.
    m_user.expectMessage(QStringLiteral("保存到") + path, QMessageBox::Ok);
    m_user.expectDialog(
        UserActions::ofClass("QFileDialog"),
        [&](QWidget* w) {
            if (m_setup.kind() == RecordKind::Marc21)
                m_user.keepScreenshot(m_docsPictures, QStringLiteral("program-file-dialog.png"));
            m_user.answerFileDialog(w, path);
        },
        QStringLiteral("the save dialog"));
    menu(editor, {QStringLiteral("文件"), QStringLiteral("保存记录"), QStringLiteral("2709格式")});
    m_user.expectedDialogsCame(QStringLiteral("保存记录"));
    m_user.waitFor([this] { return !QApplication::activeModalWidget(); });
    m_user.require(QFile::exists(path), QStringLiteral("no file %1").arg(path));
    // The encoding has to fit the file type chosen above: .csl is read as GBK and .usf as UTF-8.
    // With the wrong one the Chinese text would not compare equal.
    const QList<ColfieldPtr> records = readRecordFile(path, cn ? QStringLiteral("GBK") : QStringLiteral("utf-8"),
                                                      cn ? QStringLiteral("cnmarc") : QStringLiteral("usmarc"));
    m_user.require(records.size() == 1, QStringLiteral("the file holds %1 records").arg(records.size()));
    const QString saved = fieldsText(*records.first(), titleField());
    m_user.check(saved.contains(kTypedTitle), QStringLiteral("the file's title is %1").arg(saved));
    // Comparing the whole field, not just the typed part, also catches characters lost in the
    // file's encoding.
    m_user.check(saved == recordText(editor, titleField()),
                 QStringLiteral("the file says %1, the window %2").arg(saved, recordText(editor, titleField())));
    m_user.check(records.first()->fields().size() == editor->state().editrecord->fields().size(),
                 QStringLiteral("the file has %1 fields, the window %2")
                     .arg(records.first()->fields().size())
                     .arg(editor->state().editrecord->fields().size()));
}

void CataloguerWalk::runDataCheck(Formbm* editor)
{
    m_user.step(QStringLiteral("数据检测"));
    menu(editor, {QStringLiteral("编辑"), QStringLiteral("数据检测")});
    m_user.check(m_user.waitFor([editor] {
        // The wait also ends when no modal window is left, so a check that finishes without
        // showing its panel does not use up the whole waiting time. The check that follows then
        // reports the missing panel.
        return (editor->checkPanel() && editor->checkPanel()->isVisible()) || !QApplication::activeModalWidget();
    }),
                 QStringLiteral("the data check did not finish"));
    m_user.check(editor->checkPanel() && editor->checkPanel()->isVisible() && editor->checkList()->count() > 0,
                 QStringLiteral("the data check shows no result list"));
}

// Logs in as the shipped administrator. The initial password is refused with a request for a new
// one, which is typed twice in the same dialog.
void CataloguerWalk::logInLocally(frmqueryresult* window)
{
    m_user.step(QStringLiteral("登录客户端临时库"));
    activate(window);
    // The shipped administrator's initial password must be replaced at the first login.
    m_user.expectDialog(
        UserActions::ofClass("shell::frmLogin"),
        [&](QWidget* w) {
            auto* d = static_cast<shell::frmLogin*>(w);
            m_user.check(d->txtusername->text() == QStringLiteral("admin"),
                         QStringLiteral("the login offers %1").arg(d->txtusername->text()));
            // Announced from inside the handler, because this message comes up while the login
            // dialog is still open. It must stand before the Return that triggers it.
            m_user.expectMessage(QStringLiteral("请设置新口令"), QMessageBox::Ok);
            m_user.typeText(d->txtPassword, QStringLiteral("1"));
            m_user.pressKey(d->txtPassword, Qt::Key_Return);
            m_user.expectedDialogsCame(QStringLiteral("the initial password"));
            // If the dialog has closed after the first password, there are no fields left to type
            // into; the require on loginuserid then decides.
            if (!d->isVisible())
                return;
            m_user.typeText(d->txtPassword, kNewPassword);
            m_user.typeText(d->txtPassword2, kNewPassword);
            m_user.pressKey(d->txtPassword2, Qt::Key_Return);
        },
        QStringLiteral("登录客户端临时库"));
    menu(window, {QStringLiteral("连接"), QStringLiteral("登录客户端临时库")});
    m_user.expectedDialogsCame(QStringLiteral("登录客户端临时库"));
    m_user.waitFor([] { return !QApplication::activeModalWidget(); });
    // A user id of 0 means that nobody is logged in.
    m_user.require(shell::shellState().login.loginuserid != 0, QStringLiteral("nobody is logged in"));
}

// Marks row 1 and saves it. The store must be empty beforehand, because both the message and the
// count afterwards expect exactly one record.
void CataloguerWalk::saveMarkedRowToLocalStore(frmqueryresult* window)
{
    m_user.step(QStringLiteral("保存到临时库 from the first search window"));
    activate(window);
    markRow(window, 1);
    m_user.expectMessage(QStringLiteral("临时库共存入1记录"), QMessageBox::Ok);
    menu(window, {QStringLiteral("文件"), QStringLiteral("保存到临时库")});
    m_user.expectedDialogsCame(QStringLiteral("保存到临时库"));
    shell::MarcSelection everything;
    everything.everything = true;
    m_user.check(shell::shellState().localDb && shell::shellState().localDb->records().count(everything) == 1,
                 QStringLiteral("the local store does not hold the row"));
}

// Opens the local store's records in a second window of the same type as the search window, finds
// the saved record there and opens it for editing.
void CataloguerWalk::openFromLocalView()
{
    m_user.step(QStringLiteral("find it in the local view"));
    // The first search window is of the same type, so only this list tells the new local view from
    // it.
    const QList<frmqueryresult*> before = windowsOf<frmqueryresult>();
    frmqueryresult* first = firstSearchWindow();
    menu(first, {QStringLiteral("文件"), QStringLiteral("查看临时库记录")});
    frmqueryresult* local = nullptr;
    m_user.waitFor([&] {
        for (frmqueryresult* w : windowsOf<frmqueryresult>()) {
            if (!before.contains(w))
                local = w;
        }
        // Waits for the rows too, since the window can exist before its list is filled.
        return local && local->resultGrid().rowCount() > 0;
    });
    m_user.require(local != nullptr, QStringLiteral("no local view opened"));
    bool listed = false;
    // Every cell is searched, so the test does not depend on the column in which the local view
    // shows the title. Row 0 is passed over.
    for (int row = 1; row < local->grid().rows(); ++row) {
        for (int col = 0; col < local->grid().cols(); ++col)
            listed = listed
                     || local->grid().text(row, col).contains(
                         titleStem(m_setup.kind()).section(QLatin1Char(' '), 1));
    }
    m_user.require(listed, QStringLiteral("the local view does not list the saved record"));
    Formbm* editor = openRow(local, 1, QStringLiteral("是否编辑记录"));
    m_user.check(editor != nullptr, QStringLiteral("the saved record did not open"));
}

void CataloguerWalk::expectUploadOptions(int editStatus)
{
    // The edit status, finished, in UTF-8, as the cataloguer clicks them.
    m_user.expectDialog(
        UserActions::ofClass("submit::frmuploadstatus"),
        [this, editStatus](QWidget* w) {
            auto* d = static_cast<submit::frmuploadstatus*>(w);
            for (auto [group, id] : {std::pair{d->opbeditstatus, editStatus}, std::pair{d->opbfinishstatus, 1},
                                     std::pair{d->opblanguage, 2}}) {
                // A group may lack the id, which gives a null button, or have it disabled. Such an
                // option is passed over, and the checks below still demand the right edit status
                // and encoding.
                if (QAbstractButton* option = group->button(id); option && option->isEnabled())
                    m_user.click(option);
            }
            m_user.check(d->opbeditstatus->checkedId() == editStatus,
                         QStringLiteral("the options dialog does not take edit status %1").arg(editStatus));
            // Id 2 stands for UTF-8 here; saveEditorToLocalStore later checks that the stored row
            // has that encoding.
            m_user.check(d->opblanguage->checkedId() == 2, QStringLiteral("the encoding offered is not UTF-8"));
            m_user.click(d->cmdOK);
        },
        QStringLiteral("上载状态设置"));
}

// Announces the five messages that the record checks show during a save. The third depends on the
// record kind: for CNMARC it says that the content cannot be checked yet.
void CataloguerWalk::expectRecordChecks()
{
    // The configurable checks say how each went.
    const QString contentCheck = m_setup.kind() == RecordKind::Cnmarc ? QStringLiteral("暂不能检测")
                                                                      : QStringLiteral("内容取值范围检测正确");
    for (const QString& check :
         {QStringLiteral("字段必备性检测正确"), QStringLiteral("字段检测正确"), contentCheck,
          QStringLiteral("位间约束检测正确"), QStringLiteral("字段间必备性约束检测正确")})
        m_user.expectMessage(check, QMessageBox::Ok);
}

void CataloguerWalk::saveEditorToLocalStore(Formbm* editor)
{
    m_user.step(QStringLiteral("存入客户端临时库 from the cataloguing window"));
    // Borrowed from the shell state, which keeps ownership; it is used only within this step.
    shell::LocalStore* store = shell::shellState().localDb.get();
    m_user.require(store != nullptr, QStringLiteral("no local store"));
    shell::MarcSelection everything;
    everything.everything = true;
    // The store may already hold the row saved from the search window, so the step compares with
    // this count and not with 1.
    const int before = store->records().count(everything);
    // One menu choice sets off the whole chain: the question, the options dialog, the record
    // checks and the success message. All of them are announced before it.
    m_user.expectMessage(QStringLiteral("是否保存到本地库?"), QMessageBox::Yes);
    expectUploadOptions(kNewRecord);
    expectRecordChecks();
    m_user.expectMessage(QStringLiteral("保存到客户端临时库成功"), QMessageBox::Ok);
    // Without this require, a menu entry that cannot be chosen would show up only as a row of
    // missing dialogs.
    m_user.require(menu(editor, {QStringLiteral("文件"), QStringLiteral("存入客户端临时库")}),
                   QStringLiteral("文件→存入客户端临时库 cannot be chosen"));
    m_user.expectedDialogsCame(QStringLiteral("存入客户端临时库"));
    m_user.waitFor([] { return !QApplication::activeModalWidget(); });
    m_user.require(store->records().count(everything) == before + 1,
                   QStringLiteral("the local store holds %1 rows, %2 before")
                       .arg(store->records().count(everything))
                       .arg(before));
    // The new row is the window's record, the typed title included.
    const qint64 id = editor->state().origin.localrecordid;
    // The editor's state holds the id of its local row after the save. find gives no value for an
    // unknown id, so that is ruled out before the row is read.
    const std::optional<shell::MarcRow> row = store->records().find(id);
    m_user.require(row.has_value(), QStringLiteral("no row %1 in the local store").arg(id));
    m_user.check(row->language == QStringLiteral("utf-8"), QStringLiteral("the row is in %1").arg(row->language));
    const QString format = m_setup.kind() == RecordKind::Cnmarc ? QStringLiteral("cnmarc")
                                                                : QStringLiteral("usmarc");
    // The stored bytes are decoded with the row's own encoding, which tests that the two belong
    // together. A record that cannot be read leaves the title empty, and the last check fails.
    const ColfieldPtr stored = readIso2709(row->language, format, false, row->editmarc);
    const QString title = stored ? fieldsText(*stored, titleField()) : QString();
    m_user.check(title.contains(kTypedTitle), QStringLiteral("the stored title is %1").arg(title));
}

// ---- the other walks ----

void CataloguerWalk::printToPdf(frmqueryresult* window)
{
    m_user.step(QStringLiteral("print marked rows to PDF"));
    // The titles are read from the grid before printing and later searched for in the PDF's text.
    // The 2 here must agree with the number in the expected message.
    const QStringList titles = markRows(window, 2);
    const QString pdf = filePath(QStringLiteral("walk-print.pdf"));
    expectPdfPrintDialog(pdf);
    m_user.expectMessage(QStringLiteral("共打印2记录"), QMessageBox::Ok);
    menu(window, {QStringLiteral("连接"), QStringLiteral("打印")});
    m_user.expectedDialogsCame(QStringLiteral("打印"));
    m_user.require(QFile::exists(pdf), QStringLiteral("no PDF written"));
    const QString printed = pdfText(pdf);
    for (const QString& title : titles)
        m_user.check(printed.contains(title), QStringLiteral("the PDF does not hold “%1”").arg(title));
}

void CataloguerWalk::exportMarkedRows(frmqueryresult* window)
{
    m_user.step(QStringLiteral("export marked rows"));
    const QStringList titles = markRows(window, 2);
    // Typed without a type: the chosen filter gives it, and the encoding.
    const QString typed = filePath(QStringLiteral("walk-export"));
    // One name a batch: a second dialog would be unexpected.
    m_user.expectDialog(
        UserActions::ofClass("QFileDialog"), [&](QWidget* w) { m_user.answerFileDialog(w, typed); },
        QStringLiteral("the export dialog"));
    m_user.expectMessage(QStringLiteral("共导出2记录"), QMessageBox::Ok);
    menu(window, {QStringLiteral("查询"), QStringLiteral("导出")});
    m_user.expectedDialogsCame(QStringLiteral("导出"));
    // The program adds the file type itself, so the file is found by a pattern.
    const QStringList written = QDir(m_setup.files).entryList({QStringLiteral("walk-export*")}, QDir::Files);
    // Exactly one match is needed, so the folder must not hold an export from an earlier run.
    m_user.require(written.size() == 1, QStringLiteral("export files: %1").arg(written.join(QLatin1Char(' '))));
    const QString file = filePath(written.first());
    m_user.check(written.first() != QStringLiteral("walk-export"), QStringLiteral("the export file has no type"));
    const QString suffix = QFileInfo(file).suffix();
    // The last letter of the file type gives the encoding: u is UCS-2, f is UTF-8, and any other
    // is taken as GBK. A file ending in .usf is thus read as UTF-8.
    const QString charset = suffix.endsWith(QLatin1Char('u'))   ? QStringLiteral("ucs-2")
                            : suffix.endsWith(QLatin1Char('f')) ? QStringLiteral("utf-8")
                                                                : QStringLiteral("GBK");
    const QList<ColfieldPtr> records = readRecordFile(
        file, charset, m_setup.kind() == RecordKind::Cnmarc ? QStringLiteral("cnmarc") : QStringLiteral("usmarc"));
    m_user.require(records.size() == 2, QStringLiteral("the export holds %1 records").arg(records.size()));
    // Record i is compared with marked row i, so the export has to keep the order of the list.
    // Only the first 10 characters of the listed title are looked for.
    for (int i = 0; i < 2; ++i) {
        const QString title = fieldsText(*records[i], titleField());
        m_user.check(title.contains(titles[i].left(10)),
                     QStringLiteral("exported title %1, listed %2").arg(title, titles[i]));
    }
}

// ---- the end ----

void CataloguerWalk::exitThroughMenu()
{
    m_user.step(QStringLiteral("文件→退出"));
    // Whatever a failed step left open goes first, as a user closes it.
    for (QWidget* modal = QApplication::activeModalWidget(); modal; modal = QApplication::activeModalWidget()) {
        // Closing one modal window can bring another to the front, so the loop asks again each
        // time. Events are processed in between to let the close take effect.
        modal->close();
        QCoreApplication::processEvents();
        // A window that stays open after close() would be met again for ever, so the loop gives up
        // on it.
        if (modal == QApplication::activeModalWidget())
            break;
    }
    // The search window keeps 退出 under 连接; the cataloguing window and the
    // main window under 文件.
    // An authority find window keeps it under 编辑记录.
    QStringList path{QStringLiteral("文件"), QStringLiteral("退出")};
    // The path starts as 文件→退出 and changes its first part only while no such entry is found. In a
    // search window the first round turns it into 连接→退出, and the second round leaves it alone.
    for (const char* top : {"连接", "编辑记录"}) {
        if (!UserActions::findMenuItem(mainBar(), path))
            path.first() = QString::fromUtf8(top);
    }
    // Each open cataloguing window asks before it closes, but for the one
    // whose own 退出 it is.
    QMdiSubWindow* active = m_main->mdiArea()->activeSubWindow();
    // This depends on which window is active now, and nothing below changes that before 退出 is
    // chosen.
    const bool fromEditor = active
                            && (qobject_cast<Formbm*>(active->widget())
                                || qobject_cast<authority::Formgf*>(active->widget()));
    const qsizetype asking = windowsOf<Formbm>().size() + windowsOf<authority::Formgf>().size();
    // With two such windows open, leaving from one of them brings one question, and leaving from a
    // search window brings two.
    for (qsizetype i = fromEditor ? 1 : 0; i < asking; ++i)
        m_user.expectMessage(QStringLiteral("是否要关闭窗口"), QMessageBox::Ok);
    // nullptr keeps the active window in place, since the path and the number of expected
    // questions were worked out for it. m_exited records whether 退出 could be chosen.
    m_exited = menu(nullptr, path);
    m_user.expectedDialogsCame(QStringLiteral("退出"));
}

} // namespace programwalk
