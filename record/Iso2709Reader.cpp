#include "record/Iso2709Reader.h"

#include "record/RecordArena.h"
#include "record/RecordCharset.h"
#include "record/RecordTextBuffer.h"
#include "record/SharedText.h"
#include "record/TagRules.h"
#include "record/Iso2709Format.h"
#include "record/Marc8.h"
#include "platform/core/CharsetNames.h"
#include "platform/core/VbRuntime.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <cstring>
#include <new>
#include <optional>

namespace {

using iso2709::kFieldTerminator;
using iso2709::kRecordTerminator;
constexpr char16_t kDelimiter = iso2709::kSubfieldDelimiter;

// A number of the leader or directory; blanks around the digits are tolerated,
// anything else gives -1.
int numberIn(QStringView text)
{
    // Most numbers are plain digits.
    int plain = text.isEmpty() || text.size() > 9 ? -1 : 0;
    for (QChar c : plain < 0 ? QStringView() : text) {
        const unsigned digit = unsigned(c.unicode() - u'0');
        if (digit > 9u) {
            plain = -1;
            break;
        }
        plain = plain * 10 + int(digit);
    }
    if (plain >= 0)
        return plain;
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 9)
        return -1;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

unsigned codeOf(QChar c)
{
    return c.unicode();
}
unsigned codeOf(char c)
{
    return static_cast<unsigned char>(c);
}

// The number written with exactly N digits at text (characters or ASCII
// bytes), or -1.
template <int N, class Char>
int fixedDigits(const Char* text)
{
    int value = 0;
    unsigned notDigit = 0;
    for (int i = 0; i < N; ++i) {
        const unsigned digit = codeOf(text[i]) - unsigned(u'0');
        notDigit |= digit > 9u ? 1u : 0u;
        value = value * 10 + int(digit);
    }
    return notDigit ? -1 : value;
}

// Why reading stopped, thrown where the reader finds it.
struct ReadFailure
{
    Iso2709Problem problem;
    int errorNumber;
};

[[noreturn]] void fail(Iso2709Problem problem, int errorNumber)
{
    throw ReadFailure{problem, errorNumber};
}

class Reader
{
public:
    // WalkOnly reads the leader and directory and checks every entry, as the
    // whole read does, and makes no field.
    enum Mode { MakeFields, WalkOnly };

    Reader(const QString& charset, const QString& format, bool constraintflag, const QByteArray& bytes,
           colfield& record, Iso2709ReadStatus& status, Mode mode)
        : m_makeFields(mode == MakeFields),
          m_charset(RecordCharset::forReading(charset)),
          m_keepsAscii(m_charset.keepsAscii()),
          m_charsetName(charset),
          m_format(format),
          m_usmarc(isUsmarc(format)),
          m_constraintflag(constraintflag),
          m_bytes(bytes),
          m_data(bytes.constData()),
          m_narrow(m_charset.width() == 1),
          m_record(record),
          m_status(status)
    {
    }

    void read();

private:
    QString decode(const RecordCharset& set, qsizetype start, qsizetype length) const
    {
        if (start < 0 || length < 1 || start + length > m_bytes.size())
            throw vb::RuntimeError(vb::SubscriptOutOfRange);
        return set.decode(m_bytes.constData() + start, length);
    }
    struct HeaderStorage
    {
        QVarLengthArray<char16_t, 1024> chars;
        QString decoded;
    };
    QStringView headerText(qsizetype start, qsizetype length, HeaderStorage& storage) const;
    void readDirectory(int entries, int base, const RecordCharset& fieldSet, HeaderStorage& storage);
    void readEntry(QStringView entry, int base, const RecordCharset& fieldSet);
    void readAsciiEntry(const char* entry, int base, const RecordCharset& fieldSet);
    void useEntry(const QString& tag, int number, int length, int start, int base, const RecordCharset& fieldSet);
    void appendDecoded(const QString& tag, qsizetype first, int length, bool cut, const RecordCharset& fieldSet);
    template <class MakeText>
    void appendText(const QString& tag, char16_t* chars, qsizetype n, bool cut, MakeText&& text);
    void appendFromBuffer(const QString& tag, qsizetype first, int length, bool cut,
                          const RecordCharset& fieldSet);
    void makeRoom(qsizetype first, int length);
    bool showsDelimiters(const QString& tag) const;
    bool endsWithWideTerminator(qsizetype end) const;
    qsizetype decodeIntoBuffer(qsizetype first, int length, const RecordCharset& fieldSet);

