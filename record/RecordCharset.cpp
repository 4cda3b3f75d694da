/*
 * Resolves a charset name to a kind and a code page, then converts text by that pair. common()
 * holds the names that reading and writing share; a name it cannot match gives an Invalid set,
 * which decode() answers by throwing and encode() by returning false. decodeBytes() joins lookup
 * and decoding for one slice of a byte array.
 */
#include "record/RecordCharset.h"

#include "record/Marc8.h"
#include "record/TagRules.h"
#include "platform/core/CharsetNames.h"
#include "platform/core/CodePage.h"
#include "platform/core/VbRuntime.h"

#include <cstring>

namespace charsets = platform::charsets;

RecordCharset RecordCharset::common(const QString& name)
{
    if (name == charsets::kUcs2 || name == charsets::kUnicode)
        return RecordCharset(Utf16, platform::CP_UTF16LE);
    if (name == charsets::kUtf8)
        return RecordCharset(Utf8, platform::CP_UTF8);
    if (name.compare(charsets::kGbk, Qt::CaseInsensitive) == 0 || name == charsets::kDefault)
        return RecordCharset(CodePage, platform::ansiCodePage());
    // Nine digits give at most 999999999, which fits an int, so toInt() cannot overflow. A locale
    // whose code page is 0 falls through to Invalid.
    if (!name.isEmpty() && name.size() <= 9 && isDigitsOnly(name)) {
        const int codePage = platform::codePageForLocale(name.toInt());
        if (codePage != 0)
            return RecordCharset(CodePage, codePage);
    }
    return RecordCharset(Invalid, 0);
}

RecordCharset RecordCharset::forReading(const QString& name)
{
    // This alias is accepted for reading only; forWriting() goes straight to common().
    if (name == charsets::kUnicodeUtf8)
        return RecordCharset(Utf8, platform::CP_UTF8);
    return common(name);
}

RecordCharset RecordCharset::forWriting(const QString& name)
{
    return common(name);
}

bool RecordCharset::keepsAscii() const
{
    return m_kind == Utf8 || (m_kind == CodePage && platform::keepsAscii(m_codePage));
}

QString RecordCharset::decode(const char* data, qsizetype length) const
{
    switch (m_kind) {
    case Marc8: return decodeMarc8(reinterpret_cast<const unsigned char*>(data), length);
    case Utf8:
        // The same text as the converter gives, without making one per field,
        // except that fromUtf8 drops a leading byte-order mark the text keeps.
        if (length < 3 || std::memcmp(data, "\xEF\xBB\xBF", 3) != 0)
            return QString::fromUtf8(data, length);
        // Text that starts with the mark goes through the converter, with CP_UTF8 as m_codePage.
        [[fallthrough]];
    case Utf16:
    case CodePage: {
        QString text;
        platform::multiByteToWide(m_codePage, QByteArray::fromRawData(data, length), &text);
        return text;
    }
    case Invalid: break;
    }
    throw vb::RuntimeError(vb::TypeMismatch);
}

qsizetype RecordCharset::decodeInto(const char* data, qsizetype length, char16_t* out) const
{
    return m_kind == CodePage ? platform::multiByteToWideInto(m_codePage, data, length, out) : -1;
}

bool RecordCharset::encode(const QString& text, QByteArray* out) const
{
    // A Marc8 set carries code page 0, so it has to be turned away before the converter is called.
    if (m_kind == Invalid || m_kind == Marc8) {
        out->clear();
        return false;
    }
    return platform::wideToMultiByte(m_codePage, text, out);
}

QString decodeBytes(const QString& charset, int start, int length, const QByteArray& bytes)
{
    // Widening start before the addition lets 2147483647 + 1 compare as 2147483648 on 64-bit
    // builds instead of overflowing int.
    if (start < 0 || length < 1 || qsizetype(start) + length > bytes.size())
        throw vb::RuntimeError(vb::SubscriptOutOfRange);
    const RecordCharset set = charset == charsets::kMarc8 ? RecordCharset::marc8()
                                                          : RecordCharset::forReading(charset);
    return set.decode(bytes.constData() + start, length);
}
