#include "record/Iso2709Writer.h"

#include "record/Iso2709Format.h"
#include "record/Iso2709Problem.h"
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
        std::replace(text.begin() + f.indicator().size(), text.end(), QChar(u'|'),
                     QChar(iso2709::kSubfieldDelimiter));
        return text;
    }
    const ColsubfieldPtr subs = f.subfields();
    if (!subs)
        throw vb::RuntimeError(91); // object variable not set
    QString text = f.indicator();
    for (int i = 1; i <= subs->count(); ++i) {
        const SubfieldPtr item = subs->Item(i);
        if (item->subid.isEmpty())
            continue;
        text += QChar(iso2709::kSubfieldDelimiter);
        text += QStringView(item->subid).mid(1, 1);
        if (embedding) {
            // Embedded fields travel in text form; in the record their
            // subfields start with the delimiter again.
            QString data = item->subcontent;
            text += data.replace(QLatin1Char('|'), QChar(iso2709::kSubfieldDelimiter));
        } else {
            text += item->subcontent;
        }
    }
    return text + QChar(kFieldTerminator);
}

using Cause = Iso2709WriteStatus::Cause;

// MARC 21 leader/09 names the character coding: "a" for Unicode, blank for
// MARC-8. Whatever the record held, the bytes written are in the set written,
// so the set decides: "a" for UTF-8 and for UCS-2 (which is Unicode too; a
// reader given "ucs-2" never looks at the position), blank for a code page,
// which MARC 21 has no code for. CNMARC leaves the position undefined and it
// is written as the record holds it.
bool leaderTellsCoding(const QString& format)
{
    return format.contains(QLatin1String("usmarc"));
}

QChar codingScheme(const RecordCharset& set)
{
    return set.kind() == RecordCharset::Utf8 || set.kind() == RecordCharset::Utf16 ? QLatin1Char('a')
                                                                                   : QLatin1Char(' ');
}

[[noreturn]] void fail(Iso2709WriteStatus& status, Cause cause, int number, const QString& tag = QString())
{
    status.cause = cause;
    status.tag = tag;
    throw vb::RuntimeError(number);
}

QByteArray encodeOrThrow(const RecordCharset& set, const QString& text, Iso2709WriteStatus& status,
                         const QString& tag = QString())
{
    QByteArray bytes;
    if (!set.encode(text, &bytes)) {
        status.character = firstUnencodable(set, text);
        fail(status, status.character.isEmpty() ? Cause::Other : Cause::Unencodable, vb::InvalidProcedureCall,
             tag);
    }
    return bytes;
}

// The leader's coded positions the record gives (05-09, then 17-18), as one text.
constexpr int kLeaderCodedPositions[] = {5, 6, 7, 8, 9, 17, 18};

// In a one-byte set each leader position is one byte: a character outside ASCII
// would shift every later position and the directory after it.
void refuseWideLeaderCharacter(const QString& coded, Iso2709WriteStatus& status)
{
    for (qsizetype i = 0; i < coded.size(); ++i) {
        if (coded.at(i).unicode() <= 0x7F)
            continue;
        const qsizetype length = coded.at(i).isHighSurrogate() && i + 1 < coded.size() ? 2 : 1;
        status.character = coded.mid(i, length);
        status.position = kLeaderCodedPositions[i];
        fail(status, Cause::WideLeaderCharacter, vb::InvalidProcedureCall, QStringLiteral("000"));
    }
}

