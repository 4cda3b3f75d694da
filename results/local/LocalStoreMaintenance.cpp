/*
 * Deletes a user's rows from table_marc, answers whether there are any, and checks the path of a
 * chosen store file. The user id is fixed at construction as text and bound into each query here,
 * which confines the clears to that user's rows. clearAll and clearFinished differ only in the
 * condition they hand to clear, which deletes in batches and leaves its result in deleted() and
 * stopped() until the next clear.
 */
#include "results/local/LocalStoreMaintenance.h"

#include "shell/LocalStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace results {

LocalStoreMaintenance::LocalStoreMaintenance(shell::LocalStore& store, int userid)
    : m_store(store), m_userid(QString::number(userid))
{
}

bool LocalStoreMaintenance::hasUnfinished()
{
    QSqlQuery q(m_store.database());
    q.prepare(QStringLiteral("SELECT 1 FROM table_marc WHERE editid = ?"
                             " AND (editstatus = 1 OR checkstatus = 1) LIMIT 1"));
    q.addBindValue(m_userid);
    return q.exec() && q.next();
}

bool LocalStoreMaintenance::hasRows()
{
    QSqlQuery q(m_store.database());
    q.prepare(QStringLiteral("SELECT 1 FROM table_marc WHERE editid = ? LIMIT 1"));
    q.addBindValue(m_userid);
    return q.exec() && q.next();
}

// condition is appended to the WHERE clause as it stands, so it must be empty or begin with "
// AND", and must hold no placeholder of its own.
int LocalStoreMaintenance::rowsMatching(const QString& condition)
{
    QSqlQuery q(m_store.database());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM table_marc WHERE editid = ?") + condition);
    q.addBindValue(m_userid);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

// True means no database error, and a stop by the progress call is also true: stopped() tells the
// two apart. With 4500 rows and a batch of 2000 the rounds remove 2000, 2000 and 500, and the
// short round ends the loop. With exactly 4000 a third round removes 0 and ends it.
bool LocalStoreMaintenance::clear(const QString& condition)
{
    m_deleted = 0;
    m_stopped = false;
    const int total = m_progress ? rowsMatching(condition) : 0;
    if (m_progress && !m_progress(0, total)) {
        m_stopped = true;
        return true;
    }
    for (;;) {
        int removed = 0;
        const bool ok = m_store.transaction([&] {
            QSqlQuery q(m_store.database());
            q.prepare(QStringLiteral("DELETE FROM table_marc WHERE recordid IN (SELECT recordid"
                                     " FROM table_marc WHERE editid = ?")
                      + condition + QStringLiteral(" LIMIT ?)"));
            q.addBindValue(m_userid);
            q.addBindValue(m_batch);
            if (!q.exec())
                return false;
            removed = q.numRowsAffected();
            return true;
        });
        if (!ok)
            return false;
        // Added only after the transaction succeeded, so a later failure leaves the count of the
        // batches that were really removed.
        m_deleted += removed;
        if (removed < m_batch)
            return true;
        if (m_progress && !m_progress(m_deleted, total)) {
            m_stopped = true;
            return true;
        }
    }
}

bool LocalStoreMaintenance::clearAll()
{
    return clear(QString());
}

// A missing state is neither "being edited" nor "being proofread".
bool LocalStoreMaintenance::clearFinished()
{
    // In SQL a NULL state compared with <> 1 is not true, and the row would be left behind. With
    // coalesce, editstatus 2 and a NULL checkstatus compare as 2 and 0, and the row is cleared.
    return clear(QStringLiteral(" AND coalesce(editstatus, 0) <> 1 AND coalesce(checkstatus, 0) <> 1"));
}

// The owner is compared as text, so "07" does not match user 7. The id is also handed to remove
// along with the recordid.
bool LocalStoreMaintenance::deleteRow(const QString& editid, qint64 recordid)
{
    if (editid != m_userid)
        return false;
    return m_store.records().remove(editid, recordid);
}

QString databaseFolderOf(const QString& chosenPath, QString* message)
{
    const QFileInfo chosen(chosenPath);
    if (chosenPath.trimmed().isEmpty() || chosen.fileName().isEmpty()) {
        if (message)
            *message = QStringLiteral("选择的文件有误，当前没有选择文件或选择文件不是mervobm.mdb。");
        return QString();
    }
    if (chosen.fileName().toLower() != shell::LocalStore::kFileName) {
        if (message)
            *message = QStringLiteral("选择的文件有误，文件名必须为mervobm.mdb");
        return QString();
    }
    // On success *message is left untouched. A relative path is resolved against the current
    // directory, and the result ends with a separator so that a file name can be appended
    // directly.
    return QDir::toNativeSeparators(chosen.absolutePath()) + QDir::separator();
}

} // namespace results
