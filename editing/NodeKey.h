#pragma once
// The key of a record tree's node, made from the id its grid row carries, and
// the id read back from a key: one rule for both editor windows, so that a
// row's node is found from the row's data alone and a node's row from its key.
// Both windows' rows carry the record document's ItemId of the item they show
// (editor/RecordViews.h, authority/AuthorityViews.h); the record's own row, the
// tree's root, carries kRecordRowId, which names no item.

#include <QString>

namespace editing {

// The id of the record's own row (the tree's root): below every item's.
constexpr qint64 kRecordRowId = -1;

inline QString nodekey(qint64 rowId)
{
    return QStringLiteral("u%1").arg(rowId);
}

// The row id a key names; 0 (no row's) for a key made otherwise.
inline qint64 keyrowid(const QString& key)
{
    return key.startsWith(QLatin1Char('u')) ? key.mid(1).toLongLong() : 0;
}

} // namespace editing
