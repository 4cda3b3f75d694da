// The local store in the search window: the edit and proofreading views paged
// from the store with their working-state colours, the menu commands on the
// local store (views, clear, deletes, compare, store file, logins) and the
// import. The commands' rules are LocalCommands' and ImportStart's; this file
// is their host: it shows the dialogs, opens the windows and applies what a
// delete leaves to the grid.

#include "results/window/frmqueryresult.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/WindowsColor.h"
#include "results/SearchSession.h"
#include "results/actions/ActionTexts.h"
#include "results/actions/ImportStart.h"
#include "results/actions/LocalCommands.h"
#include "results/listing/ResultGrid.h"
#include "results/local/LocalTexts.h"
#include "results/pages/LocalStoreExportCommand.h"
#include "results/pages/LocalWorkProgress.h"
#include "shell/SinkMessages.h"
#include "results/local/LocalView.h"
#include "results/window/frmqueryresultWiring.h"
#include "shell/ConfigAccess.h"
#include "shell/LocalStore.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellState.h"
#include "shell/WindowOpener.h"
#include "shell/frmLogin.h"

#include <QFileDialog>
#include <QLineEdit>

namespace results {

namespace {

// Takes the address of the grid the window returns, so the pointer is not null; highlightedKey and
// refillAfterDelete rely on that and use it unchecked.
ResultGrid* localListingOf(frmqueryresult& w)
{
    return &w.resultGrid();
}

// Builds a new view at each call from the window's edit flag and the user logged in at that
// moment, so a change of either takes effect with the next count or page.
LocalView currentView(frmqueryresult& w)
{
    return LocalView(shell::programLocalStore(), w.isEditView ? LocalViewKind::Edit : LocalViewKind::Proofread,
                     shell::shellState().login.loginuserid);
}

// The window's side of the callbacks that LocalCommands and ImportStart make while they run. An
// instance lives on the stack for one command and refers to the window, which must outlive it;
// import and clear share its one progress box.
class WindowHost : public LocalCommandHost, public ImportHost
{
public:
    explicit WindowHost(frmqueryresult& w) : m_w(w) {}

    bool localLogin(bool anyRight) override { return shell::frmLogin::localLogin(m_w.services(), anyRight, &m_w); }
    bool localLogin() override { return localLogin(true); }
    void remoteLogin() override
    {
        shell::frmLogin::remoteLogin(m_w.services(), QString(), shell::getDefaultHostUser(m_w.settings()), &m_w);
    }
    void openLocalWindow(bool editView) override
    {
        shell::ResultWindowRequest request;
        request.kind = QStringLiteral("select");
        request.format = QStringLiteral("cnmarc");
        request.localmode = true;
        // The edit view is requested with norightcheck set, the proofreading view with it unset.
        request.norightcheck = editView;
        // Without an opener in the services the request is dropped and no message appears.
        if (shell::WindowOpener* opener = m_w.services().opener)
            opener->openResultWindow(request);
    }
    void reloadView(bool editView) override
    {
        // The flag has to change before the load, because loadlocalrecords picks the view kind and
        // the grid's mode from it.
        m_w.isEditView = editView;
        m_w.loadlocalrecords();
    }
    void showComparison(const shell::MarcRow& row) override
    {
        shell::showRecordComparison(&m_w, row, m_w.settings(), m_w.messages());
    }
    QString chooseStoreFile() override
    {
        return m_w.chooseFile(actiontexts::storeFileTitle(), actiontexts::storeFileFilter());
    }
    bool useStoreFolder(const QString& folder) override
    {
        shell::ShellState& state = shell::shellState();
        // The folder is recorded in the shell state after the store has opened. On failure the
        // store's error text is shown, databaseFolder keeps its old value and the caller gets
        // false.
        if (!shell::programLocalStore().open(folder)) {
            shell::tell(m_w.messages(), shell::programLocalStore().lastErrorText(), platform::Buttons::Ok,
                        platform::Icon::Warning);
            return false;
        }
        state.folders.databaseFolder = folder;
        return true;
    }
    QString chooseImportFile() override { return m_w.chooseFile(QString(), actiontexts::importFileFilter()); }
    bool importProgress(const ImportProgress& p) override
    {
        // The text counts the records imported while the bar follows those read, so the two
        // numbers can differ.
        return progress(localtexts::importProgress(p.imported), p.read, p.total);
    }
    void importFinished() override { m_progress.close(); }
    bool clearProgress(int deleted, int total) override
    {
        return progress(localtexts::clearProgress(deleted), deleted, total);
    }
    void clearFinished() override { m_progress.close(); }

private:
    // The box is modal once shown: while the work runs only its cancel button
    // takes input, so no other command of the window can start meanwhile.
    bool progress(const QString& text, int done, int total)
    {
        // The text also goes to the window's own Textbox2; closing the box in importFinished or
        // clearFinished does not clear it there.
        m_w.Textbox2->setText(text);
        return m_progress.step(text, done, total);
    }

