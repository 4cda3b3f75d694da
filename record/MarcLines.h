#pragma once
// One ISO 2709 record as lines for people and tools: the leader as it stands in
// the record, then "TAG data" for each control field and
// "TAG I1I2 $a data $b data" for each data field, then an empty line. This is
// the line format of the usual MARC dump tools, so that outputs compare.

#include <QByteArray>
#include <QString>

// Reads the record with readIso2709 (format "usmarc" unless told otherwise, no
// messages). ok, when given, tells whether the record was read whole; the lines
// show what could be read either way.
QString marcLines(const QByteArray& isoRecord, const QString& charset, bool* ok = nullptr,
                  const QString& format = QStringLiteral("usmarc"));
