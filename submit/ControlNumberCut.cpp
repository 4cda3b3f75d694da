/*
 * Splits the answer without losing a character, since number and tail joined give the text back in
 * each case, and reads a duplicate's number from its full-width brackets.
 */
#include "submit/ControlNumberCut.h"

#include <QRegularExpression>

namespace submit {

namespace {

constexpr int kMarkWindow = 20;
constexpr int kNumberLength = 16;

const QString kDuplicatePhrase = QStringLiteral("下载和维护库中的相同记录");

} // namespace

ControlNumberCut cutControlNumber(const QString& rest)
{
    const int m = rest.left(kMarkWindow).indexOf(QLatin1Char('m'));
    if (m >= 0)
        return {rest.left(m + 1), rest.mid(m + 1)};
    // Reached only when no "m" stands at index 0 to 19. A text of exactly 16 characters becomes
    // all number with an empty tail.
    if (rest.size() >= kNumberLength)
        return {rest.left(kNumberLength), rest.mid(kNumberLength)};
    static const QRegularExpression leading(QStringLiteral("^(MRV |MRVB)[0-9]+"));
    const QRegularExpressionMatch match = leading.match(rest);
    if (!match.hasMatch())
        return {QString(), rest};
    return {match.captured(0), rest.mid(match.capturedLength(0))};
}

bool hasDuplicatePhrase(const QString& rest)
{
    return rest.contains(kDuplicatePhrase);
}

QString duplicateControlNumber(const QString& rest)
{
    if (!hasDuplicatePhrase(rest))
        return QString();
    const int open = rest.indexOf(QStringLiteral("［"));
    const int close = rest.indexOf(QStringLiteral("］"));
    if (open < 0 || close < 0 || close < open)
        return QString();
    // Each bracket is one character: with brackets at 5 and 9, the three characters at 6 to 8 are
    // returned.
    return rest.mid(open + 1, close - open - 1).trimmed();
}

} // namespace submit
