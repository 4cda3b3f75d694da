#pragma once
// The maintenance commands of a local-store window as store operations: the
// clear of the user's rows (all, or keeping the unfinished ones; long work,
// deleted a batch of rows at a time with a progress call before the first and
// between two batches, outside every transaction, that may stop it, each batch
// committed, so a stopped clear keeps the rest), the delete
// of one listed row, and the check of a chosen store file. Every delete takes
// the logged-in user's id and removes only rows that user owns, whatever a
// grid cell says. Owns nothing; trusts no cell and no chosen path.

#include <QString>

#include <functional>

namespace shell {
class LocalStore;
} // namespace shell

namespace results {

class LocalStoreMaintenance
{
public:
    static constexpr int kClearBatch = 2000;

    LocalStoreMaintenance(shell::LocalStore& store, int userid);

    // Called before the first batch of a clear and after each committed one
    // that more may follow, with the rows deleted so far and the rows the
    // clear takes; false stops the clear there.
    void setProgress(std::function<bool(int deleted, int total)> progress) { m_progress = std::move(progress); }
    void setClearBatch(int rows) { m_batch = rows > 0 ? rows : kClearBatch; }
    // What the last clear did: rows deleted, and whether the progress call stopped it.
    int deleted() const { return m_deleted; }
    bool stopped() const { return m_stopped; }

    // Rows of the user still being edited or proofread.
    bool hasUnfinished();
    bool hasRows();
    // Every row of the user, or those neither being edited nor proofread.
    bool clearAll();
    bool clearFinished();
    // One listed row: only when the row's owner is the user.
    bool deleteRow(const QString& editid, qint64 recordid);

private:
    bool clear(const QString& condition);
    // The rows a clear with this condition takes; 0 on an error (the clear then says why).
    int rowsMatching(const QString& condition);

    shell::LocalStore& m_store;
    QString m_userid;
    std::function<bool(int, int)> m_progress;
    int m_batch = kClearBatch;
    int m_deleted = 0;
    bool m_stopped = false;
};

// The folder of a chosen store file, or a null string with the message to show
// in *message: the file itself must be called mervobm.mdb (any letter case).
QString databaseFolderOf(const QString& chosenPath, QString* message);

} // namespace results
