#pragma once
// Paging the local-store view: the records of the view as (editid, recordid)
// keys in the order the view lists them, and the page shown as positions from
// 1. The four page commands move the page; a jump goes to a record id, not to
// a position. The keys come from LocalStore and are trusted as given.

#include <QList>
#include <QString>

namespace results {

struct LocalKey
{
    QString editid;
    qint64 recordid = 0;
    bool operator==(const LocalKey&) const = default;
};

class LocalPaging
{
public:
    // The first page of the view is shown.
    LocalPaging(QList<LocalKey> keys, int batchSize);

    // Each returns false when it leaves the page as it is.
    bool next();
    bool previous();
    bool refresh() const;
    // false: no record with that id ("没找到该记录").
    bool jumpTo(qint64 recordid);

    int first() const { return m_first; }
    int last() const { return m_last; }
    int total() const { return int(m_keys.size()); }
    QList<LocalKey> page() const;
    // "第" first "到" last "条/" total "条记录"
    QString pageText() const;

private:
    QList<LocalKey> m_keys;
    int m_batch;
    int m_first = 0;
    int m_last = 0;
};

} // namespace results
