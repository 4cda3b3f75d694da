/*
 * Reads one page of table_marc for the edit or the proofreading view and works out each row's
 * text, character set and status. The kind chosen at construction selects the filter in
 * condition(), which total, rowsFrom and keyAt share, so counts, positions and rows refer to the
 * same set. page continues from the record numbers of the page shown where it can, and otherwise
 * asks keyAt for the key at a position. The caller turns the returned rows into a LocalPagePlace
 * and passes it to the next call.
 */
#include "results/local/LocalView.h"

#include "results/local/StoredCharset.h"

#include "platform/core/SettingKeys.h"
#include "shell/LocalStore.h"

#include <QSqlQuery>

#include <algorithm>

namespace results {

namespace {

bool is(std::optional<int> status, int value)
{
    return status && *status == value;
}

} // namespace

// The proofreading view looks at checkstatus alone. In the edit view checkstatus comes first, and
// editstatus counts only while checkstatus is 0: editstatus 2 gives 3 with checkstatus 0, but 4
// with 1 and 5 with 2. A missing checkstatus is not 0 either and gives 5.
int localStatusCode(LocalViewKind kind, std::optional<int> editstatus, std::optional<int> checkstatus)
{
    if (kind == LocalViewKind::Proofread) {
        if (is(checkstatus, 1))
            return 2;
        if (is(checkstatus, 2))
            return 3;
        return is(checkstatus, 3) ? 6 : 1;
    }
    if (!is(checkstatus, 0))
        return is(checkstatus, 1) ? 4 : 5;
    if (is(editstatus, 2))
        return 3;
    if (is(editstatus, 1))
        return 2;
    return is(editstatus, 3) ? 6 : 1;
}

// Red is the lowest byte here, the reverse of Qt's 0xRRGGBB, so the value must be converted before
// it becomes a QColor.
quint32 localStatusColour(int code)
{
    switch (code) {
    case 2: return 0xFF0000;   // blue
    case 3: return 0x00FF00;   // green
    case 4: return 0x0000FF;   // red
    case 5: return 0x00FFFF;   // yellow
    case 6: return 0x80000010; // system button shadow
    default: return 0xFFFFFF;  // white
    }
}

QString localPageText(qint64 first, qint64 last, qint64 total)
{
    return QStringLiteral("第%1到%2条/%3条记录").arg(first).arg(last).arg(total);
}

// " 25 " gives 25, while an empty, non-numeric, zero or negative setting gives the default.
int localPageSize(const platform::SettingsStore& settings)
{
    bool ok = false;
    const int size = platform::readValue(settings, platform::Setting::PageSize).trimmed().toInt(&ok);
    return ok && size > 0 ? size : LocalView::kDefaultPageSize;
}

LocalView::LocalView(shell::LocalStore& store, LocalViewKind kind, int userid)
    : m_store(store), m_kind(kind), m_userid(QString::number(userid))
{
}

// Authority rows carry longer format names and never show here.
QString LocalView::condition() const
{
    // Both filters hold exactly one placeholder, for the user id; the callers rely on this and
    // bind m_userid first.
    if (m_kind == LocalViewKind::Edit)
        return QStringLiteral(" WHERE editid = ? AND length(marctype) = 6");
    return QStringLiteral(" WHERE editstatus = 2 AND length(marctype) = 6"
                          " AND (checkid IS NULL OR checkid = ?)");
}

qint64 LocalView::total()
{
    QSqlQuery q(m_store.database());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM table_marc") + condition());
    q.addBindValue(m_userid);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// The column numbers follow the SELECT list in rowsFrom; a change to one needs the same change in
// the other.
LocalViewRow LocalView::readRow(const QSqlQuery& q) const
{
    LocalViewRow row;
    row.recordid = q.value(0).toLongLong();
    row.editid = q.value(1).toString();
    row.marctype = q.value(2).toString();
    // A row with a checkid shows its proofread version. Text and character set must switch
    // together, or the record would be read in the other version's set.
    const bool proofread = m_kind == LocalViewKind::Proofread && !q.value(6).isNull();
    row.record = q.value(proofread ? 5 : 3).toByteArray();
    row.charset = storedCharset(q.value(proofread ? 7 : 4).toString());
    const auto status = [&q](int column) {
        return q.value(column).isNull() ? std::nullopt : std::optional<int>(q.value(column).toInt());
    };
    row.status = localStatusCode(m_kind, status(8), status(9));
    return row;
}

QList<LocalViewRow> LocalView::rowsFrom(const QString& keyTest, std::optional<qint64> key, bool ascending,
                                        int count)
{
    QList<LocalViewRow> rows;
    if (count < 1)
        return rows;
    QSqlQuery q(m_store.database());
    q.prepare(QStringLiteral("SELECT recordid, editid, marctype, editmarc, language, CheckMarc,"
                             " checkid, checklan, editstatus, checkstatus FROM table_marc")
              + condition() + (key ? QStringLiteral(" AND recordid ") + keyTest + QStringLiteral(" ?") : QString())
              + (ascending ? QStringLiteral(" ORDER BY recordid ASC") : QStringLiteral(" ORDER BY recordid DESC"))
              + QStringLiteral(" LIMIT ?"));
    q.addBindValue(m_userid);
    if (key)
        q.addBindValue(*key);
    q.addBindValue(count);
    if (!q.exec())
        return rows;
    while (q.next())
        rows << readRow(q);
    // The view runs from high to low record numbers, so the rows just before a key are the
    // smallest ones above it. For key 50 and count 3, ascending order finds 51, 52, 53, and the
    // reversal gives 53, 52, 51; descending order would have picked the three newest rows instead.
    if (ascending)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

std::optional<qint64> LocalView::keyAt(qint64 position, qint64 total)
{
    // Skips the smaller number of rows. Position 95 of 100 is read ascending with offset 5,
    // position 10 descending with offset 9. An unknown total of -1 makes this false, as does the 0
    // of the retry below, which therefore runs only once.
    const bool fromEnd = position <= total && position - 1 > total - position;
    QSqlQuery q(m_store.database());
    q.prepare(QStringLiteral("SELECT recordid FROM table_marc") + condition()
              + (fromEnd ? QStringLiteral(" ORDER BY recordid ASC") : QStringLiteral(" ORDER BY recordid DESC"))
              + QStringLiteral(" LIMIT 1 OFFSET ?"));
    q.addBindValue(m_userid);
    q.addBindValue(fromEnd ? total - position : position - 1);
    if (q.exec() && q.next())
        return q.value(0).toLongLong();
    // Rows deleted since the count: the position is counted from the start.
    return fromEnd ? keyAt(position, 0) : std::nullopt;
}

QList<LocalViewRow> LocalView::page(qint64 first, int count, const LocalPagePlace& shown, qint64 total)
{
    if (first < 1 || count < 1)
        return {};
    // Continues below the last key shown. That row need not exist any more, because only its
    // number is compared.
    if (shown.count > 0 && first == shown.first + shown.count)
        return rowsFrom(QStringLiteral("<"), shown.lastKey, false, count);
    if (shown.count > 0 && first == shown.first)
        return rowsFrom(QStringLiteral("<="), shown.firstKey, false, count);
    // With 11 to 20 shown, page 1 to 10 reads ten rows above the first key. If only eight are left
    // there, the second read fills up with two rows from the shown page; if all ten are found, it
    // is asked for 0 and returns nothing.
    if (shown.count > 0 && first < shown.first && shown.first - first <= count) {
        // The rows before the shown page, then as many of it as the page holds.
        QList<LocalViewRow> rows = rowsFrom(QStringLiteral(">"), shown.firstKey, true, int(shown.first - first));
        rows += rowsFrom(QStringLiteral("<="), shown.firstKey, false, count - int(rows.size()));
        return rows;
    }
    if (first == 1)
        return rowsFrom(QString(), std::nullopt, false, count);
    // A jump: the page starts at the row found at its position.
    const std::optional<qint64> key = keyAt(first, total);
    // The test includes the key, since that row is itself the first of the page.
    return key ? rowsFrom(QStringLiteral("<="), key, false, count) : QList<LocalViewRow>();
}

// No rows give a count of 0, which makes page ignore the keys.
LocalPagePlace localPagePlace(qint64 first, const QList<LocalViewRow>& rows)
{
    if (rows.isEmpty())
        return {};
    return {first, qint64(rows.size()), rows.first().recordid, rows.last().recordid};
}

} // namespace results
