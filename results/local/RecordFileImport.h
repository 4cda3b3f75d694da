#pragma once
// Imports a record file into the local store's table_marc for the logged-in
// user. Every record that reads to at least one field becomes a new row; its
// number comes from the store (above every row there, also those another
// window added meanwhile), so no two rows share a recordid. Rows are committed
// in batches: an import that ends early (a database failure, a cancel) keeps
// and reports what was committed. Shows its outcome through the message sink;
// owns nothing beyond one import; trusts nothing in the file.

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

struct ImportOutcome
{
    bool started = false;       // a user was logged in and the file opened
    bool complete = false;      // the whole file was read and committed
    int read = 0;               // records read (committed or not)
    int failed = 0;             // records that read to no field, or were not committed
    int stored = 0;             // rows committed
    qint64 first = 0;           // number of the first committed row (firststoredid)
    qint64 last = 0;            // number of the last committed row
};

class RecordFileImport
{
public:
    static constexpr int kDefaultBatchSize = 2000;

    RecordFileImport(shell::LocalStore& store, const shell::LoginState& login,
                     platform::MessageSink& messages);

    // Asks for the format of the whole file: "usmarc" (Yes) or "cnmarc" (No).
    static QString askFormat(platform::MessageSink& messages);

    void setBatchSize(int rows) { m_batchSize = rows > 0 ? rows : kDefaultBatchSize; }
    // Called after each record with the rows read so far minus the failed
    // ones; false stops the import after that record (its batch is committed).
    void setProgress(std::function<bool(int imported)> progress) { m_progress = std::move(progress); }
    // Whether to show the closing "共导入" message (the tool prints its own line).
    void setReportOutcome(bool report) { m_report = report; }

    ImportOutcome importrecordfile(const QString& path, const QString& format);

private:
    bool loggedInUser(QString& editid);

    shell::LocalStore& m_store;
    const shell::LoginState& m_login;
    platform::MessageSink& m_messages;
    std::function<bool(int)> m_progress;
    int m_batchSize = kDefaultBatchSize;
    bool m_report = true;
};

} // namespace results
