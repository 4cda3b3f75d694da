#pragma once
// Writes a colfield as ISO 2709 record text. The leader is rebuilt: record
// length, base address, leader/10-11 ("22"), leader/19 (blank) and the entry map
// ("4500", for "cnmarc" "450 ") are computed here; leader/05-09 and 17-18 come
// from a first field "000". A field with an empty indicator is written from its
// content, any other from its subfields.
//
// Any failure (an empty record, an unknown character set, a field with
// indicators but no subfields, a tag that is not three characters, text the
// character set cannot hold, a field over 9,999 or a record over 99,999 bytes)
// gives an empty result and the failure's number in errorNumber; the caller
// reports it (recordErrorText and the error number).

#include "record/colfield.h"

#include <QByteArray>
#include <QString>

QByteArray writeIso2709(const QString& charset, const QString& format, const colfield& record,
                        int* errorNumber = nullptr);
