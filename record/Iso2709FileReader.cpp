#include "record/Iso2709FileReader.h"

#include "record/Iso2709Format.h"
#include "record/RecordCharset.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kChunk = 1 << 18;
constexpr qsizetype kMaxRecord = iso2709::kMaxRecordLength;

} // namespace

QStringList Iso2709FileStatus::messages(qint64 recordNumber) const
{
    QStringList out;
    if (skippedBytes > 0) {
        out << QStringLiteral("偏移%1字节处：").arg(skippedOffset)
                   + iso2709ProblemText(Iso2709Problem::BytesSkipped, QString::number(skippedBytes));
    }
    if (problem != Iso2709Problem::None)
        out << iso2709Placed(recordNumber, offset, iso2709ProblemText(problem));
    return out;
}

Iso2709FileReader::Iso2709FileReader(const QString& path, const QString& charset)
    : m_file(path), m_device(&m_file), m_width(std::max(1, RecordCharset::forReading(charset).width()))
{
}

Iso2709FileReader::Iso2709FileReader(QIODevice& device, const QString& charset)
    : m_device(&device), m_width(std::max(1, RecordCharset::forReading(charset).width()))
{
}

bool Iso2709FileReader::open(QString* error)
{
    if (!m_device->isOpen() && !m_device->open(QIODevice::ReadOnly)) {
        if (error)
            *error = m_device->errorString();
        return false;
    }
    if (m_width == 2 && fill(2) && m_buffer.startsWith("\xFF\xFE"))
        m_pos = 2;
    return true;
}

bool Iso2709FileReader::resumeAt(qint64 position, qint64 recordNumber)
{
    if (m_device->isSequential() || !m_device->seek(position))
        return false;
    m_buffer.clear();
    m_pos = 0;
    m_dropped = position;
    m_eof = false;
    m_number = recordNumber;
    return true;
}

// At least wanted unread bytes in the buffer, unless the file ends first. The
// bytes already taken are dropped first, so the buffer never holds more than
// wanted and one chunk.
bool Iso2709FileReader::fill(qsizetype wanted)
{
    while (available() < wanted && !m_eof) {
        if (m_pos > 0) {
            m_buffer.remove(0, m_pos);
            m_dropped += m_pos;
            m_pos = 0;
        }
        const qsizetype have = m_buffer.size();
        const qsizetype chunk = std::max(kChunk, wanted - have);
        m_buffer.resize(have + chunk);
        const qint64 got = m_device->read(m_buffer.data() + have, chunk);
        m_buffer.resize(have + std::max<qint64>(got, 0));
        if (got <= 0)
            m_eof = true;
    }
    return available() >= wanted;
}

// Line ends, stray record terminators and padding between records are no records.
void Iso2709FileReader::skipSeparators()
{
    while (fill(1)) {
        const char c = m_buffer.at(m_pos);
        if (c != '\n' && c != '\r' && c != iso2709::kRecordTerminator && c != 0)
            return;
        ++m_pos;
    }
}

// count leader characters from position first of the leader at at (relative
// to m_pos) are digits; for UCS-2 each with its zero high byte. The bytes must
// be in the buffer.
bool Iso2709FileReader::digitsAt(qsizetype at, int first, int count) const
{
    const char* p = m_buffer.constData() + m_pos + at + qsizetype(first) * m_width;
    for (int i = 0; i < count; ++i, p += m_width) {
        if (*p < '0' || *p > '9' || (m_width == 2 && p[1] != 0))
            return false;
    }
    return true;
}

// The leader's fixed positions: record status, type and bibliographic level
// (leader/05-07) are letters (status and level may be blank), the indicator
// and subfield code counts, base address and the entry map's two lengths are
// digits. The record length is not looked at.
bool Iso2709FileReader::leaderShapeAt(qsizetype at)
{
    if (!fill(at + qsizetype(iso2709::kLeaderLength) * m_width))
        return false;
    auto letterAt = [&](int position, bool blankToo) {
        const char* c = m_buffer.constData() + m_pos + at + qsizetype(position) * m_width;
        const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (blankToo && *c == ' ');
        return letter && (m_width == 1 || c[1] == 0);
    };
    return letterAt(5, true) && letterAt(6, false) && letterAt(7, true) && digitsAt(at, 10, 7)
           && digitsAt(at, 20, 2);
}