    // UTF-8 fields, and the ASCII fields of a code page that keeps ASCII
    // (GBK), are decoded into one buffer for the record (see
    // RecordTextBuffer); other fields get a text each.
    std::optional<RecordTextBuffer> m_text;
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringConverter::Flag::Stateless};

    const bool m_makeFields;
    const char16_t* const m_tagCharacters = sharedtext::tagCharacters();
    const RecordCharset m_charset;
    const bool m_keepsAscii;
    const QString m_charsetName;
    const QString m_format;
    const bool m_usmarc;
    const bool m_constraintflag;
    const QByteArray& m_bytes;
    const char* const m_data;
    const bool m_narrow; // one byte a character
    colfield& m_record;
    Iso2709ReadStatus& m_status;
};

// Leader and directory are ASCII in any set that keeps ASCII as it is, and are
// then widened without the converter, into the caller's storage (which holds
// the usual directory without an allocation).
QStringView Reader::headerText(qsizetype start, qsizetype length, HeaderStorage& storage) const
{
    if (m_keepsAscii && start >= 0 && length >= 1 && start + length <= m_bytes.size()) {
        storage.chars.resize(length);
        if (RecordTextBuffer::widenAscii(m_bytes.constData() + start, length, storage.chars.data()))
            return QStringView(storage.chars.data(), length);
    }
    storage.decoded = decode(m_charset, start, length);
    return storage.decoded;
}

void Reader::read()
{
    if (!m_charset.isValid())
        fail(Iso2709Problem::UnknownCharset, vb::TypeMismatch);
    const int w = m_charset.width();
    if (m_bytes.size() < iso2709::kLeaderLength * w)
        fail(Iso2709Problem::TooShortForLeader, vb::SubscriptOutOfRange);

    HeaderStorage storage;
    int base = numberIn(headerText(12 * w, 5 * w, storage));
    if (base < 0)
        fail(Iso2709Problem::BaseNotNumber, vb::TypeMismatch);
    if (w == 2 && base % 2 == 1)
        ++base;
    if (base <= 25 * w)
        fail(Iso2709Problem::BaseTooSmall, vb::InvalidProcedureCall);
    if (base - w > m_bytes.size())
        fail(Iso2709Problem::DirectoryPastEnd, vb::SubscriptOutOfRange);
    const int entries = (base - 25 * w) / (12 * w);
    QString leader;
    leader.reserve(7);
    leader += headerText(5 * w, 5 * w, storage);
    leader += headerText(17 * w, 2 * w, storage);

    RecordCharset fieldSet = m_charset;
    if (m_usmarc && m_charsetName == platform::charsets::kUtf8 && leader.size() > 4
        && leader.at(4) == QLatin1Char(' '))
        fieldSet = RecordCharset::marc8();

    if (!m_makeFields) {
        initRecord(m_record, m_format, kDelimiter, 1, m_constraintflag);
        readDirectory(entries, base, fieldSet, storage);
        return;
    }
    if (fieldSet.kind() == RecordCharset::Utf8 || fieldSet.kind() == RecordCharset::Marc8
        || (fieldSet.kind() == RecordCharset::CodePage && fieldSet.keepsAscii()))
        m_text.emplace(std::max<qsizetype>(0, m_bytes.size() - base) + entries + 1);

    initRecord(m_record, m_format, kDelimiter, 1, m_constraintflag);
    m_record.reserve(entries + 1);
    m_record.setArena(std::make_shared<RecordArena>(RecordArena::estimateFor(entries)));
    m_record.append(QStringLiteral("000"), QString(), leader, m_format, kTextContent);
    readDirectory(entries, base, fieldSet, storage);
}

void Reader::readDirectory(int entries, int base, const RecordCharset& fieldSet, HeaderStorage& storage)
{
    const int w = m_charset.width();
    const qsizetype length = base - 25 * w;
    // The usual directory, ASCII in a set that keeps ASCII, is read from its
    // bytes: its characters are its bytes.
    if (w == 1 && m_keepsAscii && RecordTextBuffer::isAscii(m_data + 24, length)) {
        for (int i = 0; i < entries; ++i)
            readAsciiEntry(m_data + 24 + qsizetype(12) * i, base, fieldSet);
        return;
    }
    const QStringView dir = headerText(24 * w, length, storage);
    for (int i = 0; i < entries; ++i)
        readEntry(dir.mid(qsizetype(12) * i, 12), base, fieldSet);
}

