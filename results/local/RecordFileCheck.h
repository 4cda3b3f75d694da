#pragma once
// The quick test a record file gets before it is imported: does its first
// record end where its length says? Not a parser: it reads the five-digit
// length and the one byte where the terminator should be. Trusts nothing in
// the file; every failure (missing file, no number, too short) is a plain no.

#include <QString>

namespace results {

// True when the first record of the file ends with the terminator 0x1D at the
// byte its length field names. A file starting with FF FE is UCS-2: its length
// field is five UTF-16 little-endian digits and counts the bytes after the mark.
bool ToCheckFile(const QString& path);

} // namespace results