// A leader that may begin a record: its shape and a length of five digits.
bool Iso2709FileReader::plausibleLeaderAt(qsizetype at)
{
    return leaderShapeAt(at) && lengthAt(at) >= iso2709::kLeaderLength * m_width;
}

// The record length of the leader at at, or -1 when it is no number. The
// leader's bytes must be in the buffer.
int Iso2709FileReader::lengthAt(qsizetype at) const
{
    if (!digitsAt(at, 0, 5))
        return -1;
    int value = 0;
    for (int i = 0; i < 5; ++i)
        value = value * 10 + (m_buffer.at(m_pos + at + qsizetype(i) * m_width) - '0');
    return value;
}

bool Iso2709FileReader::terminatorAt(qsizetype at, char16_t terminator) const
{
    const char* p = m_buffer.constData() + m_pos + at;
    return *p == char(terminator) && (m_width == 1 || p[1] == 0);
}

// Where a damaged record that begins with a leader ends: behind the next record
// terminator, or at the next plausible leader, or at the end of the file. -1
// when none of them comes within the largest record.
qsizetype Iso2709FileReader::damagedEnd(Iso2709Problem* how)
{
    const int w = m_width;
    // The leader is no place for either. The directory, all digits, holds no
    // leader's letters, and the record may be cut before its base address.
    const qsizetype first = qsizetype(iso2709::kLeaderLength) * w;
    for (qsizetype at = first; at <= kMaxRecord; at += w) {
        if (!fill(at + w)) {
            *how = Iso2709Problem::CutAtEndOfFile;
            return available();
        }
        if (terminatorAt(at, iso2709::kRecordTerminator))
            return at + w;
        if (digitsAt(at, 0, 1) && plausibleLeaderAt(at)) {
            *how = Iso2709Problem::RecordCutShort;
            return at;
        }
    }
    return -1;
}

// Passes over bytes up to the next plausible leader (or the end of the file)
// and returns how many; the bytes passed over are dropped as the buffer
// refills, so their number does not matter.
qint64 Iso2709FileReader::skipToLeader()
{
    const qint64 start = fileOffset();
    m_pos += m_width;
    while (fill(qsizetype(iso2709::kLeaderLength) * m_width)) {
        if (digitsAt(0, 0, 1) && plausibleLeaderAt(0))
            break;
        m_pos += m_width;
    }
    if (!fill(qsizetype(iso2709::kLeaderLength) * m_width))
        m_pos = m_buffer.size();
    return fileOffset() - start;
}

void Iso2709FileReader::take(qsizetype length, QByteArray* record)
{
    // Into the caller's array, which keeps its memory from record to record.
    record->resize(length);
    std::memcpy(record->data(), m_buffer.constData() + m_pos, size_t(length));
    m_pos += length;
    ++m_number;
}

bool Iso2709FileReader::next(QByteArray* record, Iso2709FileStatus* status)
{
    Iso2709FileStatus local;
    Iso2709FileStatus& st = status ? *status : local;
    st = Iso2709FileStatus();
    const int w = m_width;
    for (;;) {
        skipSeparators();
        if (!fill(1))
            return false;
        st.offset = fileOffset();
        const bool header = fill(qsizetype(iso2709::kLeaderLength) * w);
        const int length = header ? lengthAt(0) : -1;
        if (length >= iso2709::kLeaderLength * w && fill(length)
            && terminatorAt(length - w, iso2709::kRecordTerminator)) {
            take(length, record);
            return true;
        }
        if (length > iso2709::kLeaderLength * w && m_eof && available() == length - w
            && terminatorAt(length - 2 * w, iso2709::kFieldTerminator)) {
            st.problem = Iso2709Problem::MissingTerminator;
            take(available(), record);
            return true;
        }
        if (header && leaderShapeAt(0)) {
            Iso2709Problem how = length < 0 ? Iso2709Problem::LengthNotNumber : Iso2709Problem::LengthMismatch;
            const qsizetype end = damagedEnd(&how);
            if (end > 0) {
                st.problem = how;
                take(end, record);
                return true;
            }
        }
        // Bytes that begin no record: passed over, and told with the next one.
        if (st.skippedBytes == 0)
            st.skippedOffset = fileOffset();
        st.skippedBytes += skipToLeader();
    }
}
