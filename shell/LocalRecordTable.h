#pragma once
// table_marc of the local store: the local temporary store of records saved on
// this machine, each with an edited and a proofread version. Runs its
// statements on the store's connection and reports failures through it.
// Export selections arrive as values, never as statement text.

#include "platform/core/SqliteStatement.h"

#include <QByteArray>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace shell {

class LocalStoreConnection;

// A row of table_marc. Record columns are the ISO 2709 bytes in the character
// set their companion column names ("GBK", "default", "ucs-2", "unicode", "utf-8").
// Null strings and empty optionals are stored as NULL.
struct MarcRow
{
    qint64 recordid = 0; // 0 on insert: the store assigns max + 1
    QString editid;      // userid of the cataloguer, as decimal text
    QByteArray editmarc;
    QString language;
    QString marctype; // "usmarc", "cnmarc", or longer names for authority rows
    std::optional<int> editstatus;
    QString edittime; // yyyymmdd; empty on insert: the day of the insert
    QString message;
    QByteArray checkmarc;
    QString checkid; // null until a proofreader saves
    std::optional<int> checkstatus;
    QString checktime; // yyyymmdd
    QString checklan;
};

// Which rows an export takes (the export dialog's choices as values).
struct MarcSelection
{
    enum class State { All, BeingEdited, EditFinished };
    bool everything = false;    // every row, no other condition
    State state = State::All;   // EditFinished selects the proofread version
    std::optional<int> ownerId; // editid (checkid for EditFinished); none = every user
    QString marctype;           // required unless everything
    QString fromDate;           // yyyymmdd, empty = no lower bound
    QString toDate;             // yyyymmdd, empty = no upper bound
};

// One record as an export reads it: the text, its character set and format.
struct MarcExportRow
{
    qint64 recordid = 0;
    QByteArray record;
    QString language;
    QString marctype;
};

// Inserts rows with their recordid set, one after the other on one prepared
// statement: for an import of many rows, inside a transaction of the caller.
// Each row is in the table as soon as insert returns, so a number taken
// meanwhile by anyone else (max + 1) never meets one of its rows.
class MarcRowInserter
{
public:
    explicit MarcRowInserter(LocalStoreConnection& connection);
    bool insert(const MarcRow& row);

private:
    void bindOptionalInt(int index, const std::optional<int>& value);
    LocalStoreConnection& m_db;
    // On SQLite's own interface: an import binds thirteen values a row, where
    // Qt SQL's per-value work cost as much as SQLite's insert.
    platform::SqliteStatement m_statement;
};

class LocalRecordTable
{
public:
    static constexpr const char* kTableName = "table_marc";
    // The statements that create the table and its indexes in a new store.
    static QStringList schema();
    // The indexes the local views page by, also made in a store an earlier
    // version created (a no-op where they exist).
    static QStringList viewIndexes();

    explicit LocalRecordTable(LocalStoreConnection& connection) : m_db(connection) {}

    // The number the next new row gets (max + 1, 1 in an empty table); 0 on an error.
    qint64 nextRecordId();
    // Inserts the row; recordid 0 takes max + 1. Returns the recordid, 0 on failure.
    qint64 insert(const MarcRow& row);
    MarcRowInserter inserter() { return MarcRowInserter(m_db); }
    // Replaces every column of the row with row.recordid.
    bool update(const MarcRow& row);
    std::optional<MarcRow> find(qint64 recordid);
    std::optional<MarcRow> find(const QString& editid, qint64 recordid);
    // Rows of one owner (empty editid = every row), newest recordid first.
    QList<MarcRow> rows(const QString& editid = QString());
    bool remove(const QString& editid, qint64 recordid);
    // True when some row has the user as editid or checkid.
    bool hasRowsOfUser(int userid);

    QList<MarcExportRow> select(const MarcSelection& selection);
    // The same rows one at a time, never all in memory; each goes to take,
    // which returns false to stop. False on a database error.
    bool forEachSelected(const MarcSelection& selection, const std::function<bool(const MarcExportRow&)>& take);
    int count(const MarcSelection& selection);
    bool removeSelected(const MarcSelection& selection);
    // Deletes exactly these rows, all or none; ids that are gone are no error.
    bool removeIds(const QList<qint64>& recordids);

private:
    LocalStoreConnection& m_db;
};

} // namespace shell
