/*
 * Supplies the dialogs and the progress display that a batch asks for through BatchPrompts.
 * follow() ties an object to one batch: the box's cancel button reaches that batch, and the
 * batch's end removes the box. Progress reports create the box when first needed and then update
 * it. The free function askExportFileName() shares the save dialog but also completes the file
 * name.
 */
#include "results/pages/BatchDialogs.h"

#include "platform/gui/LiteralText.h"
#include "results/present/PresentTexts.h"
#include "shell/RecordPrinter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>

namespace results {

BatchDialogs::BatchDialogs(QWidget* window, std::function<void(const QString&)> status)
    : m_window(window), m_status(std::move(status))
{
}

BatchDialogs::~BatchDialogs()
{
    // The box is also a child of the window, which may have destroyed it already; the QPointer is
    // then null and the delete does nothing.
    delete m_progress;
}

void BatchDialogs::follow(PresentBatch& batch)
{
    m_batch = &batch;
    // With the window as context the connection ends when the window goes. The lambda holds a bare
    // this, so this object must outlive any signal still delivered.
    QObject::connect(&batch, &PresentBatch::batchEnded, m_window, [this] { finished(); });
}

namespace {

BatchPrompts::FileChoice askSaveFile(QWidget* window, const QString& folder, const QString& filter,
                                     const QString& proposed)
{
    QFileDialog dialog(window, QStringLiteral("下载"), folder, presenttexts::qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Records are appended to a file that exists: nothing is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), dialog.selectedNameFilter()};
}

} // namespace

BatchPrompts::FileChoice BatchDialogs::askExportFile(const QString& folder, const QString& filter,
                                                     const QString& proposed)
{
    return askSaveFile(m_window, folder, filter, proposed);
}

bool BatchDialogs::choosePrinter(QPrinter& printer)
{
    return shell::choosePrinter(printer, m_window);
}

QString askExportFileName(QWidget* window, const QString& folder, const QString& filter, const QString& proposed)
{
    const BatchPrompts::FileChoice choice = askSaveFile(window, folder, filter, proposed);
    QString path = choice.path;
    // A name typed without its type takes the one of the chosen filter.
    const QRegularExpressionMatch ext = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(choice.filter);
    // The first pattern in the filter decides: "list" with "*.iso" becomes "list.iso", while
    // "list.txt" stays as typed. A filter of "*.*" has no word after the dot and adds nothing.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty() && ext.hasMatch())
        path += QLatin1Char('.') + ext.captured(1);
    return path;
}

void BatchDialogs::batchProgress(int done, int total, const QString& status)
{
    if (m_status)
        m_status(status);
    // A batch of one record, or none, is told in the status line alone.
    if (total < 2)
        return;
    if (!m_progress) {
        m_progress = new QProgressDialog(status, QStringLiteral("取消"), 0, total, m_window);
        // The status may quote the server.
        m_progress->setLabel(platform::literalLabel());
        // Not modal: a modal box would run the event loop on every update.
        m_progress->setWindowModality(Qt::NonModal);
        m_progress->setMinimumDuration(500);
        // Otherwise reaching the maximum would reset and hide the box; it stays until finished()
        // removes it.
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        QObject::connect(m_progress, &QProgressDialog::canceled, m_window, [this] {
            if (m_batch)
                m_batch->cancel();
        });
    }
    // Set on each report, since a box that already exists may have been made with another total.
    m_progress->setMaximum(total);
    m_progress->setLabelText(status);
    m_progress->setValue(done);
}

void BatchDialogs::finished()
{
    // Deletion waits for the event loop, so the box is not destroyed while one of its own signals,
    // such as canceled, is still being handled.
    if (m_progress)
        m_progress->deleteLater();
}

} // namespace results
