#include "record/Iso2709FileReader.h"

#include "record/RecordCharset.h"
#include "record/Iso2709Format.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kChunk = 1 << 18;

int lengthIn(const char* digits, int count, int width)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = digits[i * width];
        if (c < '0' || c > '9' || (width == 2 && digits[i * width + 1] != 0))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

Iso2709FileReader::Iso2709FileReader(const QString& path, const QString& charset)
    : m_file(path)
    , m_width(RecordCharset::forReading(charset).width())
{
}

bool Iso2709FileReader::open(QString* error)
{
    if (!m_file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    if (m_width == 2 && fill(2) && m_buffer.startsWith("\xFF\xFE"))
        m_pos = 2;
    return true;
}

bool Iso2709FileReader::fill(qsizetype wanted)
{
    while (m_buffer.size() - m_pos < wanted && !m_eof) {
        if (m_pos > 0) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
        const qsizetype have = m_buffer.size();
        const qsizetype chunk = std::max(kChunk, wanted - have);
        m_buffer.resize(have + chunk);
        const qint64 got = m_file.read(m_buffer.data() + have, chunk);
        m_buffer.resize(have + std::max<qint64>(got, 0));
        if (got <= 0)
            m_eof = true;
    }
    return m_buffer.size() - m_pos >= wanted;
}

// Offset (relative to m_pos) just behind the next record terminator, reading on
// as needed; the end of the data when there is none.
qsizetype Iso2709FileReader::findTerminator(qsizetype from) const
{
    for (qsizetype i = m_pos + from; i < m_buffer.size(); i += 1) {
        if (m_buffer.at(i) != iso2709::kRecordTerminator)
            continue;
        if (m_width == 1)
            return i + 1 - m_pos;
        if ((i - m_pos) % 2 == 0 && i + 1 < m_buffer.size() && m_buffer.at(i + 1) == 0)
            return i + 2 - m_pos;
    }
    return -1;
}

void Iso2709FileReader::take(qsizetype length, QByteArray* record)
{
    // Into the caller's array, which keeps its memory from record to record.
    record->resize(length);
    std::memcpy(record->data(), m_buffer.constData() + m_pos, size_t(length));
    m_pos += length;
    ++m_number;
}

bool Iso2709FileReader::next(QByteArray* record, QString* problem)
{
    if (problem)
        problem->clear();
    // Line ends, stray record terminators and padding between records are no records.
    for (;;) {
        if (!fill(1))
            return false;
        const char c = m_buffer.at(m_pos);
        if (c != '\n' && c != '\r' && c != iso2709::kRecordTerminator && c != 0)
            break;
        ++m_pos;
    }
    const int w = m_width;
    const int length = fill(5 * w) ? lengthIn(m_buffer.constData() + m_pos, 5, w) : -1;
    if (length >= 24 * w && fill(length)) {
        const char last = m_buffer.at(m_pos + length - w);
        if (last == iso2709::kRecordTerminator) {
            take(length, record);
            return true;
        }
    }
    // The length cannot be trusted: the record ends at the next terminator.
    qsizetype end = findTerminator(0);
    while (end < 0 && !m_eof) {
        // Only what was read since is searched again (from its last byte, the
        // first half of a UCS-2 terminator).
        const qsizetype have = m_buffer.size() - m_pos;
        fill(have + kChunk);
        end = findTerminator(std::max<qsizetype>(0, have - 1));
    }
    if (end < 0)
        end = m_buffer.size() - m_pos;
    if (problem)
        *problem = length < 0 ? QStringLiteral("record length is not a number")
                              : QStringLiteral("record length does not match the data");
    take(end, record);
    return true;
}
