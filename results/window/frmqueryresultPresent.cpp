// The search window's batches and requests: saving, exporting and printing
// the marked rows through the present handler, the record-request pages, the
// update commands and the window's share of the program's schedule clock.

#include "results/window/frmqueryresultWiring.h"

#include "platform/gui/GridModel.h"
#include "results/SearchSession.h"
#include "results/listing/ResultGrid.h"
#include "results/present/PresentBatch.h"
#include "results/present/RecordRequests.h"
#include "results/present/UpdateScheduler.h"
#include "results/window/frmqueryresult.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/frmConTimePut.h"
#include "z39_50_control/Tarnic.h"

#include <QFileDialog>
#include <QLineEdit>

namespace results {

namespace {

// What a batch asks and shows through the window.
class WindowPrompts : public BatchPrompts
{
public:
    explicit WindowPrompts(frmqueryresult& window) : m_window(window) {}
    QString askExportFile(const QString& folder, const QString& filter, const QString& proposed) override
    {
        // The batch gives filters as "name (*.ext)|*.ext|..."; the dialog wants ";;".
        QStringList names;
        const QStringList parts = filter.split(QLatin1Char('|'));
        for (int i = 0; i + 1 < parts.size(); i += 2)
            names.append(parts[i]);
        return QFileDialog::getSaveFileName(&m_window, QStringLiteral("下载"),
                                            folder + QLatin1Char('/') + proposed, names.join(QStringLiteral(";;")));
    }
    void batchProgress(int, int, const QString& status) override { m_window.setStatus(status); }

private:
    frmqueryresult& m_window;
};

QList<BatchRow> markedBatchRows(frmqueryresult& w)
{
    QList<BatchRow> rows;
    for (int row : w.resultGrid().markedRows()) {
        const ListedRow* listed = w.resultGrid().listedRow(row);
        if (!listed)
            continue;
        rows.append({listed->connection, listed->position, w.grid().text(row, 0), listed->key.editid,
                     listed->key.recordid});
    }
    return rows;
}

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
    const std::optional<PageRequest> page =
        merge ? requests.requestmergerecords(rows) : requests.requestdeleterecords(rows);
    if (!page)
        return;
    shell::ShellState& state = shell::shellState();
    state.pageurl = page->url.toString(QUrl::FullyEncoded);
    state.pagecaption = page->caption;
    shell::windowFactory().showPageWindow(&w);
}

} // namespace

void installPresentCommands(frmqueryresult& w)
{
    auto* prompts = new WindowPrompts(w);
    auto* batch = new PresentBatch(w.session(), shell::programLocalStore(), shell::shellState().login,
                                   w.settings(), w.messages(), *prompts, w.partsOwner());
    QObject::connect(batch, &QObject::destroyed, [prompts] { delete prompts; });
    batch->downloadFolder = shell::shellState().folders.programFolder + QStringLiteral("download");
    w.setCommandHandler(QStringLiteral("mnusavetodb"), [&w, batch] {
        if (!w.isLocalView)
            batch->downloadtolocalstore(markedBatchRows(w));
    });
    w.setCommandHandler(QStringLiteral("mnuexport"), [&w, batch] {
        if (w.isLocalView)
            batch->exportLocalRows(markedBatchRows(w));
        else
            batch->exportselectedrecords(markedBatchRows(w));
    });
    w.setCommandHandler(QStringLiteral("mnuPrint"), [&w, batch] {
        if (w.isLocalView)
            batch->printLocalRows(markedBatchRows(w), !w.isEditView);
        else
            batch->printrecords(markedBatchRows(w));
    });
    w.setCommandHandler(QStringLiteral("requestmergerecords"), [&w] { openRequestPage(w, true); });
    w.setCommandHandler(QStringLiteral("requestdeleterecords"), [&w] { openRequestPage(w, false); });
    w.setCommandHandler(QStringLiteral("mnuOnlineUpdate"), [] { shell::startUpdater(); });
    w.setCommandHandler(QStringLiteral("mnuConTimePut"), [&w] { shell::showUpdateScheduleDialog(&w); });
}

void setWindowScheduleTimer(frmqueryresult& w, bool enabled)
{
    programUpdateScheduler().setWindowEnabled(&w, enabled);
}

} // namespace results