// readEntry for twelve ASCII bytes: the usual entry of digits is read as it
// stands, any other as readEntry reads its characters.
void Reader::readAsciiEntry(const char* entry, int base, const RecordCharset& fieldSet)
{
    const int number = fixedDigits<3>(entry);
    const int length = fixedDigits<4>(entry + 3);
    const int start = fixedDigits<5>(entry + 7);
    if (number >= 0 && length >= 0 && start >= 0) {
        useEntry(sharedtext::tagFrom(m_tagCharacters, number), number, length, start, base, fieldSet);
        return;
    }
    char16_t chars[12];
    for (int i = 0; i < 12; ++i)
        chars[i] = char16_t(static_cast<unsigned char>(entry[i]));
    readEntry(QStringView(chars, 12), base, fieldSet);
}

void Reader::readEntry(QStringView entry, int base, const RecordCharset& fieldSet)
{
    // Most entries are twelve digits.
    const bool whole = entry.size() == 12;
    const int number = whole ? fixedDigits<3>(entry.data()) : -1;
    const QString tag = number >= 0 ? sharedtext::tagFrom(m_tagCharacters, number)
                                    : sharedtext::tag(entry.left(3));
    if (number < 0 && (tag.size() != 3 || !isDigitsOnly(tag))) {
        m_status.badTags.append(tag);
        return;
    }
    int length = whole ? fixedDigits<4>(entry.data() + 3) : -1;
    if (length < 0)
        length = numberIn(entry.mid(3, 4));
    int start = whole ? fixedDigits<5>(entry.data() + 7) : -1;
    if (start < 0)
        start = numberIn(entry.mid(7, 5));
    useEntry(tag, number, length, start, base, fieldSet);
}

// The entry read: tag (number -1 when it is not three digits), length and start
// (-1 when they are no number).
void Reader::useEntry(const QString& tag, int number, int length, int start, int base,
                      const RecordCharset& fieldSet)
{
    if (length <= 0 || start < 0) {
        m_status.droppedTags.append(tag);
        return;
    }
    const qsizetype first = qsizetype(base) + start;
    const qsizetype last = m_bytes.size() - 1;
    if (first > last) {
        m_status.outsideTags.append(tag);
        return;
    }
    const bool cut = first + length - 1 > last;
    if (cut) {
        length = int(last - first + 1);
        m_status.fieldCut = true;
    } else if (m_narrow ? m_data[first + length - 1] != char(kFieldTerminator)
                        : !endsWithWideTerminator(first + length)) {
        m_status.unterminatedTags.append(tag);
    }
    if (number > 0 || (number < 0 && tag != QLatin1String("000")))
        ++m_status.taggedFields;
    // A byte that is no UTF-8 reads as U+FFFD, which a save would keep in its
    // place: the record stays readable and the caller is told.
    if (fieldSet.kind() == RecordCharset::Utf8 && !RecordTextBuffer::isValidUtf8(m_data + first, length))
        m_status.invalidUtf8Tags.append(tag);
    if (!m_makeFields)
        return;
    if (m_text)
        appendFromBuffer(tag, first, length, cut, fieldSet);
    else
        appendDecoded(tag, first, length, cut, fieldSet);
}

// Adds the field whose decoded text, terminators included, is chars[0, n);
// text(from, count) hands out the part the field keeps (asked for once). The
// usual data field is shown in text form in place.
template <class MakeText>
void Reader::appendText(const QString& tag, char16_t* chars, qsizetype n, bool cut, MakeText&& text)
{
    // The terminators go; a field cut short keeps every character it has.
    if (cut && n > 0 && chars[n - 1] == kRecordTerminator)
        --n;
    if (n > 0 && chars[n - 1] == kFieldTerminator)
        --n;

    if (m_usmarc && tagNumber(tag) < 10) {
        m_record.append(tag, QString(), text(0, n), m_format, kTextContent);
    } else if (n >= 3 && chars[2] == kDelimiter) {
        const QString indicator = sharedtext::indicator(QStringView(chars, 2));
        if (showsDelimiters(tag) && ExchangeForm::showDelimiters(chars + 2, n - 2, kDelimiter))
            m_record.appendTextForm(tag, indicator, text(2, n - 2), m_format);
        else
            m_record.append(tag, indicator, text(2, n - 2), m_format, kExchangeContent);
    } else {
        m_record.append(tag, QString(), text(0, n), m_format, kTextContent);
    }
}

void Reader::appendDecoded(const QString& tag, qsizetype first, int length, bool cut,
                           const RecordCharset& fieldSet)
{
    QString text = decode(fieldSet, first, length);
    appendText(tag, reinterpret_cast<char16_t*>(text.data()), text.size(), cut,
               [&](qsizetype from, qsizetype count) {
                   text.truncate(from + count);
                   text.remove(0, from);
                   return std::move(text);
               });
}

