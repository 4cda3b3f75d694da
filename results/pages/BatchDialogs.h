#pragma once
// What a search window shows for its batches: the save dialog of an export
// ("下载", appending to a file the user picks, so no overwrite question), the
// print dialog, the status line, and a progress box with a cancel button that is not modal, so
// that showing progress never runs the event loop inside a batch step. The
// cancel ends the batch after the record being handled. Owns its progress box;
// does not own the window or the batch.

#include "results/present/PresentBatch.h"

#include <QPointer>

#include <functional>

class QPrinter;
class QProgressDialog;
class QWidget;

namespace results {

// The save dialog "下载" of an export: in folder, with a filter in the
// "name (*.ext)|*.ext|..." form; no overwrite question, since records are
// appended; a name typed without a type takes the chosen filter's. Empty when
// cancelled.
QString askExportFileName(QWidget* window, const QString& folder, const QString& filter, const QString& proposed);

class BatchDialogs : public BatchPrompts
{
public:
    // status shows a text in the window's status line (Textbox2).
    BatchDialogs(QWidget* window, std::function<void(const QString&)> status);
    ~BatchDialogs() override;

    // The batch the progress box's cancel button stops.
    void follow(PresentBatch& batch);

    FileChoice askExportFile(const QString& folder, const QString& filter, const QString& proposed) override;
    void batchProgress(int done, int total, const QString& status) override;
    // Qt's print dialog; with no printer installed it offers PDF output.
    bool choosePrinter(QPrinter& printer) override;

private:
    void finished();

    QWidget* m_window;
    std::function<void(const QString&)> m_status;
    QPointer<QProgressDialog> m_progress;
    QPointer<PresentBatch> m_batch;
};

} // namespace results
