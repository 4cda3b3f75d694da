// The search window's batches and requests: saving, exporting and printing
// the marked rows through the present handler, the record-request pages, the
// update commands.

#include "results/window/frmqueryresultWiring.h"

#include "platform/gui/GridModel.h"
#include "results/pages/BatchDialogs.h"
#include "results/SearchSession.h"
#include "results/listing/ResultGrid.h"
#include "results/present/PresentBatch.h"
#include "results/present/PresentTexts.h"
#include "results/present/CurrentPrinterPrinting.h"
#include "results/present/RecordRequests.h"
#include "results/window/frmqueryresult.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/frmConTimePut.h"
#include "z39_50_control/Tarnic.h"

#include <QLineEdit>

namespace results {

namespace {

// What a batch asks and shows through the window: Qt's dialogs and the
// progress box, or the window's own dialogs when it has them (tests do).
class WindowPrompts : public BatchDialogs
{
public:
    // The status callback holds the window by reference, so these prompts must not be used once
    // the window is gone.
    explicit WindowPrompts(frmqueryresult& window)
        : BatchDialogs(&window, [&window](const QString& status) { window.setStatus(status); }), m_window(window)
    {
    }
    FileChoice askExportFile(const QString& folder, const QString& filter, const QString& proposed) override
    {
        // An unset hook falls through to the base class's dialog; a set hook replaces it
        // completely.
        if (!m_window.chooseSaveFile)
            return BatchDialogs::askExportFile(folder, filter, proposed);
        FileChoice choice;
        // The hook receives one full path, so folder "D:/x" and name "a.txt" arrive as
        // "D:/x/a.txt". It can write the chosen filter straight into the result through the
        // pointer.
        choice.path = m_window.chooseSaveFile(QStringLiteral("下载"), folder + QLatin1Char('/') + proposed,
                                              presenttexts::qtFileFilter(filter), &choice.filter);
        return choice;
    }
    bool choosePrinter(QPrinter& printer) override
    {
        return m_window.choosePrinter ? m_window.choosePrinter(printer) : BatchDialogs::choosePrinter(printer);
    }

private:
    frmqueryresult& m_window;
};

// Turns the marks into the row list a batch takes, in the order markedRows gives them. No marks
// give an empty list.
QList<BatchRow> markedBatchRows(frmqueryresult& w)
{
    QList<BatchRow> rows;
    for (int row : w.resultGrid().markedRows()) {
        const ListedRow* listed = w.resultGrid().listedRow(row);
        // A marked grid row with no listed record behind it is left out, so the list can be
        // shorter than the marks.
        if (!listed)
            continue;
        rows.append({listed->connection, listed->position, w.grid().text(row, 0), listed->key.editid,
                     listed->key.recordid});
    }
    return rows;
}

// Only rows that came from a server qualify: a local view yields an empty list at once, and local
// rows elsewhere are skipped one by one. The server is looked up through the row's connection.
QList<RequestRow> markedRequestRows(frmqueryresult& w)
{
    QList<RequestRow> rows;
    if (w.isLocalView)
        return rows;
    for (int row : w.resultGrid().markedRows()) {
        const ListedRow* listed = w.resultGrid().listedRow(row);
        if (listed && !listed->local)
            rows.append({w.session().control(listed->connection).Server(), listed->database, listed->bytes,
                         listed->charset, listed->format});
    }
    return rows;
}

void openRequestPage(frmqueryresult& w, bool merge)
{
    RecordRequests requests(w.settings(), w.messages());
    const QList<RequestRow> rows = markedRequestRows(w);
    const std::optional<PageRequest> page = merge ? requests.requestmergerecords(rows)
                                                  : requests.requestdeleterecords(rows);
    // Without a page from the request builder no window opens.
    if (!page)
        return;
    // FullyEncoded percent-encodes characters such as Chinese letters, so the address stays plain
    // ASCII when passed on as a string.
    w.windows().showPageWindow(&w, page->url.toString(QUrl::FullyEncoded), page->caption);
}

} // namespace

void installPresentCommands(frmqueryresult& w)
{
    // The prompts must exist before the batch, whose constructor takes them by reference.
    auto* prompts = new WindowPrompts(w);
    auto* batch = new PresentBatch(w.session(), shell::programLocalStore(), shell::shellState().login,
                                   w.settings(), w.messages(), *prompts, w.partsOwner());
    auto* printing = new CurrentPrinterPrinting;
    // QObject emits destroyed from its own destructor, after the PresentBatch destructor has run,
    // so both helpers outlive the batch that uses them. This is the one place here that frees
    // them.
    QObject::connect(batch, &QObject::destroyed, [prompts, printing] {
        delete prompts;
        delete printing;
    });
    prompts->follow(*batch);
    batch->setPrinting(printing);
    // The name is appended without a separator, so programFolder has to end in one: "C:/app/"
    // gives "C:/app/download".
    batch->downloadFolder = shell::shellState().folders.programFolder + QStringLiteral("download");
    // The commands capture the window by reference and the batch by pointer, so both must live as
    // long as a command can run. Marks are read at that moment, not at installation.
    w.commands().add(QStringLiteral("mnusavetodb"), [&w, batch] {
        if (!w.isLocalView)
            batch->downloadtolocalstore(markedBatchRows(w));
    });
    w.commands().add(QStringLiteral("mnuexport"), [&w, batch] {
        if (w.isLocalView)
            batch->exportLocalRows(markedBatchRows(w));
        else
            batch->exportselectedrecords(markedBatchRows(w));
    });
    w.commands().add(QStringLiteral("mnuPrint"), [&w, batch] {
        if (w.isLocalView)
            batch->printLocalRows(markedBatchRows(w), !w.isEditView);
        else
            batch->printrecords(markedBatchRows(w));
    });
    w.commands().add(QStringLiteral("requestmergerecords"), [&w] { openRequestPage(w, true); });
    w.commands().add(QStringLiteral("requestdeleterecords"), [&w] { openRequestPage(w, false); });
    w.commands().add(QStringLiteral("mnuOnlineUpdate"),
                     [&w] { shell::startUpdater(shell::shellState().folders.programFolder, w.messages()); });
    w.commands().add(QStringLiteral("mnuConTimePut"),
                     [&w] { shell::showUpdateScheduleDialog(w.settings(), w.messages(), &w); });
}

} // namespace results
