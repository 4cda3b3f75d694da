#pragma once
// The bytes an Extended Services update carries for one record, and back.
// writeIso2709 gives a "ucs-2"/"unicode" record as UTF-16 little-endian with no
// byte-order mark; the servers take and send such records as FE FF followed by
// UTF-16 big-endian. Every other character set travels as written (GBK, UTF-8).
// Both the bibliographic and the authority upload use this one pair, so a record
// sent and a record returned always agree on their form.

#include <QByteArray>
#include <QString>

namespace record {

// True for the character sets whose records travel as UTF-16 ("ucs-2", "unicode").
bool isUtf16Upload(const QString& charset);

// The upload image of a record writeIso2709(charset, ...) wrote.
QByteArray uploadImage(const QString& charset, const QByteArray& written);

// A record a server sent in charset, in the form readIso2709(charset, ...) reads
// and a returned-record file keeps: for UTF-16 its leading byte-order mark
// dropped (FE FF, or FF FE when a server sends little-endian) and the code units
// little-endian. A UTF-16 image of odd length is no record: empty.
QByteArray recordFromImage(const QString& charset, const QByteArray& image);

} // namespace record
