#include "record/RecordTextBuffer.h"

#include "record/ExchangeForm.h"
#include "record/Iso2709Format.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
}

RecordTextBuffer::RecordTextBuffer(qsizetype capacity)
    : m_buffer(std::max<qsizetype>(capacity, 1), Qt::Uninitialized),
      m_chars(reinterpret_cast<char16_t*>(m_buffer.data())),
      m_capacity(m_buffer.size())
{
    // Every text taken needs a reference to the block. They are counted here in
    // advance, once, for as many texts as can fit, and the ones not taken are
    // given back when the buffer goes: two atomic operations for the record
    // instead of one for each field. Until then the block counts as shared, so
    // a text changed meanwhile is copied out as it should be.
    m_advance = int(m_capacity) + 1;
    m_buffer.data_ptr().d_ptr()->ref_.storeRelaxed(1 + m_advance);
}

RecordTextBuffer::~RecordTextBuffer()
{
    m_buffer.data_ptr().d_ptr()->ref_.fetchAndSubRelaxed(m_advance - m_taken);
}

QString RecordTextBuffer::take(qsizetype from, qsizetype length)
{
    Q_ASSERT(from >= 0 && length >= 0 && from + length < room() && m_taken < m_advance);
    char16_t* start = tail() + from;
    start[length] = u'\0';
    m_used += from + length + 1;
    // Another owner of the buffer's block (counted in advance): the text keeps
    // the block alive, and a write to either copies it out first.
    QString::DataPointer& whole = m_buffer.data_ptr();
    ++m_taken;
    return QString(QString::DataPointer(whole.d_ptr(), start, length));
}

#ifdef __SSE2__
namespace {

// Widens n >= 16 ASCII bytes sixteen at a time, each block passed through
// change(block, at, &changed) first, which may refuse it; the last block may
// overlap the one before, which writes the same characters again. False as
// soon as a byte is no ASCII or a block is refused.
template <class Change>
bool widenBlocks(const char* in, qsizetype n, char16_t* out, Change&& change)
{
    const __m128i zero = _mm_setzero_si128();
    for (qsizetype i = 0;;) {
        if (i + 16 > n)
            i = n - 16;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i text;
        if (_mm_movemask_epi8(v) != 0 || !change(v, i, &text))
            return false;
        auto* at = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(at, _mm_unpacklo_epi8(text, zero));
        _mm_storeu_si128(at + 1, _mm_unpackhi_epi8(text, zero));
        i += 16;
        if (i >= n)
            return true;
    }
}

} // namespace
#endif

bool RecordTextBuffer::widenAscii(const char* in, qsizetype n, char16_t* out)
{
#ifdef __SSE2__
    if (n >= 16) {
        return widenBlocks(in, n, out, [](__m128i v, qsizetype, __m128i* text) {
            *text = v;
            return true;
        });
    }
#endif
    for (qsizetype i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(in[i]);
        if (byte >= 0x80)
            return false;
        out[i] = byte;
    }
    return true;
}

bool RecordTextBuffer::isValidUtf8(const char* in, qsizetype n)
{
    if (isAscii(in, n))
        return true; // the usual field
    const auto* b = reinterpret_cast<const unsigned char*>(in);
    qsizetype i = 0;
    while (i < n) {
        if (b[i] < 0x80) {
            // Runs of ASCII, the usual text, a block at a time.
            qsizetype end = i + 1;
            while (end + 16 <= n && isAscii(in + end, 16))
                end += 16;
            while (end < n && b[end] < 0x80)
                ++end;
            i = end;
            continue;
        }
        const unsigned lead = b[i];
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (extra < 0 || lead < 0xC2 || lead > 0xF4 || i + extra >= n)
            return false;
        unsigned point = lead & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) {
            if ((b[i + k] & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (b[i + k] & 0x3F);
        }
        const unsigned least[] = {0, 0x80, 0x800, 0x10000};
        if (point < least[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool RecordTextBuffer::isAscii(const char* in, qsizetype n)
{
    qsizetype i = 0;
#ifdef __SSE2__
    for (; i + 16 <= n; i += 16) {
        if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i))) != 0)
            return false;
    }
#endif
    for (; i < n; ++i) {
        if (static_cast<unsigned char>(in[i]) >= 0x80)
            return false;
    }
    return true;
}

bool RecordTextBuffer::widenShowingDelimiters(const char* in, qsizetype length, qsizetype end, char16_t* out)
{
    Q_ASSERT(length >= 16 && end >= 3 && end <= length && in[2] == iso2709::kSubfieldDelimiter
             && in[0] != iso2709::kSubfieldDelimiter && in[1] != iso2709::kSubfieldDelimiter
             && in[end - 1] != iso2709::kSubfieldDelimiter);
#ifdef __SSE2__
    const __m128i delimiter = _mm_set1_epi8(char(iso2709::kSubfieldDelimiter));
    const __m128i shown = _mm_set1_epi8('|');
    return widenBlocks(in, length, out, [&](__m128i v, qsizetype i, __m128i* text) {
        const __m128i isDelimiter = _mm_cmpeq_epi8(v, delimiter);
        const unsigned marks = unsigned(_mm_movemask_epi8(isDelimiter));
        unsigned bars = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, shown)));
        if (i < 2)
            bars &= ~((1u << (2 - i)) - 1u); // an indicator may be "|"
        // A "|" in the data or two delimiters in a row: another kind of field.
        // The bytes from `end` on are terminators, neither of the two.
        if (bars != 0 || (marks & (marks >> 1)) != 0
            || ((marks & 0x8000u) != 0 && i + 16 < length && in[i + 16] == iso2709::kSubfieldDelimiter))
            return false;
        *text = _mm_or_si128(_mm_andnot_si128(isDelimiter, v), _mm_and_si128(isDelimiter, shown));
        return true;
    });
#else
    return widenAscii(in, length, out)
           && ExchangeForm::showDelimiters(out + 2, end - 2, iso2709::kSubfieldDelimiter);
#endif
}
