#pragma once
// Small shared helpers that windows of every subsystem call.

#include <QString>

namespace shell {

// The form of a subfield code used in settings keys, so that "|a" and "|A"
// (which the case-blind store would treat alike) lead to different keys:
// an upper-case code becomes "|A1" unless keepUpperCase is set.
QString subfieldKey(bool keepUpperCase, const QString& code);

// True when path names an ordinary, visible file (folders and hidden files count
// as missing); false for an empty path without touching the disk.
bool fileExists(const QString& path);

// The smaller of the two numbers.
long iifValue(long a, long b);

// Maps a character-set or language display name (any letter case) to the code
// the record reader and writer and the control use; unknown names give "GBK".
QString charsetCode(const QString& name);

// Drops line feeds, carriage returns and blanks from both ends; tabs and
// full-width blanks stay.
QString trimBlank(const QString& text);

} // namespace shell
