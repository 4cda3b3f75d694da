/*
 * Walks a file held as one block of bytes, either mapped or read into m_copy. open() has to
 * succeed first: it sets the data pointer, the size, the encoding and the start position that the
 * other methods use. next() moves m_pos from record to record, while countRecords() makes the same
 * walk with a position of its own, so counting does not disturb the reading.
 */
#include "results/local/RecordFileReader.h"

#include "record/Iso2709Format.h"

#include "platform/core/CharsetNames.h"

#include <QStringList>

#include <cstring>

namespace results {

namespace {

using iso2709::kRecordTerminatorByte;
constexpr int kMaxLineEnds = 2;
constexpr int kLeaderCharacterCoding = 9; // leader/09: "a" says UCS/Unicode

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

QString RecordFileReader::encodingOf(const QString& path, const QByteArray& head)
{
    if (head.size() >= 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFE)
        return QLatin1String(platform::charsets::kUcs2);
    static const QStringList utf8Types = {QStringLiteral(".csf"), QStringLiteral(".opf"), QStringLiteral(".usf"),
                                          QStringLiteral(".uof"), QStringLiteral(".cof"), QStringLiteral(".sof")};
    // The last four characters are compared, dot included, so "LIST.USF" matches ".usf".
    if (utf8Types.contains(path.right(4).toLower()))
        return QLatin1String(platform::charsets::kUtf8);
    return QLatin1String(platform::charsets::kGbk);
}

QString RecordFileReader::recordEncoding(const QString& fileEncoding, const QByteArray& record)
{
    // Decided before the leader is looked at, because in UCS-2 byte 9 is half of a code unit and
    // not leader/09.
    if (fileEncoding == QLatin1String(platform::charsets::kUcs2))
        return fileEncoding;
    if (record.size() > kLeaderCharacterCoding && record.at(kLeaderCharacterCoding) == 'a')
        return QLatin1String(platform::charsets::kUtf8);
    return fileEncoding;
}

RecordFileReader::RecordFileReader(const QString& path) : m_file(path)
{
}

bool RecordFileReader::open()
{
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_size = m_file.size();
    m_data = m_size > 0 ? reinterpret_cast<const char*>(m_file.map(0, m_size)) : nullptr;
    // When mapping fails the whole file is read instead. m_copy keeps those bytes alive for
    // m_data, and the size becomes that of what was really read.
    if (!m_data && m_size > 0) {
        m_copy = m_file.readAll();
        m_data = m_copy.constData();
        m_size = m_copy.size();
    }
    m_encoding = encodingOf(m_file.fileName(), QByteArray(m_data, qMin<qint64>(m_size, 2)));
    // Has to be set before firstRecordStart(), which skips the two mark bytes by it.
    m_ucs2 = m_encoding == QLatin1String(platform::charsets::kUcs2);
    m_pos = firstRecordStart();
    return true;
}

// In UCS-2 a terminator is the code unit 1D 00, so it is looked for only at
// even offsets from the record's start: a 1D that is the high byte of some
// other character must not end the record.
qint64 RecordFileReader::findTerminator(qint64 from) const
{
    if (!m_ucs2) {
        const void* hit = std::memchr(m_data + from, kRecordTerminatorByte, size_t(m_size - from));
        return hit ? static_cast<const char*>(hit) - m_data : -1;
    }
    for (qint64 i = from; i + 1 < m_size; i += 2) {
        if (m_data[i] == kRecordTerminatorByte && m_data[i + 1] == 0)
            return i;
    }
    return -1;
}

qint64 RecordFileReader::recordEnd(qint64 from) const
{
    const qint64 end = findTerminator(from);
    return end < 0 ? -1 : end + (m_ucs2 ? 2 : 1);
}

bool RecordFileReader::next(QByteArray& record)
{
    if (m_pos >= m_size)
        return false;
    const qint64 end = recordEnd(m_pos);
    // The unclosed rest is given up: moving to the end makes atEnd() true and further calls return
    // false. The caller's record is left as it was.
    if (end < 0) {
        m_tail = true;
        m_pos = m_size;
        return false;
    }
    // A deep copy, so the record stays valid after the reader and its mapping are gone.
    record = QByteArray(m_data + m_pos, end - m_pos);
    m_pos = afterLineEnds(end);
    return true;
}

int RecordFileReader::countRecords() const
{
    int count = 0;
    for (qint64 pos = firstRecordStart(); pos < m_size;) {
        const qint64 end = recordEnd(pos);
        if (end < 0)
            break;
        ++count;
        pos = afterLineEnds(end);
    }
    return count;
}

qint64 RecordFileReader::afterLineEnds(qint64 pos) const
{
    const qint64 unit = m_ucs2 ? 2 : 1;
    // Two line ends cover one CR LF pair. After a terminator at 99, CR at 100 and LF at 101 the
    // next record starts at 102; a third line end would count as that record's first byte.
    for (int i = 0; i < kMaxLineEnds && pos + unit <= m_size; ++i) {
        if (!isLineEnd(m_data[pos]) || (m_ucs2 && m_data[pos + 1] != 0))
            break;
        pos += unit;
    }
    return pos;
}

} // namespace results
