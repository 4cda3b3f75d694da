/*
 * Converts query terms to hexadecimal in a chosen character set and back. convertQueryCharset
 * splits a whole query, passes only the terms through toCharsetHex and leaves attributes,
 * operators and result set names as they are. A failed conversion is reported to the sink and the
 * input is returned unchanged, so callers always get a text and no error value.
 */
#include "query/QueryEncoding.h"

#include "platform/core/CharsetNames.h"
#include "platform/core/CodePage.h"
#include "platform/core/VbRuntime.h"
#include "query/QueryOperand.h"
#include "record/HexValue.h"
#include "shell/SinkMessages.h"

#include <QStringList>

namespace query {

namespace {

namespace cs = platform::charsets;

QString hexOf(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The code page a non-Unicode name stands for: GBK, or a locale number's ANSI page.
int codePageOf(const QString& charset)
{
    if (charset.compare(cs::kGbk, Qt::CaseInsensitive) == 0)
        return platform::CP_ACP;
    bool ok = false;
    const int locale = charset.toInt(&ok);
    // 0 means that the name is neither GBK nor a number.
    return ok ? platform::codePageForLocale(locale) : 0;
}

// "Set" and one digit: a reference to a result set the target holds.
bool isResultSetName(const QString& token)
{
    // isDigit() also accepts digits of other scripts, so the second test limits the last character
    // to ASCII 0 to 9.
    return token.size() == 4 && token.startsWith(QLatin1String("Set")) && token[3].isDigit()
           && token[3].unicode() < 128;
}

} // namespace

bool encodesAsUtf8(const QString& charset)
{
    // The comparison is exact, so names must arrive in lower case. Big5 is sent as UTF-8 too,
    // although isUnicodeCharset does not count it as Unicode.
    return charset == cs::kUcs2 || charset == cs::kUnicode || charset == cs::kUtf8 || charset == cs::kBig5;
}

bool isUnicodeCharset(const QString& charset)
{
    const QString lower = charset.toLower();
    return lower == cs::kUcs2 || lower == cs::kUnicode || lower == cs::kUtf8;
}

QString toCharsetHex(const QString& text, const QString& charset, platform::MessageSink& sink)
{
    QByteArray bytes;
    bool ok = true;
    if (encodesAsUtf8(charset)) {
        ok = platform::wideToMultiByte(platform::CP_UTF8, text, &bytes);
    } else {
        const int codePage = codePageOf(charset);
        // CP_ACP is itself 0, the value that also marks an unknown name, so GBK has to be let
        // through by name.
        ok = codePage != 0 || charset.compare(cs::kGbk, Qt::CaseInsensitive) == 0;
        ok = ok && platform::wideToMultiByte(codePage, text, &bytes);
    }
    // An empty text yields no bytes and therefore counts as a failure as well.
    if (!ok || bytes.isEmpty()) {
        shell::tell(sink, text + QStringLiteral("转换失败!"));
        return text;
    }
    return hexOf(bytes);
}

QString convertQueryCharset(const QString& query, const QString& charset, platform::MessageSink& sink)
{
    if (charset.compare(cs::kGbk, Qt::CaseInsensitive) == 0)
        return query;
    const QString target = charset.toLower();
    QStringList out;
    QStringList leading; // words before the first operand that are part of its term
    bool seenOperand = false;
    for (const QString& token : splitQueryTokens(query)) {
        const OperandSplit split = splitOperandToken(token);
        if (!split.hasAttributes) {
            // Plain words before the first operand are held back, as they may begin an unquoted
            // term of several words. After the first operand such tokens are passed on unchanged.
            const bool kept = seenOperand || isResultSetName(token) || isOperatorWord(token);
            (kept ? out : leading).append(token);
            continue;
        }
        QString term = split.term;
        // With utf-8, the tokens Set1, deep and learning/4 become "Set1
        // 64656570206C6561726E696E67/4": the held word joins the term. A quoted operand is already
        // complete, so words held before it are output separately.
        if (!seenOperand && !leading.isEmpty() && !split.quoted)
            term = leading.join(QLatin1Char(' ')) + QLatin1Char(' ') + term;
        else
            out += leading;
        leading.clear();
        seenOperand = true;
        out.append(toCharsetHex(term, target, sink) + split.attributes);
    }
    // Words are still held here only if no operand followed them; they are returned unconverted.
    out += leading;
    return out.join(QLatin1Char(' '));
}

QString hexToUnicode(const QString& hex, platform::MessageSink& sink)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    try {
        // Takes two digits per byte, so "C3A9" gives the bytes C3 and A9, which decode to "é". A
        // single digit left at the end is ignored.
        for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
            bytes.append(char(hexPairValue(hex.mid(i, 2))));
    } catch (const vb::RuntimeError&) {
        // Dropping the bytes already read sends a bad digit pair down the same failure path as an
        // empty result, instead of returning half a text.
        bytes.clear();
    }
    QString text;
    platform::multiByteToWide(platform::CP_UTF8, bytes, &text);
    if (text.isEmpty()) {
        shell::tell(sink, hex + QStringLiteral("转换失败！"));
        return hex;
    }
    return text;
}

} // namespace query
