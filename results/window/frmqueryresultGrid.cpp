// The result grid's actions in the search window: opening a row (double click
// or Enter), the highlighted row following the cursor, marks toggled in the
// mark column, the heading sort, the popup menu of a local-store window, the
// two new-record menus and the authority heading handed back to the
// cataloguing window that asked. The rules are RowOpening's and
// GridPointer's; this file only reads the grid for them and acts on the answer.

#include "results/window/frmqueryresult.h"

#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "query/QueryWindows.h"
#include "query/QueryWindowState.h"
#include "results/SearchSession.h"
#include "results/actions/AuthorityHeading.h"
#include "results/actions/GridPointer.h"
#include "results/actions/RowOpening.h"
#include "results/listing/ListedRecord.h"
#include "results/listing/ResultGrid.h"
#include "platform/core/SettingKeys.h"
#include "record/RecordConversion.h"
#include "record/RecordLookup.h"
#include "shell/Statistics.h"
#include "results/window/WindowKind.h"
#include "results/window/frmqueryresultWiring.h"
#include "shell/ChildWindow.h"
#include "shell/HeadingReceiver.h"
#include "shell/ShellState.h"
#include "shell/WindowOpener.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>

namespace results {

namespace {

// Usable from the load on, since resultGrid() dereferences the listing that createSession makes.
ResultGrid* listingOf(frmqueryresult& w)
{
    return &w.resultGrid();
}

// The row's cells as the rules read them; a remote row's position is its
// position in its connection's result set, which the listing keeps.
GridRow rowAt(frmqueryresult& w, int row)
{
    // Local rows, and rows the listing does not know, keep the position read from the grid's
    // cells. For a remote row at place 12 of its set, the listing's "12" replaces it.
    GridRow cells = readGridRow(w.grid(), row, w.displayFieldCount);
    if (ResultGrid* listing = listingOf(w)) {
        if (const ListedRow* listed = listing->listedRow(row); listed && !listed->local)
            cells.position = QString::number(listed->position);
    }
    return cells;
}

// Null when the row is not listed or has no record yet, so callers test the result before they
// hand it on.
ColfieldPtr recordAt(frmqueryresult& w, int row)
{
    ResultGrid* listing = listingOf(w);
    const ListedRow* listed = listing ? listing->listedRow(row) : nullptr;
    return listed ? listed->record : nullptr;
}

// Gathers the window's state into plain values for the pointer rules. It is taken anew for each
// event, because the session may enter or leave the scan list in between.
GridState gridState(frmqueryresult& w)
{
    GridState s;
    s.isLocalView = w.isLocalView;
    s.isEditView = w.isEditView;
    s.searchEnabled = w.session().commandEnabled(Command::Search);
    s.scanListShown = w.session().scanListMode();
    // Rows and columns are counted before the corner cell is read, so an empty grid is not asked
    // for a cell. An empty corner counts as a list not yet set up.
    s.listSetUp = w.grid().rows() > 0 && w.grid().cols() > 0 && !w.grid().text(0, 0).isEmpty();
    s.displayFieldCount = w.displayFieldCount;
    s.cols = w.grid().cols();
    return s;
}

// Collects what RowOpening needs to decide what opening a row means, so the rule itself never
// touches the window or the session.
OpenContext openContext(frmqueryresult& w)
{
    SearchSession& session = w.session();
    OpenContext c;
    c.isLocalView = w.isLocalView;
    c.isEditView = w.isEditView;
    c.searchEnabled = session.commandEnabled(Command::Search);
    c.scanRequested = session.scanRequested();
    // While the scan list is on screen its rows are terms still to be chosen; once the grid has
    // left that mode, a term counts as chosen.
    c.scanTermChosen = !session.scanListMode();
    c.authorityWindow = isAuthorityPick(w.winstate);
    c.sessionReady = session.sessionReady();
    // The scan's charset comes from the first connection. The count is tested first because there
    // may be none, and the charset is then empty.
    c.scanCharset = session.connCount() > 0 ? session.connection(0).charset : QString();
    const query::QueryWindowState& query = w.queryState();
    c.scanNumstr = query.scan_numstr;
    c.scanPointstr = query.scan_pointstr;
    return c;
}

void showRow(frmqueryresult& w, int row)
{
    if (ResultGrid* listing = listingOf(w))
        listing->selectrow(row);
}

// Changes the text of one cell and nothing else; the current row and the cursor stay as they are.
void toggleMark(frmqueryresult& w, int row)
{
    platform::GridModel& g = w.grid();
    const int mark = markColumn(g);
    g.setText(row, mark, toggledMark(g.text(row, mark)));
}

// The requesting window of an authority pick: the window in the cataloguing
// slot the session keeps, when it receives headings.
shell::HeadingReceiver* receiverOf(frmqueryresult& w)
{
    // The tag is text: an empty or non-numeric one fails the conversion, and "2" needs at least
    // three slots. A slot can also be empty. Null tells the caller that there is nobody to hand a
    // heading to.
    bool ok = false;
    const int slot = w.session().catalogTag().toInt(&ok);
    const auto& catalogs = shell::shellState().windows.catalogWindows.windows;
    if (!ok || slot < 0 || slot >= catalogs.size() || !catalogs[slot])
        return nullptr;
    return catalogs[slot]->headingReceiver();
}

void sendHeading(frmqueryresult& w)
{
    shell::HeadingReceiver* receiver = receiverOf(w);
    ResultGrid* listing = listingOf(w);
    if (!receiver || !listing)
        return;
    const ListedRow* shown = listing->listedRow(listing->currentRow());
    if (!shown || !shown->record)
        return;
    // The format of the session's results takes precedence; the row's own format is used when the
    // session has none.
    const QString format = w.session().resultFormat().isEmpty() ? shown->format : w.session().resultFormat();
    AuthorityHeading heading(w.settings(), w.messages());
    // The flag is cleared before close(), because closing leads to onUnload, which would otherwise
    // run the linking command after the heading was already sent. When sending fails, the window
    // stays open and the flag stays set.
    if (heading.sendauthorityheading(*receiver, *shown->record, format, w.winstate)) {
        w.handOverOnClose = false;
        w.close();
    }
}

// Run by onUnload when a pick closes without having sent a heading. It needs the session's
// catalogue tag to find the receiver.
void linkSubfields(frmqueryresult& w)
{
    if (shell::HeadingReceiver* receiver = receiverOf(w))
        AuthorityHeading(w.settings(), w.messages()).authoritylinksubfields(*receiver);
}

void showPopup(frmqueryresult& w, const QPoint& at)
{
    if (!showsPopup(gridState(w), true))
        return;
    // actionRow is the row last entered outside the last column, so the popup's states refer to
    // that row and not to the point that was clicked.
    const PopupStates states = popupStates(gridState(w), w.actionRow, w.grid().rows(),
                                           listingOf(w) && !listingOf(w)->markedRows().isEmpty());
    const QList<QAction*> items = w.mnupop->actions();
    // The items are addressed by position, so this order has to match the table in buildPopup.
    items.value(0)->setEnabled(states.deleteRow);
    items.value(1)->setEnabled(states.compare);
    // Downloading needs both the grid's consent and a registered export command; the other two
    // items follow the grid's state alone.
    items.value(2)->setEnabled(states.download && w.commands().isAvailable(QStringLiteral("mnuexport")));
    // A scroll area reports the point in its viewport's coordinates, so it is mapped from the
    // viewport and not from the view.
    w.mnupop->popup(w.Grid1->viewport()->mapToGlobal(at));
}

void buildPopup(frmqueryresult& w)
{
    w.mnupop = new QMenu(&w);
    w.mnupop->setObjectName(QStringLiteral("mnupop"));
    const std::pair<const char*, const char*> items[] = {{"删除", "deleteactionrow"},
                                                         {"查看", "mnushow"},
                                                         {"下载", "mnuexport"}};
    for (const auto& [caption, command] : items) {
        QAction* item = w.mnupop->addAction(QString::fromUtf8(caption));
        // Each connection captures its own copy of the name, since the lambda runs long after the
        // loop variable has gone.
        const QString name = QString::fromLatin1(command);
        QObject::connect(item, &QAction::triggered, &w, [&w, name] { w.runCommand(name); });
    }
    // With this policy Qt sends the signal used below and shows no menu of its own.
    w.Grid1->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(w.Grid1, &QWidget::customContextMenuRequested, &w,
                     [&w](const QPoint& at) { showPopup(w, at); });
}

// The full record a row's opening asked for goes to one new cataloguing window,
// with one download statistic.
void handOverForEditing(frmqueryresult& w, const ResultRow& row, const QString& server, const QString& databases)
{
    // Cleared before the record is parsed, so a record that cannot be read does not leave the flag
    // set for a later arrival.
    w.openOnArrival = false;
    ListedRecord parsed = prepareListedRecord(row.record, row.charset);
    if (!parsed.record)
        return;
    // Works on the parsed record before it is handed over, so the new window receives it with the
    // 920 setting already applied.
    dropForeign920(*parsed.record, parsed.format, platform::readValue(w.settings(), platform::Setting::Drop920),
                   platform::readValue(w.settings(), platform::Setting::InstitutionName));
    // Field 001 holds a MARC record's control number, which identifies the record in the
    // statistic.
    const QString controlNumber = getMarcValue(*parsed.record,
                                               {.tag = QStringLiteral("001"), .format = parsed.format});
    // The last argument joins server and databases with a colon, as in "server:database".
    shell::addStatistic(shell::programLocalStore(), shell::shellState().login, w.messages(), controlNumber,
                        QStringLiteral("down"), server + QLatin1Char(':') + databases);
    shell::CatalogHandover handover;
    handover.recordHandedOver = true;
    handover.handoverRecord = parsed.record;
    handover.handoverFormat = parsed.format;
    handover.handoverServer = server;
    // The record's own database, also when the search covered several.
    handover.handoverDatabase = row.database.isEmpty() ? databases : row.database;
    if (shell::WindowOpener* opener = w.services().opener)
        opener->openCatalogWindow(handover);
}

// The rows a copy command takes: the marked ones, else the highlighted one.
QList<int> copiedRows(frmqueryresult& w)
{
    // Marks take precedence: with rows 2 and 5 marked and row 7 highlighted, rows 2 and 5 are
    // copied. Without marks or a highlighted row the list is empty.
    QList<int> rows = w.resultGrid().markedRows();
    if (rows.isEmpty() && w.resultGrid().currentRow() > 0)
        rows.append(w.resultGrid().currentRow());
    return rows;
}

// Rows without text are left out, so they leave no gaps. List lines are joined as "A\nB", while
// full records get a blank line between them. When nothing is left, the clipboard keeps its
// content.
void copyRows(frmqueryresult& w, bool fullRecords)
{
    QStringList texts;
    for (int row : copiedRows(w)) {
        const QString text = fullRecords ? w.resultGrid().fullRecordText(row) : w.resultGrid().listText(row);
        if (!text.isEmpty())
            texts << text;
    }
    if (!texts.isEmpty())
        QGuiApplication::clipboard()->setText(
            texts.join(fullRecords ? QStringLiteral("\n\n") : QStringLiteral("\n")));
}

void wireGrid(frmqueryresult& w)
{
    // The end of the path that openresultrecord starts for a remote row: the session fetches the
    // full record and reports it here. The session must therefore exist before this wiring runs.
    QObject::connect(&w.session(), &SearchSession::recordForEditing, &w,
                     [&w](int, const ResultRow& row, const QString& server, const QString& databases) {
                         handOverForEditing(w, row, server, databases);
                     });
    platform::GridView* view = w.Grid1;
    QObject::connect(view, &platform::GridView::cellDoubleClicked, &w,
                     [&w](int row, int) { w.openresultrecord(row); });
    QObject::connect(view, &platform::GridView::keyDown, &w, [&w](int key, Qt::KeyboardModifiers, bool& swallow) {
        // Qt has separate codes for the main Return key and the keypad's Enter, and both open the
        // row. Swallowing the key keeps the grid from acting on it as well.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return;
        swallow = true;
        w.openresultrecord(w.Grid1->row());
    });
    // A press in the mark column flips the mark and leaves the cursor, the
    // highlight and the record display where they are.
    QObject::connect(view, &platform::GridView::beforeRowColChange, &w,
                     [&w](int, int, int newRow, int newCol, bool& cancel) {
                         // The cursor also moves by keyboard, with no mouse button down; such a
                         // move through the mark column must not flip a mark.
                         if (QGuiApplication::mouseButtons() == Qt::NoButton)
                             return;
                         if (gridPress(gridState(w), false, newCol, true) != GridPress::ToggleMark)
                             return;
                         cancel = true;
                         toggleMark(w, newRow);
                     });
    QObject::connect(view, &platform::GridView::enterCell, &w, [&w](int row, int col) {
        const GridState state = gridState(w);
        // The last column is left out before actionRow is set, so entering it changes neither the
        // popup's row nor the highlight.
        if (col == state.cols - 1)
            return;
        // Set before the rule is asked, so the popup follows the cursor even to a row that is not
        // shown.
        w.actionRow = row;
        if (gridPress(state, false, col, rowAt(w, row).hasPosition()) == GridPress::ShowRow)
            showRow(w, row);
    });
    QObject::connect(view, &platform::GridView::headingPressed, &w, [&w](int row, int col) {
        // A row's number in the fixed column is a press on that row: it is
        // highlighted and its record shown, as a press on any of its cells.
        if (row >= w.grid().fixedRows()) {
            // The press is judged as if it had hit the first display column, and the cursor is
            // then moved there. Returning afterwards keeps a press on a row number from being
            // taken for a sort.
            if (gridPress(gridState(w), false, GridColumns::kFirstDisplay, rowAt(w, row).hasPosition())
                == GridPress::ShowRow)
                w.Grid1->setCurrentCell(row, GridColumns::kFirstDisplay);
            return;
        }
        // Reached for heading rows only; with one fixed row that is row 0.
        if (gridPress(gridState(w), true, col, false) == GridPress::SortByColumn)
            if (ResultGrid* listing = listingOf(w))
                listing->sortByHeading(col);
    });
}

} // namespace

// RowOpening decides what the row stands for, and this method carries the decision out. Local and
// authority records go straight to a new window, a scan term starts a search, and a remote record
// is requested and arrives later through recordForEditing.
void frmqueryresult::openresultrecord(int row)
{
    const GridRow cells = rowAt(*this, row);
    // Set before the decision is carried out, so it already holds if a requested record comes in.
    // Heading row 0 does not set it.
    if (row >= 1)
        openOnArrival = true;
    const OpenStep step = RowOpening(m_messages).openresultrecord(cells, openContext(*this));
    shell::WindowOpener* opener = m_services.opener;
    switch (step.kind) {
    case OpenStep::Kind::EditLocal: {
        shell::CatalogHandover handover = step.catalog;
        // The step describes the handover without the record, which is added here from the
        // listing. If the row has no record or no opener is present, no window opens.
        handover.handoverRecord = recordAt(*this, row);
        if (handover.handoverRecord && opener)
            opener->openCatalogWindow(handover);
        break;
    }
    case OpenStep::Kind::SearchTerm:
        // The term appears in the query box before the search is sent.
        TextBox1->setText(step.search.displayText);
        m_session->searchScanTerm(step.search, step.caption);
        break;
    case OpenStep::Kind::FetchRemote: m_session->fetchRecordForEditing(step.connection, step.position); break;
    case OpenStep::Kind::OpenAuthority: {
        shell::AuthorityHandover handover = step.authority;
        handover.handoverRecord = recordAt(*this, row);
        if (handover.handoverRecord && opener)
            opener->openAuthorityWindow(handover);
        break;
    }
    case OpenStep::Kind::Nothing:
    case OpenStep::Kind::Refused: break;
    }
    // Just a remote fetch leaves the flag standing, for handOverForEditing to clear. After another
    // outcome no record is on its way, and a flag left set would wrongly apply to a later one.
    if (step.kind != OpenStep::Kind::FetchRemote)
        openOnArrival = false;
}

void installGridActions(frmqueryresult& w)
{
    buildPopup(w);
    wireGrid(w);
    // Offered where the window's services can open a cataloguing window.
    const auto opens = [&w] { return w.services().opener != nullptr; };
    // The action uses the opener without testing it: the last argument is the availability check,
    // and a command that is not available is not run. The next command relies on the same check.
    w.commands().add(
        QStringLiteral("mnuEditOrigin"),
        [&w] { w.services().opener->openCatalogWindow(RowOpening::newRecordHandover(true)); }, opens);
    w.commands().add(
        QStringLiteral("mnuFileLoad"),
        [&w] { w.services().opener->openCatalogWindow(RowOpening::newRecordHandover(false)); }, opens);
    // Takes the same path as a double click, but with the listing's highlighted row.
    w.commands().add(QStringLiteral("mnuEditItem"), [&w] { w.openresultrecord(w.resultGrid().currentRow()); });
    w.commands().add(QStringLiteral("mnuCopyFull"), [&w] { copyRows(w, true); });
    w.commands().add(QStringLiteral("mnuCopyList"), [&w] { copyRows(w, false); });
    w.commands().add(QStringLiteral("sendauthorityheading"), [&w] { sendHeading(w); });
    // onUnload runs this command by name, so renaming it here means renaming it there.
    w.commands().add(QStringLiteral("authoritylinksubfields"), [&w] { linkSubfields(w); });
}

} // namespace results
