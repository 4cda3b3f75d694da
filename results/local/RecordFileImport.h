#pragma once
// Imports a record file into the local store's table_marc for the logged-in
// user. Every record that reads to at least one field becomes a new row
// holding the record's bytes exactly, in the set the record is in; its number
// comes from the store (above every row there, also those another window
// added meanwhile), so no two rows share a recordid. Rows are committed in
// batches, and the progress call comes only between two batches, never inside
// a transaction: whatever runs there (the window's events) meets a store with
// nothing open. An import that ends early (a cancel, a database failure the
// user does not go on from) keeps and reports what was committed. Asks and
// tells through the message sink; owns nothing beyond one import; trusts
// nothing in the file.

#include <QString>

#include <functional>

namespace platform {
class MessageSink;
} // namespace platform

namespace shell {
class LocalStore;
struct LoginState;
} // namespace shell

namespace results {

class RecordFileReader;

struct ImportOutcome
{
    bool started = false;   // a user was logged in and the file opened
    bool complete = false;  // the whole file was read and every readable record committed
    bool cancelled = false; // the progress call stopped it
    bool abandoned = false; // ended after a database failure, the user not going on
    int read = 0;           // records read (committed or not)
    int failed = 0;         // records that read to no field, or were not committed
    int stored = 0;         // rows committed
    int errors = 0;         // database failures met
    qint64 first = 0;       // number of the first committed row (firststoredid)
    qint64 last = 0;        // number of the last committed row
};

// How far an import is, as the progress call sees it.
struct ImportProgress
{
    int imported = 0; // rows committed so far
    int read = 0;     // records read so far
    int total = 0;    // records in the file
};

class RecordFileImport
{
public:
    static constexpr int kDefaultBatchSize = 2000;
    // A batch also ends once it has run this long, so that the window's events
    // wait no longer than that however large the records are.
    static constexpr int kDefaultBatchMilliseconds = 100;

    RecordFileImport(shell::LocalStore& store, const shell::LoginState& login, platform::MessageSink& messages);

    // Asks for the format of the whole file: "usmarc" (Yes) or "cnmarc" (No).
    static QString askFormat(platform::MessageSink& messages);
    // The closing message of an import: what was committed, and whether a
    // cancel stopped it; nothing for one that did not start or was abandoned.
    static void reportOutcome(const ImportOutcome& outcome, platform::MessageSink& messages);

    // Rows a batch holds at most, and how long it may run (0: no limit).
    void setBatchSize(int rows) { m_batchSize = rows > 0 ? rows : kDefaultBatchSize; }
    void setBatchMilliseconds(int ms) { m_batchMilliseconds = ms > 0 ? ms : 0; }
    // Called once before the first batch and after each committed one; false
    // stops the import there, every batch committed so far kept.
    void setProgress(std::function<bool(const ImportProgress&)> progress) { m_progress = std::move(progress); }

    ImportOutcome importrecordfile(const QString& path, const QString& format);

private:
    struct Batch;
    bool loggedInUser(QString& editid);
    Batch importBatch(RecordFileReader& reader, const QString& format, const QString& editid, qint64 lastNumber);
    // After a database failure at record readCount: whether to go on.
    bool goOnAfterFailure(int readCount, const QString& error);

    shell::LocalStore& m_store;
    const shell::LoginState& m_login;
    platform::MessageSink& m_messages;
    std::function<bool(const ImportProgress&)> m_progress;
    int m_batchSize = kDefaultBatchSize;
    int m_batchMilliseconds = kDefaultBatchMilliseconds;
};

} // namespace results
