#pragma once
// The search window's present handler for its batches: saving the marked
// result rows into the local store, appending them to an export file, or
// printing them, one full record per answer. The session keeps show mode
// (its page state); while a batch runs, the batch takes the session's present
// answers through its hook, handles the one record that came, and asks the
// marked row's connection for the next (reconnecting a version-2 connection the
// target closed). Marked rows of a local-store view are exported or printed
// straight from the store, one record per turn of the event loop.
//
// It owns the batch state and the print job of a batch; it does not own the
// session, the store, the prompts or the printer. What a target sends is
// trusted only as bytes: a record that does not read is reported and neither
// stored nor written. Any error or failed reconnect ends the batch in show mode;
// cancel() ends it after the record being handled.

#include "results/ConnectionState.h"
#include "results/present/ExportFile.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {
class LocalStore;
struct LoginState;
} // namespace shell

namespace results {

class SearchSession;
class BatchPrinting;
class RecordPrintJob;

// A marked row of the result grid, in grid order.
struct BatchRow
{
    int connection = 0;  // search results: the connection index
    qint64 position = 0; // search results: position in the connection's set
    QString number;      // column 0, as the grid shows it
    QString ownerId;     // local-store rows: editid
    qint64 recordId = 0; // local-store rows: recordid
};

// What a batch asks and tells through the window.
class BatchPrompts
{
public:
    virtual ~BatchPrompts() = default;
    // What a save dialog answered: the name as typed or picked (empty: a
    // cancel) and the name of the filter chosen.
    struct FileChoice
    {
        QString path;
        QString filter;
    };
    // The save dialog of an export, titled "下载", in folder, offering filter
    // (the "name (*.ext)|*.ext|..." form).
    virtual FileChoice askExportFile(const QString& folder, const QString& filter, const QString& proposed) = 0;
    // After each record: records done of the marked total, and the status line.
    virtual void batchProgress(int done, int total, const QString& status) = 0;
    // The print dialog for the printer a print batch goes to (with no printer
    // installed it offers PDF output); false is a cancel.
    virtual bool choosePrinter(QPrinter& printer) = 0;
};

class PresentBatch : public QObject
{
    Q_OBJECT
public:
    enum Mode { Show = 0, Save = 1, Export = 2, Print = 3 };

    PresentBatch(SearchSession& session, shell::LocalStore& store, const shell::LoginState& login,
                 platform::SettingsStore& settings, platform::MessageSink& messages, BatchPrompts& prompts,
                 QObject* parent = nullptr);
    ~PresentBatch() override;

    int batchMode() const { return m_mode; }
    bool running() const { return m_mode != Show || m_localRunning; }
    int batchCount() const { return m_count; }
    qint64 batchFirstRecordId() const { return m_firstRecordId; }
    qint64 batchLastRecordId() const { return m_lastRecordId; }

    // The folder the export dialog opens in (appFolder + "download").
    QString downloadFolder;
    // The export file of the batch; kept between answers and batches.
    QString exportFileName;
    // How batches print (CurrentPrinterPrinting in the search window); without
    // it a print batch does not start.
    void setPrinting(BatchPrinting* printing) { m_printing = printing; }
    // Printing goes here; by default the printing's printer.
    void setPrinter(QPrinter* printer) { m_printer = printer; }
    QPrinter& printer();
    // The "down" statistic of a record saved into the local store (control
    // number, status, server); by default the shell's statistics table.
    std::function<bool(const QString&, const QString&, const QString&)> recordStatistic;

    // ---- search results: each starts a batch on the marked rows ----
    void downloadtolocalstore(const QList<BatchRow>& marked);
    void exportselectedrecords(const QList<BatchRow>& marked);
    void printrecords(const QList<BatchRow>& marked);

    // ---- a local-store view (edit or proofreading view) ----
    void exportLocalRows(const QList<BatchRow>& marked);
    void printLocalRows(const QList<BatchRow>& marked, bool proofreadView);

    // Ends the batch after the record being handled.
    void cancel() { m_cancelled = true; }
    bool cancelRequested() const { return m_cancelled; }

    // The next full record in show mode is one the user opened from the grid:
    // it goes to recordToOpen, not into the list. A batch or a page command clears it.
    void setOpenOnArrival(bool on) { m_openOnArrival = on; }
    bool openOnArrival() const { return m_openOnArrival; }

    // The session's present hook: true when the answer was the batch's.
    bool onPresentAnswer(int connection, const QString& referenceId, int returned, int status, int errorCode,
                         const QString& errorMsg);

signals:
    // mode and the records done; after the summary message.
    void batchEnded(int mode, int count);
    // A record opened from the grid has come: its bytes, the set to read them
    // in, its format by field 245 and its database; for a new cataloguing window.
    void recordToOpen(int connection, const QByteArray& record, const QString& charset, const QString& format,
                      const QString& database);

private:
    enum class Step { Done, Skipped, Stop, Cancelled };
    bool startRemote(Mode mode, const QList<BatchRow>& marked);
    void askNext();
    void endBatch();
    void abortBatch();
    QByteArray takeRecord(int connection);
    QString decodingCharset(int connection, const QString& format) const;
    Step saveRecord(int connection, const QByteArray& bytes);
    Step exportRecord(int connection, const QByteArray& bytes);
    Step printRecord(int connection, const QByteArray& bytes);
    Step handleRecord(int connection);
    Step ensureExportFile();
    QString askExportName(const QString& filter, const QString& proposed);
    void reportProgress(const QString& status);
    void skipRecord();
    void startLocal(Mode mode, const QList<BatchRow>& marked);
    void localStep();
    Step exportLocalRow(const BatchRow& row);
    Step printLocalRow(const BatchRow& row);
    void endLocal();
    bool finishPrint();
    bool startPrint(const QList<BatchRow>& marked);
    RecordPrintJob& printJob();
    void watchConnection(int connection, ConnectionState state);
    void openArrived(int connection);

    SearchSession& m_session;
    QPointer<SearchSession> m_sessionAlive; // the window may drop the session first
    shell::LocalStore& m_store;
    const shell::LoginState& m_login;
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    BatchPrompts& m_prompts;
    BatchPrinting* m_printing = nullptr;
    QPrinter* m_printer = nullptr;
    std::unique_ptr<RecordPrintJob> m_job;

    int m_mode = Show;
    QList<BatchRow> m_rows;
    int m_next = 0; // index into m_rows of the row being handled
    int m_count = 0;
    qint64 m_firstRecordId = 0;
    qint64 m_lastRecordId = 0;
    bool m_cancelled = false;
    bool m_openOnArrival = false;
    // local-store rows
    bool m_localRunning = false;
    int m_localMode = Show;
    bool m_proofreadView = false;
    QString m_firstMarctype;
    ExportFile m_file;
};

} // namespace results