// The same fields as appendDecoded makes, with their texts in the record's
// buffer; the usual ASCII data field is shown in text form while it is widened.
void Reader::appendFromBuffer(const QString& tag, qsizetype first, int length, bool cut,
                              const RecordCharset& fieldSet)
{
    makeRoom(first, length);
    char16_t* chars = m_text->tail();
    const bool control = m_usmarc && tagNumber(tag) < 10;
    if (!control && length >= 16 && showsDelimiters(tag)) {
        // The usual data field, while it is decoded: its bytes are its characters.
        const char* bytes = m_bytes.constData() + first;
        qsizetype end = length;
        if (cut && bytes[end - 1] == kRecordTerminator)
            --end;
        if (bytes[end - 1] == kFieldTerminator)
            --end;
        if (end >= 3 && bytes[2] == kDelimiter && bytes[0] != kDelimiter && bytes[1] != kDelimiter
            && bytes[end - 1] != kDelimiter
            && (fieldSet.kind() != RecordCharset::Marc8 || marc8PassesAscii(bytes, length))
            && RecordTextBuffer::widenShowingDelimiters(bytes, length, end, chars)) {
            m_record.appendTextForm(tag, sharedtext::indicator(QStringView(chars, 2)), m_text->take(2, end - 2),
                                    m_format);
            return;
        }
    }

    const qsizetype n = decodeIntoBuffer(first, length, fieldSet);
    if (n < 0) {
        appendDecoded(tag, first, length, cut, fieldSet);
        return;
    }
    appendText(tag, chars, n, cut, [&](qsizetype from, qsizetype count) { return m_text->take(from, count); });
}

// Room at the buffer's tail for the field's text: UTF-8 never takes more
// characters than bytes. A full buffer (only directories whose fields overlap
// fill it) is followed by a new one.
void Reader::makeRoom(qsizetype first, int length)
{
    if (first < 0 || length < 1 || first + length > m_bytes.size())
        throw vb::RuntimeError(vb::SubscriptOutOfRange);
    if (m_text->room() < qsizetype(length) + 1)
        m_text.emplace(std::max<qsizetype>(length + 1, m_bytes.size()));
}

// Whether the two-byte character before end is the field terminator, in
// either byte order. Each field is asked this (one byte in other sets): a field
// whose directory length or start is wrong ends elsewhere, and runs into the
// next field or stops short of its own terminator.
bool Reader::endsWithWideTerminator(qsizetype end) const
{
    if (end < 2)
        return false;
    const char a = m_data[end - 2];
    const char b = m_data[end - 1];
    return (a == char(kFieldTerminator) && b == 0) || (a == 0 && b == char(kFieldTerminator));
}

// A data field of this tag may be shown in text form as it is read (one-
// character codes after the usual delimiter, and no field embedded).
bool Reader::showsDelimiters(const QString& tag) const
{
    return m_record.submarclen == 1 && m_record.subseparator == kDelimiter && !isEmbeddingTag(tag, m_format);
}

// Decodes the field's bytes at the buffer's tail and returns the characters
// written; -1, with nothing taken, for a field of a set that is not decoded
// into a buffer (a code page but GBK) and is no ASCII.
qsizetype Reader::decodeIntoBuffer(qsizetype first, int length, const RecordCharset& fieldSet)
{
    const char* bytes = m_bytes.constData() + first;
    char16_t* out = m_text->tail();
    if (fieldSet.kind() == RecordCharset::Marc8)
        return decodeMarc8Into(reinterpret_cast<const unsigned char*>(bytes), length, out, m_text->room());
    if (fieldSet.kind() != RecordCharset::Utf8)
        return RecordTextBuffer::widenAscii(bytes, length, out) ? length : fieldSet.decodeInto(bytes, length, out);
    if (length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
        // The converter that keeps a leading byte-order mark.
        const QString text = decode(m_charset, first, length);
        std::copy(text.begin(), text.end(), reinterpret_cast<QChar*>(out));
        return text.size();
    }
    if (RecordTextBuffer::widenAscii(bytes, length, out))
        return length;
    QChar* end = m_utf8.appendToBuffer(reinterpret_cast<QChar*>(out), QByteArrayView(bytes, length));
    return end - reinterpret_cast<QChar*>(out);
}

} // namespace

void initRecord(colfield& record, const QString& marctype, int subseparator, int submarclen, bool constraintflag)
{
    record.marctype = marctype;
    record.subseparator = subseparator;
    record.submarclen = submarclen;
    record.constraintflag = constraintflag;
}

