#pragma once
// Re-encoding a stored record from one character set to another, and the 920
// rule: with the setting treat920/del920 "True" a record keeps only the holdings
// fields 920 whose subfield a is not another institution's six-character code.

#include "record/colfield.h"

#include <QByteArray>
#include <QString>

// Reads (reporting a damaged record), applies the 920 rule, marks a MARC 21
// record as Unicode-coded (leader/09 "a") for "unicode", "utf-8", "ucs-2" and
// "GBK", and writes it again. Empty after a failure, which the writer reports.
QByteArray convertRecord(const QString& format, const QString& sourceCharset,
                         const QString& targetCharset, const QByteArray& recordBytes);

// The 920 rule with the settings of the settings store.
void dropForeign920(colfield& record, const QString& format);
// The same with the two settings given: del920 must be exactly "True".
void dropForeign920(colfield& record, const QString& format, const QString& del920,
                    const QString& ownCode);
