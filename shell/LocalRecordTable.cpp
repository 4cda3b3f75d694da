/*
 * Stores, finds, exports and deletes the records of table_marc over the shared store connection.
 * Full rows travel as MarcRow in the column order of kMarcColumns, which the reader, the value
 * list and the prepared inserter follow by position. Export calls first turn a MarcSelection into
 * SQL through selectionSql, so that selecting, counting and deleting work on the same condition.
 * Single writes run in a transaction of their own, while MarcRowInserter leaves the transaction to
 * its caller.
 */
#include "shell/LocalRecordTable.h"

#include "shell/LocalStoreConnection.h"
#include "shell/LocalStoreValues.h"

#include "platform/core/CharsetNames.h"

#include <QDate>
#include <QSqlError>

namespace shell {

using namespace storevalues;

namespace {

// The order is a contract: readMarcRow reads by these positions, marcValues and
// MarcRowInserter::insert bind by them, and the UPDATE statement repeats them. A column added or
// moved here must change in those places too, along with the thirteen placeholders of
// insertStatement.
const char* const kMarcColumns = "recordid, editid, editmarc, language, marctype, editstatus, edittime, Message,"
                                 " CheckMarc, checkid, checkstatus, checktime, checklan";

// The character-set names a record column may be stored in (compared in lower
// case); a Windows locale number in decimal is accepted as well, as the record
// reader accepts it.
const QStringList kRecordCharsets = {
    QString(platform::charsets::kGbk).toLower(),
    platform::charsets::kDefault,
    platform::charsets::kUcs2,
    platform::charsets::kUnicode,
    platform::charsets::kUtf8,
    platform::charsets::kUnicodeUtf8,
};

QString charsetCheck(const QString& column)
{
    // NOT GLOB '*[^0-9]*' is true when no character is a non-digit, so "936" passes as a number.
    // Other text must be in the list, in any letter case.
    return QStringLiteral("%1 TEXT CHECK (%1 IS NULL OR %1 = '' OR %1 NOT GLOB '*[^0-9]*'"
                          " OR lower(%1) IN ('%2'))")
        .arg(column, kRecordCharsets.join(QStringLiteral("', '")));
}

QString dateCheck(const QString& column)
{
    // Checks only the shape, eight digits, not the calendar. The fixed width is what lets
    // selectionSql compare dates as text.
    return QStringLiteral("%1 TEXT CHECK (%1 IS NULL OR %1 = '' OR %1 GLOB"
                          " '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]')")
        .arg(column);
}

QString statusCheck(const QString& column)
{
    return QStringLiteral("%1 INTEGER CHECK (%1 IS NULL OR %1 BETWEEN 0 AND 3)").arg(column);
}

MarcRow readMarcRow(const QSqlQuery& q)
{
    MarcRow row;
    row.recordid = q.value(0).toLongLong();
    row.editid = readText(q.value(1));
    row.editmarc = q.value(2).toByteArray();
    row.language = readText(q.value(3));
    row.marctype = readText(q.value(4));
    row.editstatus = readOptionalInt(q.value(5));
    row.edittime = readText(q.value(6));
    row.message = readText(q.value(7));
    row.checkmarc = q.value(8).toByteArray();
    row.checkid = readText(q.value(9));
    row.checkstatus = readOptionalInt(q.value(10));
    row.checktime = readText(q.value(11));
    row.checklan = readText(q.value(12));
    return row;
}

// The values of a row in the order of kMarcColumns.
QVariantList marcValues(const MarcRow& row, qint64 recordid)
{
    return {recordid,
            text(row.editid),
            bytes(row.editmarc),
            text(row.language),
            text(row.marctype),
            optionalInt(row.editstatus),
            text(row.edittime),
            text(row.message),
            bytes(row.checkmarc),
            text(row.checkid),
            optionalInt(row.checkstatus),
            text(row.checktime),
            text(row.checklan)};
}

// A row saved from a search or imported from a file carries no date of its
// own: it is dated the day it came in, so that the export's "当天" and a
// period find it.
MarcRow datedRow(const MarcRow& row)
{
    // Only an empty date is filled in; a date the row brings is kept. Both insert paths come
    // through here, but update() does not, so there an empty edittime is written as it is.
    MarcRow dated = row;
    if (dated.edittime.isEmpty())
        dated.edittime = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    return dated;
}

QString insertStatement()
{
    return QStringLiteral("INSERT INTO table_marc (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .arg(QLatin1String(kMarcColumns));
}

// Conditions of an export selection: fixed fragments, values bound.
struct SelectionSql
{
    QString recordColumns; // record text and its character set
    QString where;
    QVariantList values;
};

// Builds conditions and values side by side, so each placeholder must get its value in the same
// order. BeingEdited with fromDate 20240101, owner 7 and marctype usmarc gives "edittime >= ? AND
// editid = ? AND marctype = ? AND (editstatus = 1 OR editstatus = 3)" with the values 20240101,
// "7", usmarc.
SelectionSql selectionSql(const MarcSelection& s)
{
    SelectionSql out;
    const bool checked = s.state == MarcSelection::State::EditFinished;
    // With everything set, the edited version is read even when the state is EditFinished.
    out.recordColumns = (checked && !s.everything) ? QStringLiteral("CheckMarc, checklan")
                                                   : QStringLiteral("editmarc, language");
    // The condition stays empty here, so removeSelected() with such a selection deletes every row
    // of the table.
    if (s.everything)
        return out;
    const QString timeColumn = checked ? QStringLiteral("checktime") : QStringLiteral("edittime");
    const QString idColumn = checked ? QStringLiteral("checkid") : QStringLiteral("editid");
    QStringList conditions;
    if (!s.fromDate.isEmpty()) {
        // Text order equals date order for yyyymmdd, and both bounds are inclusive. A NULL date
        // fails either bound; an empty one fails this bound but passes the upper one.
        conditions << timeColumn + QStringLiteral(" >= ?");
        out.values << s.fromDate;
    }
    if (!s.toDate.isEmpty()) {
        conditions << timeColumn + QStringLiteral(" <= ?");
        out.values << s.toDate;
    }
    if (s.ownerId) {
        conditions << idColumn + QStringLiteral(" = ?");
        // The id columns are TEXT, so the number is bound as decimal text.
        out.values << QString::number(*s.ownerId);
    }
    conditions << QStringLiteral("marctype = ?");
    out.values << s.marctype;
    // State::All adds no status condition, so rows of any editstatus match.
    if (s.state == MarcSelection::State::BeingEdited)
        conditions << QStringLiteral("(editstatus = 1 OR editstatus = 3)");
    else if (checked)
        conditions << QStringLiteral("editstatus = 2");
    out.where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return out;
}

} // namespace

QStringList LocalRecordTable::schema()
{
    // The value sets are part of the schema, so that a wrong value is refused
    // wherever it comes from.
    const QString columns =
        QStringList{
            QStringLiteral("recordid INTEGER PRIMARY KEY"),
            QStringLiteral("editid TEXT"),
            QStringLiteral("editmarc BLOB"),
            charsetCheck(QStringLiteral("language")),
            QStringLiteral("marctype TEXT"),
            statusCheck(QStringLiteral("editstatus")),
            dateCheck(QStringLiteral("edittime")),
            QStringLiteral("Message TEXT"),
            QStringLiteral("CheckMarc BLOB"),
            QStringLiteral("checkid TEXT"),
            statusCheck(QStringLiteral("checkstatus")),
            dateCheck(QStringLiteral("checktime")),
            charsetCheck(QStringLiteral("checklan")),
        }
            .join(QStringLiteral(", "));
    return QStringList{QStringLiteral("CREATE TABLE table_marc (%1)").arg(columns),
                       QStringLiteral("CREATE INDEX table_marc_editid ON table_marc (editid)"),
                       QStringLiteral("CREATE INDEX table_marc_checkid ON table_marc (checkid)")}
           + viewIndexes();
}

// The window's two views count and page their rows in record number order:
// with the columns they test in the index, neither a count nor the search for
// a far page reads the rows themselves.
QStringList LocalRecordTable::viewIndexes()
{
    return {QStringLiteral("CREATE INDEX IF NOT EXISTS table_marc_edit_view"
                           " ON table_marc (editid, recordid, marctype)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS table_marc_proofread_view"
                           " ON table_marc (editstatus, recordid, marctype, checkid)")};
}

qint64 LocalRecordTable::nextRecordId()
{
    // MAX over an empty table still returns one row, holding NULL, which gives 1; a highest number
    // of 41 gives 42. No result at all gives 0, which callers treat as failure. Once the highest
    // row is deleted, its number is handed out again.
    return m_db
        .selectFirst(QStringLiteral("SELECT MAX(recordid) FROM table_marc"), {},
                     [](const QSqlQuery& q) {
                         return q.value(0).isNull() ? qint64(1) : q.value(0).toLongLong() + 1;
                     })
        .value_or(0);
}

MarcRowInserter::MarcRowInserter(LocalStoreConnection& connection) : m_db(connection)
{
}

bool MarcRowInserter::insert(const MarcRow& row)
{
    // The statement is prepared on the first row and reused for the later ones, so the
    // connection's readiness is tested only until that has succeeded.
    if (!m_statement.isPrepared()) {
        if (!m_db.ready())
            return false;
        sqlite3* handle = platform::sqliteHandle(m_db.db());
        if (!handle)
            return m_db.fail(LocalStoreError::NotADatabase, QStringLiteral("not an SQLite store"));
        if (!m_statement.prepare(handle, insertStatement().toUtf8().constData()))
            return m_db.fail(m_statement.sqlError());
    }
    // Bound as marcValues() binds them through Qt SQL, in kMarcColumns' order.
    const MarcRow dated = datedRow(row);
    platform::SqliteStatement& q = m_statement;
    // The number is bound as given: 0 is not replaced by the next free one, as
    // LocalRecordTable::insert would do.
    q.bindInt(1, row.recordid);
    q.bindString(2, dated.editid);
    q.bindBytes(3, dated.editmarc);
    q.bindString(4, dated.language);
    q.bindString(5, dated.marctype);
    bindOptionalInt(6, dated.editstatus);
    q.bindString(7, dated.edittime);
    q.bindString(8, dated.message);
    q.bindBytes(9, dated.checkmarc);
    q.bindString(10, dated.checkid);
    bindOptionalInt(11, dated.checkstatus);
    q.bindString(12, dated.checktime);
    q.bindString(13, dated.checklan);
    const bool ok = q.run();
    // The error is taken before the reset, so that it still describes this run. The reset follows
    // on failure too, leaving the statement ready for the next row.
    const QSqlError error = ok ? QSqlError() : q.sqlError();
    q.reset();
    return ok || m_db.fail(error);
}

void MarcRowInserter::bindOptionalInt(int index, const std::optional<int>& value)
{
    if (value)
        m_statement.bindInt(index, *value);
    else
        m_statement.bindNull(index);
}

qint64 LocalRecordTable::insert(const MarcRow& row)
{
    qint64 id = 0;
    // The highest number is read in the same transaction that inserts the row, so the number and
    // its use belong together.
    m_db.transaction([&] {
        id = row.recordid;
        if (id == 0) {
            id = nextRecordId();
            if (id == 0)
                return false;
        }
        return m_db.exec(insertStatement(), marcValues(datedRow(row), id));
    });
    // id is set before the INSERT runs and so proves nothing by itself; the connection's error
    // state decides whether it is returned.
    return m_db.error() == LocalStoreError::None ? id : 0;
}

bool LocalRecordTable::update(const MarcRow& row)
{
    return m_db.transaction([&] {
        QSqlQuery q(m_db.db());
        if (!m_db.exec(q,
                       QStringLiteral("UPDATE table_marc SET recordid = ?, editid = ?,"
                                      " editmarc = ?, language = ?, marctype = ?,"
                                      " editstatus = ?, edittime = ?, Message = ?,"
                                      " CheckMarc = ?, checkid = ?, checkstatus = ?,"
                                      " checktime = ?, checklan = ? WHERE recordid = ?"),
                       marcValues(row, row.recordid) << row.recordid))
            return false;
        // An UPDATE that matches no row is no SQL error, so a vanished record has to be detected
        // here. SQLite counts matched rows even if their values stay the same, so saving an
        // unchanged record still gives 1.
        if (q.numRowsAffected() != 1)
            return m_db.fail(LocalStoreError::Failed, QStringLiteral("no such record"));
        return true;
    });
}

std::optional<MarcRow> LocalRecordTable::find(qint64 recordid)
{
    return m_db.selectFirst(
        QStringLiteral("SELECT %1 FROM table_marc WHERE recordid = ?").arg(QLatin1String(kMarcColumns)),
        {recordid}, readMarcRow);
}

std::optional<MarcRow> LocalRecordTable::find(const QString& editid, qint64 recordid)
{
    // The owner is part of the condition: a record that exists under another editid is not found.
    return m_db.selectFirst(QStringLiteral("SELECT %1 FROM table_marc WHERE editid = ?"
                                           " AND recordid = ?")
                                .arg(QLatin1String(kMarcColumns)),
                            {editid, recordid}, readMarcRow);
}

QList<MarcRow> LocalRecordTable::rows(const QString& editid)
{
    const bool everyOwner = editid.isEmpty();
    return m_db.selectRows(QStringLiteral("SELECT %1 FROM table_marc%2 ORDER BY recordid DESC")
                               .arg(QLatin1String(kMarcColumns),
                                    everyOwner ? QString() : QStringLiteral(" WHERE editid = ?")),
                           everyOwner ? QVariantList() : QVariantList{editid}, readMarcRow);
}

bool LocalRecordTable::remove(const QString& editid, qint64 recordid)
{
    return m_db.transaction([&] {
        // The owner must match as well, and a pair that matches no row deletes nothing without an
        // SQL error.
        return m_db.exec(QStringLiteral("DELETE FROM table_marc WHERE editid = ? AND recordid = ?"),
                         {editid, recordid});
    });
}

bool LocalRecordTable::hasRowsOfUser(int userid)
{
    const QString id = QString::number(userid);
    // Only the existence of a row matters, so the search ends at the first hit and the selected 1
    // is never looked at.
    return m_db
        .selectFirst(QStringLiteral("SELECT 1 FROM table_marc WHERE editid = ?"
                                    " OR checkid = ? LIMIT 1"),
                     {id, id}, readInt)
        .has_value();
}

namespace {

QString exportSelect(const SelectionSql& sql)
{
    // recordColumns stands for two columns, so the result is recordid, record text, character set,
    // marctype, at the positions 0 to 3 that readExportRow uses.
    return QStringLiteral("SELECT recordid, %1, marctype FROM table_marc%2 ORDER BY recordid")
        .arg(sql.recordColumns, sql.where);
}

MarcExportRow readExportRow(const QSqlQuery& q)
{
    return MarcExportRow{q.value(0).toLongLong(), q.value(1).toByteArray(), readText(q.value(2)),
                         readText(q.value(3))};
}

} // namespace

QList<MarcExportRow> LocalRecordTable::select(const MarcSelection& selection)
{
    const SelectionSql sql = selectionSql(selection);
    return m_db.selectRows(exportSelect(sql), sql.values, readExportRow);
}

bool LocalRecordTable::forEachSelected(const MarcSelection& selection,
                                       const std::function<bool(const MarcExportRow&)>& take)
{
    if (!m_db.ready())
        return false;
    const SelectionSql sql = selectionSql(selection);
    QSqlQuery q(m_db.db());
    q.setForwardOnly(true); // rows are read as they are taken, not cached
    if (!m_db.exec(q, exportSelect(sql), sql.values))
        return false;
    while (q.next()) {
        // A stop asked for by take is not an error: the function still returns true.
        if (!take(readExportRow(q)))
            break;
    }
    // next() returns false both at the end of the rows and on a failure; only lastError tells them
    // apart, so a broken read is not mistaken for a complete export.
    if (q.lastError().isValid())
        return m_db.fail(q.lastError());
    return true;
}

int LocalRecordTable::count(const MarcSelection& selection)
{
    const SelectionSql sql = selectionSql(selection);
    return m_db.selectFirst(QStringLiteral("SELECT COUNT(*) FROM table_marc") + sql.where, sql.values, readInt)
        .value_or(0);
}

bool LocalRecordTable::removeSelected(const MarcSelection& selection)
{
    const SelectionSql sql = selectionSql(selection);
    // Whole rows go, with both their edited and proofread versions, whichever version the
    // selection's state would export.
    return m_db.transaction(
        [&] { return m_db.exec(QStringLiteral("DELETE FROM table_marc") + sql.where, sql.values); });
}

bool LocalRecordTable::removeIds(const QList<qint64>& recordids)
{
    // The first failing DELETE makes the whole transaction fail, which keeps the list all or none.
    // An id without a row simply deletes nothing.
    return m_db.transaction([&] {
        for (qint64 id : recordids) {
            if (!m_db.exec(QStringLiteral("DELETE FROM table_marc WHERE recordid = ?"), {id}))
                return false;
        }
        return true;
    });
}

} // namespace shell