QList<Iso2709Problem> Iso2709ReadStatus::problems() const
{
    QList<Iso2709Problem> out;
    if (!complete)
        out << failure;
    if (!badTags.isEmpty())
        out << Iso2709Problem::BadTag;
    if (!droppedTags.isEmpty())
        out << Iso2709Problem::BadEntryNumber;
    if (!outsideTags.isEmpty())
        out << Iso2709Problem::FieldOutside;
    if (!unterminatedTags.isEmpty())
        out << Iso2709Problem::FieldNotTerminated;
    if (fieldCut)
        out << Iso2709Problem::FieldCut;
    if (!invalidUtf8Tags.isEmpty())
        out << Iso2709Problem::InvalidUtf8;
    return out;
}

QStringList Iso2709ReadStatus::messages() const
{
    const QLatin1Char comma(',');
    QStringList out;
    for (Iso2709Problem problem : problems()) {
        QString detail;
        switch (problem) {
        case Iso2709Problem::BadTag: detail = badTags.join(comma); break;
        case Iso2709Problem::BadEntryNumber: detail = droppedTags.join(comma); break;
        case Iso2709Problem::FieldOutside: detail = outsideTags.join(comma); break;
        case Iso2709Problem::FieldNotTerminated: detail = unterminatedTags.join(comma); break;
        case Iso2709Problem::InvalidUtf8: detail = invalidUtf8Tags.join(comma); break;
        case Iso2709Problem::ModelFailure: detail = QString::number(errorNumber); break;
        default: break;
        }
        out << iso2709ProblemText(problem, detail);
    }
    return out;
}

int Iso2709ReadStatus::reportedErrorNumber() const
{
    if (!complete)
        return errorNumber;
    return droppedTags.isEmpty() ? 0 : int(vb::TypeMismatch);
}

namespace {

// Runs the reader; what stopped it goes into status.
void runReader(const QString& charset, const QString& format, bool constraintflag, const QByteArray& bytes,
               colfield& record, Iso2709ReadStatus& status, Reader::Mode mode)
{
    auto stopped = [&status](Iso2709Problem problem, int errorNumber) {
        status.complete = false;
        status.failure = problem;
        status.errorNumber = errorNumber;
    };
    try {
        Reader(charset, format, constraintflag, bytes, record, status, mode).read();
    } catch (const ReadFailure& e) {
        stopped(e.problem, e.errorNumber);
    } catch (const vb::RuntimeError& e) {
        stopped(Iso2709Problem::ModelFailure, e.number());
    } catch (const std::bad_alloc&) {
        stopped(Iso2709Problem::OutOfMemory, vb::OutOfMemory);
    }
    // Fields added later (by the editors) take memory of their own.
    record.setArena(nullptr);
}

// The fields of a record whose walk went through, when they are first asked
// for. The walk has told the caller all there is to tell about the bytes.
void makeFieldsFromBytes(colfield& record, const colfield::FieldSource& source)
{
    Iso2709ReadStatus told;
    runReader(source.charset, source.format, source.constraintflag, source.bytes, record, told,
              Reader::MakeFields);
}

// The record's own share of the bytes: an array over memory it does not own
// (a mapped file, a caller's buffer) is copied, since the fields may be made
// after that memory is gone.
QByteArray keptBytes(const QByteArray& bytes)
{
    // Such an array has no block of its own, so no capacity.
    if (bytes.capacity() > 0 || bytes.isEmpty())
        return bytes;
    return QByteArray(bytes.constData(), bytes.size());
}

} // namespace

ColfieldPtr readIso2709Now(const QString& charset, const QString& format, bool constraintflag,
                           const QByteArray& bytes, Iso2709ReadStatus* status)
{
    auto record = std::make_shared<colfield>();
    Iso2709ReadStatus local;
    Iso2709ReadStatus& st = status ? *status : local;
    st = Iso2709ReadStatus();
    runReader(charset, format, constraintflag, bytes, *record, st, Reader::MakeFields);
    return record;
}

ColfieldPtr readIso2709(const QString& charset, const QString& format, bool constraintflag,
                        const QByteArray& bytes, Iso2709ReadStatus* status)
{
    Iso2709ReadStatus local;
    Iso2709ReadStatus& st = status ? *status : local;
    st = Iso2709ReadStatus();
    // The byte walk finds everything the status tells; the fields are made
    // from the bytes when first asked for.
    auto record = std::make_shared<colfield>();
    runReader(charset, format, constraintflag, bytes, *record, st, Reader::WalkOnly);
    if (st.complete) {
        record->setFieldsLater({keptBytes(bytes), charset, format, constraintflag}, &makeFieldsFromBytes);
        return record;
    }
    // A record the reader stops in holds the fields read up to there, at once.
    return readIso2709Now(charset, format, constraintflag, bytes, &st);
}
