#pragma once
// The local store mervobm.mdb: local users, the local temporary record store,
// statistics, search history and the server notices already seen. The file
// keeps its historic name but holds an SQLite database reached through Qt SQL
// under one named connection, which this class owns with its open, close and
// reopen, its last error and its transactions. The statements of each table
// live in the table's own class (records(), users(), statistics(),
// searchHistory(), notices()); they run on this connection, bind every value,
// and report their failures here. Nothing here shows a message: failures come
// back as an error kind (and the number showError knows) for the caller.

#include "shell/ErrorNumbers.h"
#include "shell/LocalNoticeTable.h"
#include "shell/LocalRecordTable.h"
#include "shell/LocalSearchHistoryTable.h"
#include "shell/LocalStatisticsTable.h"
#include "shell/LocalStoreConnection.h"
#include "shell/LocalUserTable.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace shell {

class LocalStore
{
public:
    static const QString kFileName;          // "mervobm.mdb"
    static const QString kDefaultConnection; // "localDb"

    explicit LocalStore(const QString& connectionName = kDefaultConnection);
    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // Creates the file with the five tables (the set-up, and the first start
    // when the user data folder has none). The tables are made in a scratch
    // file beside it that is renamed into place only when complete, so that a
    // creation cut short leaves no file, never a broken one. Refuses a file
    // that is already created (see isCreated) and anything that is no file.
    // afterStep, when set, is called after each write with its number from 1,
    // so that a test can stop a creation part-way.
    static bool createDatabase(const QString& filePath, LocalStoreError* error = nullptr,
                               QString* errorText = nullptr, const std::function<void(int step)>& afterStep = {});
    // False when there is no such file or it holds no table at all (a zero-length
    // file, or the leftover of a creation that an earlier build had cut short);
    // such a file is taken as not yet created. Any other file counts as created
    // and is never replaced; open() reports what is wrong with it.
    static bool isCreated(const QString& filePath);

    // Opens folder/mervobm.mdb (the folder with or without a trailing separator)
    // and checks that it is a database holding the five tables.
    bool open(const QString& folder);
    void close();
    bool isOpen() const;
    // Closes and opens the same file again (after a missing-table error).
    bool reopen();

    QString folder() const;
    QString filePath() const;
    QString connectionName() const;
    // The open connection, for statements other subsystems run themselves
    // (with bound values only).
    QSqlDatabase database() const;

    // The outcome of the last call, of the store or of one of its tables.
    LocalStoreError lastError() const;
    int lastErrorNumber() const;
    QString lastErrorText() const;

    // Runs change, which calls the tables, as one transaction: all of it or
    // nothing. change returns false (after a failing call) to undo everything.
    bool transaction(const std::function<bool()>& change);

    // The export's delete: exactly the rows it wrote, in one transaction, so
    // that rows saved meanwhile that the same choices would match stay.
    bool deleteMarcRecords(const QList<qint64>& recordids) { return m_records.removeIds(recordids); }

    LocalRecordTable& records() { return m_records; }
    LocalUserTable& users() { return m_users; }
    LocalStatisticsTable& statistics() { return m_statistics; }
    LocalSearchHistoryTable& searchHistory() { return m_searchHistory; }
    LocalNoticeTable& notices() { return m_notices; }

private:
    bool checkTables();
    void addViewIndexes();

    LocalStoreConnection m_db;
    QString m_folder;
    QString m_file;
    LocalRecordTable m_records{m_db};
    LocalUserTable m_users{m_db};
    LocalStatisticsTable m_statistics{m_db};
    LocalSearchHistoryTable m_searchHistory{m_db};
    LocalNoticeTable m_notices{m_db};
};

} // namespace shell
