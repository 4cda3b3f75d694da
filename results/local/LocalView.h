#pragma once
// The two views of the local store a local-store window lists: the edit view
// (the logged-in user's own bibliographic rows) and the proofreading view
// (finished rows nobody else has taken for proofreading), newest record
// number first, read one page at a time with bound values. Each row comes
// with the record text to show, its character set and its working state as a
// status code and colour. Owns no rows between calls, so rows saved or deleted
// by another window show at the next page; trusts nothing stored.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QSqlQuery;

namespace platform {
class SettingsStore;
} // namespace platform

namespace shell {
class LocalStore;
} // namespace shell

namespace results {

enum class LocalViewKind { Edit, Proofread };

struct LocalViewRow
{
    qint64 recordid = 0;
    QString editid;
    QString marctype;
    QByteArray record; // the version this view shows
    QString charset;   // its set, "unicode" read as "ucs-2" and "default" as "GBK"
    int status = 1;    // 1 to 6, see localStatusColour
};

// The working state of a row as the view's legend names it; a missing status
// is unequal to every number.
int localStatusCode(LocalViewKind kind, std::optional<int> editstatus, std::optional<int> checkstatus);
// The cells' background as a colour value 0x00BBGGRR; code 6 is the system
// button-shadow colour 0x80000010. Any other code paints white.
quint32 localStatusColour(int code);
// Where a shown page lies in its view: its first position, its number of rows
// and the record numbers of its first and last row. The next, previous and
// same page are read from these keys, so that they cost what a first page
// costs and rows saved or deleted meanwhile shift nothing.
struct LocalPagePlace
{
    qint64 first = 0;
    qint64 count = 0;
    qint64 firstKey = 0;
    qint64 lastKey = 0;
};
LocalPagePlace localPagePlace(qint64 first, const QList<LocalViewRow>& rows);

// "第1到10条/57条记录".
QString localPageText(qint64 first, qint64 last, qint64 total);
// Rows per page: the setting batch\batch when it is a positive number, else 10.
int localPageSize(const platform::SettingsStore& settings);

class LocalView
{
public:
    static constexpr int kDefaultPageSize = 10;

    LocalView(shell::LocalStore& store, LocalViewKind kind, int userid);

    LocalViewKind kind() const { return m_kind; }
    // The number of rows of the view now; -1 on a database error.
    qint64 total();
    // count rows from position first (1-based) on; fewer at the end. Next to
    // the page shown (the one after it, before it, or itself) the rows are
    // found by its keys; any other position is counted on the view's index
    // from the nearer end when total (the view's count, as last taken) is
    // known, else from the start.
    QList<LocalViewRow> page(qint64 first, int count, const LocalPagePlace& shown = {}, qint64 total = -1);

private:
    QString condition() const;
    // Rows of the view beyond key (after it in the view's order, or before it),
    // at most count, in the view's order.
    QList<LocalViewRow> rowsFrom(const QString& keyTest, std::optional<qint64> key, bool ascending, int count);
    // The record number at a position of the view, from the index alone.
    std::optional<qint64> keyAt(qint64 position, qint64 total);
    LocalViewRow readRow(const QSqlQuery& q) const;

    shell::LocalStore& m_store;
    LocalViewKind m_kind;
    QString m_userid;
};

} // namespace results
