/*
 * Matches, trims, parses, converts and cuts QString text by the rules of namespace vb, and reports
 * misuse by throwing a numbered RuntimeError. like() compiles its pattern to tokens and then walks
 * text and tokens together. The number functions share two scanners, parseRadix() for &H and &O
 * digits and scanDecimal() for the rest; isNumeric() and the conversions demand that the whole
 * text fits, while val() takes the leading part. The substring functions turn 1-based positions
 * into Qt's 0-based ones and a failed search into 0. No state is kept between calls.
 */
#include "platform/core/VbRuntime.h"

#include <QList>

#include <cmath>
#include <cstdlib>
#include <string>

namespace vb {

// The text is stored as UTF-8 in the std::runtime_error base, which is why text() decodes what()
// with fromUtf8. An empty text counts as none given and is replaced by description(number).
RuntimeError::RuntimeError(int number, const QString& text)
    : std::runtime_error((text.isEmpty() ? description(number) : text).toStdString()), m_number(number)
{
}

QString RuntimeError::description(int number)
{
    switch (number) {
    case InvalidProcedureCall: return QStringLiteral("无效的过程调用或参数");
    case Overflow: return QStringLiteral("溢出");
    case OutOfMemory: return QStringLiteral("内存溢出");
    case SubscriptOutOfRange: return QStringLiteral("下标越界");
    case TypeMismatch: return QStringLiteral("类型不匹配");
    case FileNotFound: return QStringLiteral("文件未找到");
    case PathNotFound: return QStringLiteral("路径未找到");
    case InvalidPattern: return QStringLiteral("无效的模式字符串");
    default: return QStringLiteral("运行时错误 %1").arg(number);
    }
}

// ---------------------------------------------------------------------------
// Like

namespace {

// One compiled element of a Like pattern. Literal uses c, and Set uses ranges and negate; a single
// character in a list is kept as a range from itself to itself.
struct LikeToken
{
    enum Kind { Any, Star, Digit, Literal, Set } kind = Literal;
    QChar c;
    bool negate = false;
    QList<QPair<QChar, QChar>> ranges;

    bool matches(QChar x) const
    {
        switch (kind) {
        case Any: return true;
        case Digit: return x >= QLatin1Char('0') && x <= QLatin1Char('9');
        case Literal: return x == c;
        case Set: {
            bool in = false;
            for (const auto& [low, high] : ranges) {
                if (x >= low && x <= high) {
                    in = true;
                    break;
                }
            }
            return in != negate;
        }
        // like() handles Star before it calls matches(), as a star can take no character or many.
        case Star: break;
        }
        return false;
    }
};

// Parses "[...]" starting after the "[", i at the first character of the list.
// Returns false for "[]", which matches the empty string and so adds no token.
bool parseSet(const QString& pattern, qsizetype* i, LikeToken* token)
{
    const qsizetype close = pattern.indexOf(QLatin1Char(']'), *i);
    if (close < 0)
        throw RuntimeError(InvalidPattern);
    const QStringView list = QStringView(pattern).mid(*i, close - *i);
    *i = close + 1;
    if (list.isEmpty())
        return false;
    token->kind = LikeToken::Set;
    qsizetype k = 0;
    // A "!" alone in the list is an ordinary member, so [!] matches an exclamation mark; it
    // negates only with something after it.
    if (list[0] == QLatin1Char('!') && list.size() > 1) {
        token->negate = true;
        k = 1;
    }
    for (; k < list.size(); ++k) {
        const QChar low = list[k];
        // A "-" first or last in the list stands for itself.
        if (k + 2 < list.size() && list[k + 1] == QLatin1Char('-')) {
            // Both ends and the "-" are used up here, so a-c-e is read as the range a to c, then
            // "-" and "e" as single members.
            const QChar high = list[k + 2];
            if (high < low)
                throw RuntimeError(InvalidPattern);
            token->ranges.append({low, high});
            k += 2;
        } else {
            token->ranges.append({low, low});
        }
    }
    return true;
}

QList<LikeToken> compileLike(const QString& pattern)
{
    QList<LikeToken> tokens;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i++];
        LikeToken token;
        if (c == QLatin1Char('*')) {
            if (!tokens.isEmpty() && tokens.last().kind == LikeToken::Star)
                continue;
            token.kind = LikeToken::Star;
        } else if (c == QLatin1Char('?')) {
            token.kind = LikeToken::Any;
        } else if (c == QLatin1Char('#')) {
            token.kind = LikeToken::Digit;
        } else if (c == QLatin1Char('[')) {
            if (!parseSet(pattern, &i, &token))
                continue;
        } else {
            token.c = c;
        }
        tokens.append(token);
    }
    return tokens;
}

} // namespace

