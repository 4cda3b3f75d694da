#pragma once
// The union server's answer to an accepted upload: its text after the
// acceptance flag starts with the control number and goes on with the
// server's words. These pure functions take that text apart; the server's
// text is trusted only as text.

#include <QString>

namespace submit {

struct ControlNumberCut
{
    QString number; // empty: the text names no number
    QString tail;   // the server's words after it
};

// The number is cut at the first "m" of the first 20 characters (the "m"
// kept); without one, the first 16 characters. A text shorter than that
// without an "m" gives its leading "MRV "/"MRVB" and digits, so an accepted
// record never loses its number; a text without one gives none.
ControlNumberCut cutControlNumber(const QString& rest);

// The number between the first "［" and the first "］" after the phrase the
// union server uses for a record it already holds; empty when the phrase or
// the brackets are missing or out of order.
bool hasDuplicatePhrase(const QString& rest);
QString duplicateControlNumber(const QString& rest);

} // namespace submit
