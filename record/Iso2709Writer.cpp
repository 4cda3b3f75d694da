#include "record/Iso2709Writer.h"

#include "record/Iso2709Format.h"
#include "record/Iso2709Reader.h"
#include "record/RecordCharset.h"
#include "record/TagRules.h"
#include "platform/core/VbRuntime.h"

#include <algorithm>
#include <new>

namespace {

using iso2709::kFieldTerminator;
using iso2709::kMaxFieldLength;
using iso2709::kMaxRecordLength;
using iso2709::kRecordTerminator;
constexpr char16_t kDelimiter = iso2709::kSubfieldDelimiter;

// Appends value with width digits (values here are never negative and fit).
void appendZeroPadded(QString& text, int value, int width)
{
    const qsizetype at = text.size();
    text.resize(at + width);
    QChar* digits = text.data() + at;
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
}

QString padded(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

bool isAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

// The field as it stands in the record text, without its directory entry.
QString fieldText(const field& f, bool embedding)
{
    if (f.indicator().isEmpty())
        return f.content() + QChar(kFieldTerminator);
    if (f.subfieldsAreInContent() && !embedding) {
        // The subfields the content shows: each "|" there starts one.
        QString text = f.indicator() + f.content() + QChar(kFieldTerminator);
        std::replace(text.begin() + f.indicator().size(), text.end(), QChar(u'|'), QChar(kDelimiter));
        return text;
    }
    const ColsubfieldPtr subs = f.subfields();
    if (!subs)
        throw vb::RuntimeError(91);     // object variable not set
    QString text = f.indicator();
    for (int i = 1; i <= subs->count(); ++i) {
        const SubfieldPtr item = subs->Item(i);
        if (item->subid.isEmpty())
            continue;
        text += QChar(kDelimiter);
        text += QStringView(item->subid).mid(1, 1);
        if (embedding) {
            // Embedded fields travel in text form; in the record their
            // subfields start with the delimiter again.
            QString data = item->subcontent;
            text += data.replace(QLatin1Char('|'), QChar(kDelimiter));
        } else {
            text += item->subcontent;
        }
    }
    return text + QChar(kFieldTerminator);
}

QByteArray encodeOrThrow(const RecordCharset& set, const QString& text)
{
    QByteArray bytes;
    if (!set.encode(text, &bytes))
        throw vb::RuntimeError(vb::InvalidProcedureCall);
    return bytes;
}

QByteArray writeRecord(const QString& charset, const QString& format, const colfield& record)
{
    const RecordCharset set = RecordCharset::forWriting(charset);
    if (!set.isValid() || record.count() == 0)
        throw vb::RuntimeError(vb::InvalidProcedureCall);
    const int w = set.width();

    QString statusPart = QStringLiteral("     ");
    QString levelPart = QStringLiteral("  ");
    int firstToWrite = 1;
    const FieldPtr first = record.Item(1);
    if (first->id() == QLatin1String("000")) {
        const QString content = first->content();
        statusPart = padded(content.left(5), 5);
        levelPart = padded(content.mid(5, 2), 2);
        firstToWrite = 2;
    }
    // Leader and directory characters must take w bytes each.
    if (w == 1 && !(isAscii(statusPart) && isAscii(levelPart)))
        throw vb::RuntimeError(vb::InvalidProcedureCall);

    const int n = record.count() - firstToWrite + 1;
    const qsizetype base = qsizetype(w) * (24 + 12 * qsizetype(n) + 1);
    if (base > kMaxRecordLength)
        throw vb::RuntimeError(vb::Overflow);

    const bool cnmarc = format == QLatin1String("cnmarc");
    QString directory;
    directory.reserve(12 * n + 1);
    QByteArray data;
    int start = 0;
    for (int i = firstToWrite; i <= record.count(); ++i) {
        const field& f = *record.Item(i);
        if (f.id().size() != 3 || !isAscii(f.id()))
            throw vb::RuntimeError(vb::InvalidProcedureCall);
        const QByteArray bytes = encodeOrThrow(set, fieldText(f, cnmarc && isEmbeddingTag(f.id(), format)));
        if (bytes.size() > kMaxFieldLength || start > kMaxRecordLength)
            throw vb::RuntimeError(vb::Overflow);
        directory += f.id();
        appendZeroPadded(directory, int(bytes.size()), 4);
        appendZeroPadded(directory, start, 5);
        data += bytes;
        start += int(bytes.size());
    }
    const qsizetype length = base + start + w;
    if (length > kMaxRecordLength)
        throw vb::RuntimeError(vb::Overflow);

    QString head;
    head.reserve(24 + directory.size() + 1);
    appendZeroPadded(head, int(length), 5);
    head += statusPart + QStringLiteral("22");
    appendZeroPadded(head, int(base), 5);
    head += levelPart + QStringLiteral(" 45") + (cnmarc ? QStringLiteral("0 ") : QStringLiteral("00"));
    head += directory;
    head += QChar(kFieldTerminator);

    QByteArray out = encodeOrThrow(set, head);
    out.reserve(length);
    out += data;
    out += encodeOrThrow(set, QString(QChar(kRecordTerminator)));
    return out;
}

} // namespace

QByteArray writeIso2709(const QString& charset, const QString& format, const colfield& record,
                        int* errorNumber)
{
    if (errorNumber)
        *errorNumber = 0;
    try {
        return writeRecord(charset, format, record);
    } catch (const vb::RuntimeError& e) {
        if (errorNumber)
            *errorNumber = e.number();
    } catch (const std::bad_alloc&) {
        if (errorNumber)
            *errorNumber = vb::OutOfMemory;
    }
    return QByteArray();
}