    frmqueryresult& m_w;
    LocalWorkProgress m_progress{&m_w};
};

LocalCommands commandsOf(frmqueryresult& w, WindowHost& host)
{
    shell::ShellState& state = shell::shellState();
    return LocalCommands(shell::programLocalStore(), state.login, w.settings(), w.messages(), host,
                         {w.isLocalView, w.isEditView});
}

QList<GridRow> dataRows(frmqueryresult& w)
{
    // Reading starts at grid row 1, as row 0 holds no record. Element i of the list is therefore
    // grid row i + 1: grid row 5 is element 4.
    QList<GridRow> rows;
    for (int row = 1; row < w.grid().rows(); ++row)
        rows << readGridRow(w.grid(), row, w.displayFieldCount);
    return rows;
}

// The highlighted row's record, to find it again after the page is refilled.
std::optional<LocalKey> highlightedKey(frmqueryresult& w)
{
    const ListedRow* shown = localListingOf(w)->listedRow(localListingOf(w)->currentRow());
    // A row that is not listed, or that does not come from the local store, has no key to look for
    // later.
    if (!shown || !shown->local)
        return std::nullopt;
    return shown->key;
}

// After a delete the view's page is filled again from the store, so that it
// holds a whole page with its page text; the record highlighted before stays
// highlighted when it is still there, else the first row is.
void refillAfterDelete(frmqueryresult& w, const std::optional<LocalKey>& highlighted)
{
    ResultGrid& listing = *localListingOf(w);
    frmqueryresult::LocalPage& page = w.localPage;
    page.total = std::max<qint64>(0, currentView(w).total());
    // With nothing left there is no page to show: the grid is set up empty and the page text says
    // so, without the message box that loadlocalrecords shows.
    if (page.total < 1) {
        listing.setEditView(w.isEditView);
        listing.initResultGrid();
        w.txtbatch->setText(actiontexts::noRecords());
        return;
    }
    // Steps back by whole pages until the start lies within what is left. With first 41, size 20
    // and 40 records left, 41 becomes 21 and the page shows 21 to 40. A first of 0 counts as 1.
    // The loop needs a page size of at least 1 to end.
    qint64 first = std::max<qint64>(1, page.first);
    while (first > page.total)
        first = std::max<qint64>(1, first - page.size);
    // This highlights the first row, so the search for the old key has to come after it; when the
    // key is not found, the first row stays highlighted.
    w.showLocalPage(first);
    if (!highlighted)
        return;
    for (int row = 1; row <= listing.rowCount(); ++row) {
        const ListedRow* listed = listing.listedRow(row);
        if (listed && listed->key == *highlighted) {
            listing.selectrow(row);
            return;
        }
    }
}

void applyDelete(frmqueryresult& w, const DeleteOutcome& outcome, const std::optional<LocalKey>& highlighted)
{
    // An outcome that was not asked, or that deleted nothing, leaves grid, page text and highlight
    // as they were.
    if (!outcome.asked || outcome.deleted == 0)
        return;
    if (w.isLocalView) {
        refillAfterDelete(w, highlighted);
        return;
    }
    platform::GridModel& g = w.grid();
    // Removing a row moves the ones below it up by one, so removedRows has to allow for that in
    // its order or numbers: grid rows 2 and 5 can go as 5 then 2.
    for (int row : outcome.removedRows)
        g.removeGridRows(row, 1);
    // Here row 1 stays in the grid with its cells blanked, and no row is highlighted below, since
    // it holds no record.
    if (outcome.emptyFirstRow && g.rows() > 1) {
        for (int col = 0; col < g.cols(); ++col)
            g.setText(1, col, QString());
    }
    w.txtbatch->setText(outcome.pageText);
    if (ResultGrid* listing = localListingOf(w); listing && !outcome.emptyFirstRow)
        listing->selectrow(outcome.currentRow);
}

// Runs one local command with the window as its host.
template <typename Command>
void withCommands(frmqueryresult& w, Command command)
{
    // The host is declared before the commands that refer to it, so it is destroyed after them.
    WindowHost host(w);
    LocalCommands commands = commandsOf(w, host);
    command(commands, host);
    // The commands got the window's flags when they were built, and a command may switch the view.
    // Their edit flag is written back last and overrides what reloadView set, so the two must
    // agree.
    w.isEditView = commands.window().editView;
}

void installLocalPaging(frmqueryresult& w)
{
    // A local-store window pages its view from the store; a search window pages
    // its result sets through the session.
    const std::pair<const char*, void (SearchSession::*)()> pages[] = {{"mnuNextBatch",
                                                                        &SearchSession::mnuNextBatch},
                                                                       {"mnuupbatch", &SearchSession::mnuupbatch},
                                                                       {"mnurefresh", &SearchSession::mnurefresh}};
    for (const auto& [name, step] : pages) {
        const QString command = QString::fromLatin1(name);
        // The name and the step are copied into the handler, because the loop variables are gone
        // by the time it runs.
        w.commands().add(command, [&w, command, step = step] {
            if (!w.isLocalView) {
                (w.session().*step)();
                return;
            }
            // With 45 records and pages of 20, the next page after 1 to 20 starts at 21, and
            // nothing happens once last is 45. Going back from a first of 5 gives 5 - 20 = -15,
            // raised to 1. A refresh needs a page that was shown before, with first at least 1.
            const frmqueryresult::LocalPage& p = w.localPage;
            if (command == QLatin1String("mnuNextBatch") && p.last < p.total)
                w.showLocalPage(p.last + 1);
            else if (command == QLatin1String("mnuupbatch") && p.first > 1)
                w.showLocalPage(std::max<qint64>(1, p.first - p.size));
            else if (command == QLatin1String("mnurefresh") && p.first >= 1)
                w.showLocalPage(p.first);
        });
    }
    w.commands().add(QStringLiteral("mnuJump"), [&w] {
        const QString typed = w.txtjump->text().trimmed();
        if (!w.isLocalView) {
            w.session().mnuJump(typed);
            return;
        }
        bool numeric = false;
        const qint64 n = typed.toLongLong(&numeric);
        // In the local view empty input is ignored silently, while text that is no number, zero
        // and negative numbers bring the message.
        if (!numeric || n < 1) {
            if (!typed.isEmpty())
                shell::tell(w.messages(), QStringLiteral("输入的序号不是数字"));
            return;
        }
        // The record becomes the first of its page, so pages need not start at multiples of the
        // size: 7 with size 20 shows 7 to 26. A number above the total is ignored.
        if (n <= w.localPage.total)
            w.showLocalPage(n);
    });
}

} // namespace

void frmqueryresult::loadlocalrecords()
{
    ResultGrid* listing = localListingOf(*this);
    if (!listing)
        return;
    LocalView view = currentView(*this);
    // A negative count is treated as an empty store.
    localPage.total = std::max<qint64>(0, view.total());
    localPage.size = localPageSize(m_settings);
    // The place is carried from one page to the next by showLocalPage; it is dropped here because
    // the view kind, the user or the store may have changed since.
    localPage.place = {};
    if (localPage.total < 1) {
        shell::tell(m_messages, localtexts::noRecords());
        listing->setEditView(isEditView);
        listing->initResultGrid();
        txtbatch->clear();
        return;
    }
    showLocalPage(1);
}

void frmqueryresult::showLocalPage(qint64 first)
{
    // Shows the page that starts at record number first, counted from 1. It relies on
    // localPage.size and localPage.total being set already, which loadlocalrecords does.
    ResultGrid* listing = localListingOf(*this);
    if (!listing)
        return;
    listing->setEditView(isEditView);
    listing->initResultGrid();
    const QList<LocalViewRow> rows = currentView(*this).page(first, localPage.size, localPage.place,
                                                             localPage.total);
    // Keeps the position of the rows just read, which the next call hands to page() together with
    // its own first.
    localPage.place = localPagePlace(first, rows);
    platform::GridModel& g = grid();
    for (const LocalViewRow& row : rows) {
        // The count is compared because a record may add no row; colouring then would paint the
        // row of the record before it.
        const int before = listing->rowCount();
        listing->addLocalRecordRow(row);
        if (listing->rowCount() == before)
            continue;
        // The row's working state is the background of its number and display cells.
        const QColor colour = platform::colorFromWin(localStatusColour(row.status));
        // Column 0 is the number and the display fields follow, so five fields colour columns 0 to
        // 5, or fewer if the grid is narrower.
        for (int col = 0; col <= displayFieldCount && col < g.cols(); ++col)
            g.setCellBackColor(listing->rowCount(), col, colour);
    }
    localPage.first = first;
    // Counts the records read, not the rows listed: 5 rows from 41 give 45. With no rows, last is
    // first - 1.
    localPage.last = first + rows.size() - 1;
    txtbatch->setText(localPageText(localPage.first, localPage.last, localPage.total));
    listing->selectFirstRow();
}

void installLocalCommands(frmqueryresult& w)
{
    // The file choice is a replaceable function of the window, used for the store file and the
    // import file. The start folder is read at each call, and a cancelled dialog gives an empty
    // string.
    w.chooseFile = [&w](const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(&w, title, shell::shellState().folders.programFolder, filter);
    };
    w.commands().add(QStringLiteral("loadlocalrecords"), [&w] { w.loadlocalrecords(); });
    installLocalPaging(w);
    const std::pair<const char*, void (LocalCommands::*)()> plain[] = {
        {"mnueditrecord", &LocalCommands::openeditview},   {"mnuCheckData", &LocalCommands::opencheckview},
        {"mnucleardata", &LocalCommands::clearlocalstore}, {"mnuselectdb", &LocalCommands::selectdatabasefile},
        {"mnuloglocale", &LocalCommands::loginlocalstore}, {"mnulogremote", &LocalCommands::loginremoteserver}};
    for (const auto& [name, command] : plain) {
        w.commands().add(QString::fromLatin1(name), [&w, command = command] {
            withCommands(w, [command](LocalCommands& c, WindowHost&) { (c.*command)(); });
        });
    }
    w.commands().add(QStringLiteral("mnudeletedata"), [&w] {
        withCommands(w, [&w](LocalCommands& c, WindowHost&) {
            // Row and key are read before the delete runs, as the grid no longer shows the old
            // state afterwards.
            const int current = localListingOf(w) ? localListingOf(w)->currentRow() : 0;
            // A highlighted row that was marked goes with the others.
            const std::optional<LocalKey> kept = localListingOf(w)->isMarked(current) ? std::nullopt
                                                                                      : highlightedKey(w);
            applyDelete(w, c.deletelocalrecords(dataRows(w), current), kept);
        });
    });
    w.commands().add(QStringLiteral("deleteactionrow"), [&w] {
        withCommands(w, [&w](LocalCommands& c, WindowHost&) {
            // The popup's delete highlights the first row afterwards.
            applyDelete(w, c.deleteactionrow(dataRows(w), w.actionRow), std::nullopt);
        });
    });
    // Like the popup's delete, this works on actionRow and not on the highlighted row.
    w.commands().add(QStringLiteral("mnushow"), [&w] {
        withCommands(w, [&w](LocalCommands& c, WindowHost&) {
            c.comparecheckedversion(readGridRow(w.grid(), w.actionRow, w.displayFieldCount));
        });
    });
    // 数据导出 and 导出临时库记录 are the one export of the local store; the
    // save dialog starts in the user's writable download folder.
    shell::CommandRegistry::Command exportAll;
    // Both names share one handler, so the two menu items cannot drift apart.
    exportAll.names = QStringList{QStringLiteral("mnuoutputdata"), QStringLiteral("mnuAllExport")};
    exportAll.run = [&w] {
        exportLocalStoreCommand(&w, w.services(),
                                shell::shellState().folders.userDataFolder + QStringLiteral("download"));
    };
    w.commands().add(std::move(exportAll));
    w.commands().add(QStringLiteral("mnuimportfile"), [&w] {
        // ImportStart takes the host directly, without withCommands, so no edit flag is written
        // back. The host lives until chooseimportfile returns, so the import must be finished by
        // then.
        WindowHost host(w);
        ImportStart(shell::programLocalStore(), shell::shellState().login, w.messages(), host).chooseimportfile();
    });
}

} // namespace results
