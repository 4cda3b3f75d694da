#include "record/RecordTextBuffer.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

RecordTextBuffer::RecordTextBuffer(qsizetype capacity)
    : m_buffer(capacity, Qt::Uninitialized)
    , m_chars(reinterpret_cast<char16_t*>(m_buffer.data()))
    , m_capacity(capacity)
{
}

QString RecordTextBuffer::take(qsizetype from, qsizetype length)
{
    Q_ASSERT(from >= 0 && length >= 0 && from + length < room());
    char16_t* start = tail() + from;
    start[length] = u'\0';
    m_used += from + length + 1;
    // A second owner of the buffer's block: the text keeps the block alive and
    // a write to either copies it out first.
    QString::DataPointer& whole = m_buffer.data_ptr();
    whole.d_ptr()->ref();
    return QString(QString::DataPointer(whole.d_ptr(), start, length));
}

bool RecordTextBuffer::widenAscii(const char* in, qsizetype n, char16_t* out)
{
    qsizetype i = 0;
#ifdef __SSE2__
    if (n >= 16) {
        const __m128i zero = _mm_setzero_si128();
        // Sixteen bytes at a time; the last block may overlap the one before,
        // which writes the same characters again.
        for (;;) {
            if (i + 16 > n)
                i = n - 16;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            if (_mm_movemask_epi8(v) != 0)
                return false;
            auto* at = reinterpret_cast<__m128i*>(out + i);
            _mm_storeu_si128(at, _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(at + 1, _mm_unpackhi_epi8(v, zero));
            i += 16;
            if (i >= n)
                return true;
        }
    }
#endif
    for (; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(in[i]);
        if (byte >= 0x80)
            return false;
        out[i] = byte;
    }
    return true;
}
