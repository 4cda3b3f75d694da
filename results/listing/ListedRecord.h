#pragma once
// Turning the bytes of one listed record into the parsed record the grid
// shows: the bytes as the reader wants them for the row's character set, the
// format decided by the presence of field 245 (a MARC 21 record has one, a
// CNMARC record none), and the parse in that format. Bytes are trusted for
// nothing: a damaged record parses to what could be read and says so in the
// status; an empty one parses to nothing.

#include "record/Iso2709Reader.h"

#include <QByteArray>
#include <QString>

namespace results {

struct ListedRecord
{
    ColfieldPtr record;       // null when there were no bytes
    QString format;           // "usmarc" or "cnmarc"
    Iso2709ReadStatus status; // of the second, reporting parse
};

// The bytes the reader takes. For "ucs-2" and "unicode" a record that starts
// with the big-endian mark FE FF loses the mark and has every following byte
// pair swapped (the reader reads little-endian); a record without that mark
// is passed on as it stands, so no data byte is ever dropped.
QByteArray readerBytes(const QByteArray& bytes, const QString& charset);

// "cnmarc" when the record read as MARC 21 has no field 245, else "usmarc":
// probeMarcFormat (record/RecordFormatProbe.h), which the choice of a received
// record's character set shares.
QString probeFormat(const QByteArray& bytes, const QString& charset);

// Probe and parse. charset is readIso2709's name for the bytes.
ListedRecord prepareListedRecord(const QByteArray& bytes, const QString& charset);

// The font the display cells of a row in this format use.
QString displayFontName(const QString& format);

} // namespace results
