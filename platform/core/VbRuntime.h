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
    RuntimeError(int number, const QString& text = QString());
    int number() const { return m_number; }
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
};

// `Like` with ?, *, #, [list], [!list]; compared binary (case-sensitive). Linear time.
bool like(const QString& text, const QString& pattern);

QString trim(const QString& s);    // blanks (U+0020) only, as the runtime does
QString ltrim(const QString& s);
QString rtrim(const QString& s);

bool isNumeric(const QString& s);
double val(const QString& s);      // leading number, blanks skipped, &H/&O prefixes
// CInt/CLng of text: rounds half to even; throws TypeMismatch or Overflow.
int toInt(const QString& s);

QString mid(const QString& s, int start, int length = -1);   // throws on start < 1
QString left(const QString& s, int length);
QString right(const QString& s, int length);
int inStr(const QString& haystack, const QString& needle);
int inStr(int start, const QString& haystack, const QString& needle);
int inStrRev(const QString& haystack, const QString& needle, int start = -1);

// Booleans as stored text: "True"/"False" out; in, any letter case, and numbers.
QString boolText(bool value);
bool toBool(const QString& text);   // throws TypeMismatch for other text

} // namespace vb
