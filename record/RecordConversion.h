#pragma once
// Re-encoding a stored record from one character set to another, and the 920
// rule: with del920 "True" a record keeps only the holdings fields 920 whose
// subfield a is not another institution's six-character code. The caller reads
// the two settings (treat920/del920 and institution/name) and shows what the
// conversion reports; nothing here reads settings or shows a message.

#include "record/Iso2709Reader.h"
#include "record/colfield.h"

#include <QByteArray>
#include <QString>

struct RecordConversionStatus
{
    Iso2709ReadStatus read; // what the reader found in the source record
    int writeError = 0;     // the writer's failure number; 0 when written
};

// Reads, applies the 920 rule and writes the record again (the writer marks a
// MARC 21 leader/09 with the set written: "a" for UTF-8 and UCS-2, blank for a
// code page). A damaged source goes on with what was read; empty when the writer
// fails.
QByteArray convertRecord(const QString& format, const QString& sourceCharset, const QString& targetCharset,
                         const QByteArray& recordBytes, const QString& del920, const QString& ownCode,
                         RecordConversionStatus* status = nullptr);

// The 920 rule: del920 must be exactly "True".
void dropForeign920(colfield& record, const QString& format, const QString& del920, const QString& ownCode);
