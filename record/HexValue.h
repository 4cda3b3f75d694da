#pragma once
// Hexadecimal digits as the program reads them: only the upper-case letters
// A-F count as digits above 9; any other text is read as a decimal number, and
// a text that is no number throws a type-mismatch error (vb::RuntimeError 13).

#include <QString>

int hexDigitValue(const QString& text);
// 16 x the first character's value + the value of the rest ("4F" is 79).
int hexPairValue(const QString& text);
