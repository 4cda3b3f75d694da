#include "validation/IsbnIssn.h"

#include "platform/core/MessageSink.h"
#include "shell/SinkMessages.h"

namespace validation {

namespace {

int digitAt(QStringView n, int i)
{
    const char16_t c = n[i].unicode();
    return c >= u'0' && c <= u'9' ? int(c - u'0') : -1;
}

// Weights 1, 3, 1, 3, ... from the left; a character that is no digit fails.
IsbnIssnVerdict ean13(QStringView n)
{
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        const int d = digitAt(n, i);
        if (d < 0)
            return IsbnIssnVerdict::Fails;
        sum += d * (i % 2 == 0 ? 1 : 3);
    }
    return sum % 10 == 0 ? IsbnIssnVerdict::Passes : IsbnIssnVerdict::Fails;
}

// Weights n down to 1; the last character may be X or x for ten, one earlier
// fails at once.
IsbnIssnVerdict modulus11(QStringView n)
{
    const int size = int(n.size());
    int sum = 0;
    for (int i = 0; i < size; ++i) {
        const bool x = n[i] == QLatin1Char('X') || n[i] == QLatin1Char('x');
        if (x && i != size - 1)
            return IsbnIssnVerdict::Fails;
        const int d = x ? 10 : digitAt(n, i);
        if (d < 0)
            return IsbnIssnVerdict::BadCharacter;
        sum += d * (size - i);
    }
    return sum % 11 == 0 ? IsbnIssnVerdict::Passes : IsbnIssnVerdict::Fails;
}

// An ISBN of 10 or 13 digits (an X counts) before anything else is what its
// count says: 978 and 979 are also registration groups of ISBN-10s. Any
// other count is a mistyped number, judged as the ISBN-13 its 978 or 979
// begins, else as an ISBN-10.
bool isbn13(const QString& number)
{
    qsizetype digits = 0;
    while (digits < number.size()
           && (digitAt(number, int(digits)) >= 0 || number[digits] == QLatin1Char('X')
               || number[digits] == QLatin1Char('x')))
        ++digits;
    if (digits == 10 || digits == 13)
        return digits == 13;
    return number.startsWith(QLatin1String("978")) || number.startsWith(QLatin1String("979"));
}

} // namespace

IsbnIssnVerdict isbnissnverdict(const QString& value, const QString& kind)
{
    const bool issn = kind == QLatin1String("issn");
    QString number = value;
    number.remove(QLatin1Char('-'));
    const bool thirteen = !issn && isbn13(number);
    const qsizetype size = issn ? 8 : thirteen ? 13 : 10;
    if (number.size() < size)
        return IsbnIssnVerdict::Fails;
    const QStringView judged = QStringView(number).left(size);
    return thirteen ? ean13(judged) : modulus11(judged);
}

bool checkisbnissn(const QString& value, const QString& kind, platform::MessageSink& messages)
{
    const IsbnIssnVerdict verdict = isbnissnverdict(value, kind);
    if (verdict == IsbnIssnVerdict::BadCharacter)
        shell::tell(messages, kind.toUpper() + QStringLiteral("有误"));
    return verdict == IsbnIssnVerdict::Passes;
}

bool checkisbnissn(const QString& value, const QString& kind)
{
    return isbnissnverdict(value, kind) == IsbnIssnVerdict::Passes;
}

IsbnIssnTags isbnissntags(const QString& format)
{
    if (format == QLatin1String("usmarc"))
        return {QStringLiteral("020"), QStringLiteral("022")};
    if (format == QLatin1String("cnmarc"))
        return {QStringLiteral("010"), QStringLiteral("011")};
    return {};
}

} // namespace validation
