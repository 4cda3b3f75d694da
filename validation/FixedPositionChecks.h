#pragma once
// The single-position checks of the data check (MARC 21 008, CNMARC 100 $a
// and 102 $b, the cartographic 106 and 121) and the library code of the
// holdings field 920 $a. Each appends its findings to the element of the
// field concerned and answers true when it appended nothing.
#include "record/colfield.h"

#include <QStringList>

namespace validation {

bool check008positions(int langgroup, const colfield& record, const QString& format, QStringList& warnings);
bool check100positions(const colfield& record, const QString& format, QStringList& warnings);
bool check106and121(const colfield& record, const QString& format, QStringList& warnings);
// The first six characters of every judged 920 $a must be digits; onlyOwn
// judges only the own library's code, exempt are the codes of the setting
// (comma list, "SS01,F44010" by default). An empty own code disables it.
bool checklibrarycode(const colfield& record, bool onlyOwn, const QString& ownCode, const QStringList& exemptCodes,
                      QStringList& errors);
// The exempt codes of the settings (QuillcatClient\institution\exemptcodes).
QStringList exemptLibraryCodes(const QString& stored);

} // namespace validation
