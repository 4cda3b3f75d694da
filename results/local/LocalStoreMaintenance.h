#pragma once
// The maintenance commands of a local-store window as store operations: the
// clear of the user's rows (all, or keeping the unfinished ones), the delete
// of one listed row, and the check of a chosen store file. Every delete takes
// the logged-in user's id and removes only rows that user owns, whatever a
// grid cell says. Owns nothing; trusts no cell and no chosen path.

#include <QString>

namespace shell {
class LocalStore;
} // namespace shell

namespace results {

class LocalStoreMaintenance
{
public:
    LocalStoreMaintenance(shell::LocalStore& store, int userid);

    // Rows of the user still being edited or proofread.
    bool hasUnfinished();
    bool hasRows();
    // Every row of the user, or those neither being edited nor proofread.
    bool clearAll();
    bool clearFinished();
    // One listed row: only when the row's owner is the user.
    bool deleteRow(const QString& editid, qint64 recordid);

private:
    bool run(const QString& sql);

    shell::LocalStore& m_store;
    QString m_userid;
};

// The folder of a chosen store file, or a null string with the message to show
// in *message: the file itself must be called mervobm.mdb (any letter case).
QString databaseFolderOf(const QString& chosenPath, QString* message);

} // namespace results
