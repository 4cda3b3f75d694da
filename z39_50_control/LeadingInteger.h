#pragma once
// The integer at a position of a text as C's atoi reads it: leading white space, an
// optional sign, then decimal digits; 0 when no number stands there. Values beyond the
// 32-bit range stop at its ends instead of overflowing.

#include <QString>

#include <climits>

inline int leadingInteger(const QString& text, qsizetype from = 0)
{
    qsizetype i = from;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > qint64(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    return int(qBound(qint64(INT_MIN), value, qint64(INT_MAX)));
}
