#pragma once
// Fixed texts several aids show, and the start-up of the aids' string table.

#include <QString>

namespace aids {

// What the program shows for a missing database file and a missing table.
inline const QString kMissingFileText = QStringLiteral("数据库路径有误，请重新设置");
inline const QString kMissingTableText = QStringLiteral("数据库有误，没找到表");

// Registers the aids' string-table resource; safe to call more than once.
void initAidsStrings();

} // namespace aids
