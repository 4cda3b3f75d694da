#pragma once
// How a stored record is read: rows keep the character-set name they were
// saved with, and the two historic names stand for the sets they meant; rows
// an earlier import stored keep a 00 after the record's terminator.

#include <QByteArray>
#include <QString>

namespace results {

// "unicode" reads as "ucs-2"; "default" (and no name at all) as "GBK"; any other
// name as it stands.
QString storedCharset(const QString& name);
// The record of a stored row's bytes in its set (storedCharset's name): the 00
// that earlier imports kept after the terminator 1D is no part of it (in
// UCS-2 the terminator itself is 1D 00).
QByteArray storedRecord(const QByteArray& bytes, const QString& charset);

} // namespace results
