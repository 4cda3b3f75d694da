/*
 * Tests typed names against fixed spelling rules; each function looks only at its argument and
 * keeps no state.
 */
#include "config/StoreNames.h"

namespace config {

namespace {

bool isAsciiLetterOrDigit(QChar c)
{
    // The bound of 128 is needed because isLetterOrNumber alone also accepts letters and digits of
    // other scripts.
    return c.unicode() < 128 && c.isLetterOrNumber();
}

} // namespace

bool isValidHostName(const QString& name)
{
    // Only the test trims: a name with outer blanks passes and keeps them.
    if (name.trimmed().isEmpty())
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool isValidTag(const QString& tag)
{
    return tag.size() == 3 && std::all_of(tag.begin(), tag.end(), isAsciiLetterOrDigit);
}

bool isValidSubfieldCode(const QString& code)
{
    if (code.size() < 2 || code.size() > 3 || code[0] != QLatin1Char('|') || !isAsciiLetterOrDigit(code[1]))
        return false;
    if (code.size() == 2)
        return true;
    // The third character is accepted only after an upper-case letter, so "|A1" passes while "|a1"
    // and "|91" fail.
    return code[1].isUpper() && code[2] == QLatin1Char('1');
}

bool isValidFormatName(const QString& format)
{
    if (format.isEmpty())
        return false;
    return std::all_of(format.begin(), format.end(), [](QChar c) {
        return isAsciiLetterOrDigit(c) || c == QLatin1Char('-') || c == QLatin1Char('_');
    });
}

} // namespace config