bool like(const QString& text, const QString& pattern)
{
    const QList<LikeToken> tokens = compileLike(pattern);
    // Every token but "*" takes exactly one character, so on a mismatch it is
    // enough to let the last "*" take one more character and retry from there.
    qsizetype t = 0, p = 0, starP = -1, starT = -1;
    const qsizetype n = text.size(), m = tokens.size();
    while (t < n) {
        // The star is first tried with no characters: its place and the current text position are
        // remembered, and matching goes on after it.
        if (p < m && tokens[p].kind == LikeToken::Star) {
            starP = p++;
            starT = t;
        } else if (p < m && tokens[p].matches(text[t])) {
            ++t;
            ++p;
        } else if (starP >= 0) {
            // With text "abcb" and pattern "a*b", the b at index 1 matches first but leaves "cb"
            // over; the star then takes "b" and "bc" in turn, until the b at index 3 ends both.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up, so what remains of the pattern has to match the empty string, which
    // only stars can do.
    while (p < m && tokens[p].kind == LikeToken::Star)
        ++p;
    return p == m;
}

// ---------------------------------------------------------------------------
// Trim

QString ltrim(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString rtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString trim(const QString& s)
{
    return ltrim(rtrim(s));
}

// ---------------------------------------------------------------------------
// Numbers

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Only ASCII digits count, unlike QChar::isDigit; scanDecimal() relies on this when it narrows
// each one to char for strtod.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The value of an ASCII digit in base 8 or 16, or -1.
int digitIn(QChar c, int base)
{
    const char16_t u = c.unicode();
    int d = -1;
    if (u >= '0' && u <= '9')
        d = u - '0';
    else if (u >= 'a' && u <= 'f')
        d = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        d = u - 'A' + 10;
    return d < base ? d : -1;
}

// &H / &O literals: 16-bit when they fit, else 32-bit, as the runtime types them.
bool parseRadix(QStringView digits, int base, double* value)
{
    if (digits.isEmpty())
        return false;
    // The result is signed within its width: FFFF becomes -1 and 8000 becomes -32768, while 10000
    // no longer fits 16 bits and becomes 65536. FFFFFFFF is -1 again.
    quint64 v = 0;
    for (const QChar c : digits) {
        const int d = digitIn(c, base);
        if (d < 0)
            return false;
        v = v * quint64(base) + quint64(d);
        // Checked after every digit, so v is at most 0xFFFFFFFF before the next multiplication and
        // cannot overflow 64 bits.
        if (v > 0xFFFFFFFFull)
            throw RuntimeError(Overflow);
    }
    *value = v <= 0xFFFF ? double(qint16(quint16(v))) : double(qint32(quint32(v)));
    return true;
}

// Reads a decimal number at the start of text into ascii form for strtod;
// returns the number of characters used (0: no number).
qsizetype scanDecimal(QStringView text, bool allowGroups, std::string* ascii)
{
    qsizetype i = 0;
    ascii->clear();
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ascii->push_back(char(text[i++].unicode()));
    while (allowGroups && i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    int digits = 0;
    // Commas are skipped wherever they follow a first digit, without a check of group sizes:
    // "1,234" and "12,34" both give 1234.
    while (i < text.size() && (isDigit(text[i]) || (allowGroups && digits > 0 && text[i] == QLatin1Char(',')))) {
        if (text[i] != QLatin1Char(',')) {
            ascii->push_back(char(text[i].unicode()));
            ++digits;
        }
        ++i;
    }
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ascii->push_back('.');
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ascii->push_back(char(text[i++].unicode()));
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when digits follow it: "1.5D3" becomes "1.5e3" and uses all 5
    // characters, while "12e" uses 2 and leaves the letter to the caller. D is written as e
    // because strtod does not take it as an exponent.
    if (i < text.size() && QStringLiteral("eEdD").contains(text[i])) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            exponent.push_back(char(text[j++].unicode()));
        const qsizetype first = j;
        while (j < text.size() && isDigit(text[j]))
            exponent.push_back(char(text[j++].unicode()));
        if (j > first) {
            *ascii += exponent;
            i = j;
        }
    }
    return i;
}

// The value of numeric text as isNumeric accepts it.
bool parseNumeric(const QString& s, double* value)
{
    QStringView text = QStringView(s).trimmed();
    if (text.isEmpty())
        return false;
    if (text.size() > 2 && text[0] == QLatin1Char('&')) {
        const QChar kind = text[1].toUpper();
        // A radix literal beyond 32 bits is simply not numeric here, whereas val() lets the
        // Overflow through.
        try {
            if (kind == QLatin1Char('H'))
                return parseRadix(text.mid(2), 16, value);
            if (kind == QLatin1Char('O'))
                return parseRadix(text.mid(2), 8, value);
        } catch (const RuntimeError&) {
            return false;
        }
        return false;
    }
    std::string ascii;
    const qsizetype used = scanDecimal(text, true, &ascii);
    if (used == 0 || used != text.size())
        return false;
    *value = std::strtod(ascii.c_str(), nullptr);
    // A number too large for a double, such as 1e999, becomes infinity in strtod and is refused.
    return std::isfinite(*value);
}

// Numeric text, or "True" (-1) and "False" (0) in any letter case, as the
// conversions from text read it; TypeMismatch for other text.
double numberOrBoolean(const QString& s)
{
    const QString t = s.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return -1;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return 0;
    double value = 0;
    if (!parseNumeric(t, &value))
        throw RuntimeError(TypeMismatch);
    return value;
}

int toInteger(const QString& s, double low, double high)
{
    const double value = numberOrBoolean(s);
    const double rounded = std::nearbyint(value); // the default mode rounds half to even
    // The range is tested after rounding, so with the 16-bit limits 32767.4 gives 32767, while
    // 32767.5 rounds to 32768 and throws.
    if (rounded < low || rounded > high)
        throw RuntimeError(Overflow);
    return int(rounded);
}

} // namespace

bool isNumeric(const QString& s)
{
    double value = 0;
    return parseNumeric(s, &value);
}

double val(const QString& s)
{
    QString text;
    text.reserve(s.size());
    for (const QChar c : s) {
        if (!isBlank(c))
            text.append(c);
    }
    if (text.size() >= 2 && text[0] == QLatin1Char('&')) {
        const QChar kind = text[1].toUpper();
        // After a bare "&" the digits are octal: "&17" is 15, as is "&O17". Scanning stops at the
        // first character that is no digit of the base, and no digits at all give 0.
        const int base = kind == QLatin1Char('H') ? 16 : 8;
        const qsizetype first = kind == QLatin1Char('H') || kind == QLatin1Char('O') ? 2 : 1;
        qsizetype end = first;
        while (end < text.size() && digitIn(text[end], base) >= 0)
            ++end;
        double value = 0;
        return parseRadix(QStringView(text).mid(first, end - first), base, &value) ? value : 0.0;
    }
    std::string ascii;
    // Groups are off, so a comma ends the number: "1,234" gives 1.
    if (scanDecimal(text, false, &ascii) == 0)
        return 0.0;
    return std::strtod(ascii.c_str(), nullptr);
}

int toInt(const QString& s)
{
    return toInteger(s, -32768.0, 32767.0);
}

int toLong(const QString& s)
{
    return toInteger(s, -2147483648.0, 2147483647.0);
}

// ---------------------------------------------------------------------------
// Substrings

QString mid(const QString& s, int start, int length)
{
    if (start < 1 || length < -1)
        throw RuntimeError(InvalidProcedureCall);
    if (start > s.size())
        return QString();
    return length == -1 ? s.mid(start - 1) : s.mid(start - 1, length);
}

QString left(const QString& s, int length)
{
    if (length < 0)
        throw RuntimeError(InvalidProcedureCall);
    return s.left(length);
}

QString right(const QString& s, int length)
{
    if (length < 0)
        throw RuntimeError(InvalidProcedureCall);
    return s.right(length);
}

int inStr(const QString& haystack, const QString& needle)
{
    return inStr(1, haystack, needle);
}

int inStr(int start, const QString& haystack, const QString& needle)
{
    if (start < 1)
        throw RuntimeError(InvalidProcedureCall);
    if (start > haystack.size())
        return 0;
    if (needle.isEmpty())
        return start;
    // indexOf gives -1 for no match, which the + 1 turns into 0; a match at index 2 becomes
    // position 3.
    return int(haystack.indexOf(needle, start - 1)) + 1;
}

int inStrRev(const QString& haystack, const QString& needle, int start)
{
    if (start == 0 || start < -1)
        throw RuntimeError(InvalidProcedureCall);
    if (start == -1)
        start = int(haystack.size());
    if (start > haystack.size())
        return 0;
    if (needle.isEmpty())
        return start;
    // The match must end at or before start.
    const qsizetype from = qsizetype(start) - needle.size();
    // In "abcabc" with needle "bc" and start 5, from is 3, so the match at index 4, which would
    // end at 6, is passed over and the one at index 1 gives 2. A negative from must stop here,
    // because lastIndexOf counts it from the end of the string.
    if (from < 0)
        return 0;
    return int(haystack.lastIndexOf(needle, from)) + 1;
}

// ---------------------------------------------------------------------------
// Booleans

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool toBool(const QString& text)
{
    // Nothing is rounded first, so "0.5" is true.
    return numberOrBoolean(text) != 0;
}

} // namespace vb