QByteArray writeRecord(const QString& charset, const QString& format, const colfield& record,
                       Iso2709WriteStatus& status)
{
    const RecordCharset set = RecordCharset::forWriting(charset);
    if (!set.isValid())
        throw vb::RuntimeError(vb::InvalidProcedureCall);
    if (!hasFieldBesidesLeader(record))
        fail(status, Cause::NoFields, vb::InvalidProcedureCall);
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
    if (leaderTellsCoding(format))
        statusPart[4] = codingScheme(set);
    // Leader and directory characters must take w bytes each.
    if (w == 1)
        refuseWideLeaderCharacter(statusPart + levelPart, status);

    const int n = record.count() - firstToWrite + 1;
    const qsizetype base = qsizetype(w) * (24 + 12 * qsizetype(n) + 1);
    if (base > kMaxRecordLength)
        fail(status, Cause::RecordTooLong, vb::Overflow);

    const bool cnmarc = format == QLatin1String("cnmarc");
    QString directory;
    directory.reserve(12 * n + 1);
    QByteArray data;
    int start = 0;
    for (int i = firstToWrite; i <= record.count(); ++i) {
        const field& f = *record.Item(i);
        if (f.id().size() != 3 || !isAscii(f.id()))
            fail(status, Cause::BadTag, vb::InvalidProcedureCall, f.id());
        const QByteArray bytes = encodeOrThrow(set, fieldText(f, cnmarc && isEmbeddingTag(f.id(), format)), status,
                                               f.id());
        if (bytes.size() > kMaxFieldLength)
            fail(status, Cause::FieldTooLong, vb::Overflow, f.id());
        if (start > kMaxRecordLength)
            fail(status, Cause::RecordTooLong, vb::Overflow);
        directory += f.id();
        appendZeroPadded(directory, int(bytes.size()), 4);
        appendZeroPadded(directory, start, 5);
        data += bytes;
        start += int(bytes.size());
    }
    const qsizetype length = base + start + w;
    if (length > kMaxRecordLength)
        fail(status, Cause::RecordTooLong, vb::Overflow);

    QString head;
    head.reserve(24 + directory.size() + 1);
    appendZeroPadded(head, int(length), 5);
    head += statusPart + QStringLiteral("22");
    appendZeroPadded(head, int(base), 5);
    head += levelPart + QStringLiteral(" 45") + (cnmarc ? QStringLiteral("0 ") : QStringLiteral("00"));
    head += directory;
    head += QChar(kFieldTerminator);

    QByteArray out = encodeOrThrow(set, head, status, QStringLiteral("000"));
    out.reserve(length);
    out += data;
    out += encodeOrThrow(set, QString(QChar(kRecordTerminator)), status);
    return out;
}

} // namespace

bool hasFieldBesidesLeader(const colfield& record)
{
    // A leader alone is no record: a reader finds no directory in it.
    return record.count() > 1 || (record.count() == 1 && record.Item(1)->id() != QLatin1String("000"));
}

bool refusedForLeaderAlone(const colfield& record, Iso2709WriteStatus& status)
{
    if (hasFieldBesidesLeader(record))
        return false;
    status.errorNumber = vb::InvalidProcedureCall;
    status.cause = Cause::NoFields;
    return true;
}

QString firstUnencodable(const RecordCharset& set, const QString& text)
{
    QByteArray ignored;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!set.encode(character, &ignored))
            return character;
        i += length - 1;
    }
    return QString();
}

QByteArray writeIso2709(const QString& charset, const QString& format, const colfield& record,
                        Iso2709WriteStatus& status)
{
    status = Iso2709WriteStatus();
    // Both names write the program's code page, GBK unless set otherwise.
    status.charset = charset.compare(QLatin1String("gbk"), Qt::CaseInsensitive) == 0
                             || charset == QLatin1String("default")
                         ? QStringLiteral("GBK")
                         : charset;
    try {
        return writeRecord(charset, format, record, status);
    } catch (const vb::RuntimeError& e) {
        status.errorNumber = e.number();
    } catch (const std::bad_alloc&) {
        status.errorNumber = vb::OutOfMemory;
    }
    if (status.cause == Cause::None)
        status.cause = Cause::Other;
    return QByteArray();
}

QByteArray writeIso2709(const QString& charset, const QString& format, const colfield& record, int* errorNumber)
{
    Iso2709WriteStatus status;
    QByteArray written = writeIso2709(charset, format, record, status);
    if (errorNumber)
        *errorNumber = status.errorNumber;
    return written;
}

QString recordWriteCause(const Iso2709WriteStatus& status)
{
    QString cause;
    switch (status.cause) {
    case Cause::FieldTooLong:
        cause = QStringLiteral("字段%1超过%2字节").arg(status.tag).arg(kMaxFieldLength);
        break;
    case Cause::RecordTooLong: cause = QStringLiteral("记录超过%1字节").arg(kMaxRecordLength); break;
    case Cause::Unencodable:
        cause =
            QStringLiteral("字段%1的字符“%2”不能以%3编码保存").arg(status.tag, status.character, status.charset);
        break;
    case Cause::NoFields: cause = QStringLiteral("记录没有头标以外的字段"); break;
    case Cause::BadTag: cause = QStringLiteral("字段号“%1”不是3个ASCII字符").arg(status.tag); break;
    case Cause::WideLeaderCharacter:
        cause = QStringLiteral("头标/%1位的字符“%2”不是ASCII字符")
                    .arg(status.position, 2, 10, QLatin1Char('0'))
                    .arg(status.character);
        break;
    case Cause::None:
    case Cause::Other: break;
    }
    return cause;
}

QString recordErrorText(const Iso2709WriteStatus& status)
{
    const QString cause = recordWriteCause(status);
    return cause.isEmpty() ? recordErrorText() : recordErrorText() + QStringLiteral("：") + cause;
}
