#pragma once
// The string and conversion rules of the original runtime that the program's
// procedures rely on. Positions are 1-based and count UTF-16 units.

#include <QString>
#include <stdexcept>

namespace vb {

// A run-time error with its number (5 invalid call, 9 subscript, 13 type mismatch, ...).
class RuntimeError : public std::runtime_error
{
public:
    // Without a text, the runtime's own description of the number.
    RuntimeError(int number, const QString& text = QString());
    int number() const { return m_number; }
    QString text() const { return QString::fromUtf8(what()); }
    static QString description(int number);

private:
    int m_number;
};

enum ErrorNumber : int {
    InvalidProcedureCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    TypeMismatch = 13,
    FileNotFound = 53,
    PathNotFound = 76,
    InvalidPattern = 93,
};

// `Like` with ?, *, #, [list], [!list] (ranges a-z; "[]" matches nothing, i.e.
// the empty string); compared binary (case-sensitive), one UTF-16 unit per
// position. At most O(text * pattern) steps, without backtracking blow-up.
// Throws InvalidPattern for an unclosed "[" or a descending range.
bool like(const QString& text, const QString& pattern);

QString trim(const QString& s); // blanks (U+0020) only, as the runtime does
QString ltrim(const QString& s);
QString rtrim(const QString& s);

// As the runtime: blanks around, a sign, digits with "," group separators, a
// decimal point, an exponent (E or D), or &H hex / &O octal; empty is false.
bool isNumeric(const QString& s);
// The leading number of the text, blanks, tabs and line feeds skipped anywhere
// ("1 2 3" is 123), &H/&O prefixes (&HFFFF is -1, as a 16-bit value); 0 when the
// text starts with no number. Throws Overflow for hex/octal beyond 32 bits.
double val(const QString& s);
// CInt (16-bit) and CLng (32-bit) of text: numeric text or "True"/"False",
// rounded half to even; throw TypeMismatch for other text, Overflow out of range.
int toInt(const QString& s);
int toLong(const QString& s);

// Mid/Left/Right throw InvalidProcedureCall for start < 1 or a negative length.
QString mid(const QString& s, int start, int length = -1); // length -1: to the end
QString left(const QString& s, int length);
QString right(const QString& s, int length);
// 0 when not found; an empty needle gives start (0 when start is past the end).
// InStr throws InvalidProcedureCall for start < 1.
int inStr(const QString& haystack, const QString& needle);
int inStr(int start, const QString& haystack, const QString& needle);
// start -1 searches from the end; 0 or below -1 throws InvalidProcedureCall.
int inStrRev(const QString& haystack, const QString& needle, int start = -1);

// Booleans as stored text: "True"/"False" out; in, any letter case, and numbers.
QString boolText(bool value);
bool toBool(const QString& text); // throws TypeMismatch for other text

} // namespace vb
