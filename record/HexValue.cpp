/*
 * Reads hexadecimal text of one or two characters, leaving whatever is no single digit to
 * vb::toInt.
 */
#include "record/HexValue.h"

#include "platform/core/VbRuntime.h"

int hexDigitValue(const QString& text)
{
    if (text.size() == 1 && text.at(0) >= QLatin1Char('A') && text.at(0) <= QLatin1Char('F'))
        return text.at(0).unicode() - 'A' + 10;
    if (text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))
        return text.at(0).unicode() - '0';
    return vb::toInt(text);
}

int hexPairValue(const QString& text)
{
    // For a one-character text mid(1) is empty, and vb::toInt gets that empty text.
    return 16 * hexDigitValue(text.left(1)) + hexDigitValue(text.mid(1));
}
