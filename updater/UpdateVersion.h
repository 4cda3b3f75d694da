#pragma once
// Version texts of the update list and the settings: numbers separated by
// ".", compared part by part as numbers of any length. A missing or
// non-numeric part counts as 0, so "2.1" equals "2.1.0" and "2.1.015" equals
// "2.1.15"; no version is too long to compare.

#include <QString>

namespace updater {

// Negative, zero or positive as a is below, equal to or above b.
int compareVersions(const QString& a, const QString& b);

// The version this program was built as (major.minor.patch of the project).
QString builtVersion();

} // namespace updater
