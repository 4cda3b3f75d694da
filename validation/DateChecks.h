#pragma once
// The coded publication dates against the years of the publication statement:
// MARC 21 008/06-14 against 260 $c, CNMARC 100 $a/08-16 against 210 $d.
// Findings go to the coded field's element of the warning list; true when
// the dates agree (or there is nothing to compare).
#include "record/colfield.h"

#include <QStringList>

namespace validation {

bool check008dates(const colfield& record, const QString& format, QStringList& warnings);
bool check100dates(const colfield& record, const QString& format, QStringList& warnings);

// The first two runs of four digits in the text (empty when not found).
QPair<QString, QString> statementYears(const QString& text);

} // namespace validation
