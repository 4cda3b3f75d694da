#pragma once
// Which format a received record's fields say it is in, whatever its syntax
// label: a MARC 21 record has a field 245, a CNMARC record none. The search
// window's result list shows a record in the format found here, and
// RecordCharsetChoice reads a record so found as CNMARC in its host's code
// page. Bytes are trusted for nothing: a sound directory is read directly
// (no parse for each listed record), anything else goes through the lenient
// reader, which reads what it can.

#include <QByteArray>
#include <QString>

// "cnmarc" when the record read as MARC 21 has no field 245, else "usmarc".
// charset is readIso2709's name for the bytes; it matters only where the
// directory is unsound or the set takes two bytes a character.
QString probeMarcFormat(const QByteArray& bytes, const QString& charset);
