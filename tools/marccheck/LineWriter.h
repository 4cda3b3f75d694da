#pragma once
// Writes lines "PREFIX TEXT" in UTF-8 to an output stream, each as the stdio
// call it stands for would write it (up to a NUL the text may hold). A check
// of a large file writes hundreds of thousands of lines: each is encoded into
// one reused buffer, no string made for it; the members are inline, as they
// run for every line.

#include "tools/marccheck/OutputStream.h"

#include <QStringEncoder>
#include <QStringView>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>

class LineWriter
{
public:
    explicit LineWriter(OutputStream& stream)
        : m_stream(stream),
          m_line(std::make_unique_for_overwrite<char[]>(kFirstCapacity)),
          m_capacity(kFirstCapacity)
    {
    }
    // Starts a line with the given prefix bytes and the record's number.
    void begin(const char* prefix, qint64 number, const char* afterNumber)
    {
        m_size = 0;
        append(prefix, std::strlen(prefix));
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        append(digits, size_t(end - digits));
        append(afterNumber, std::strlen(afterNumber));
    }
    void text(QStringView text)
    {
        makeRoom(size_t(m_encoder.requiredSpace(text.size())));
        char* const at = m_line.get() + m_size;
        char* end = encodeBmp(text, at);
        if (!end)
            end = m_encoder.appendToBuffer(at, text);
        m_size = size_t(end - m_line.get());
    }
    // A NUL in the text ends what is written: with it the line's own end
    // when the line was written as one string (fputs), not the end a format
    // adds after the text (fprintf's "%s\n").
    enum class NulEnds { Line, Text };
    void end(NulEnds nul)
    {
        if (nul == NulEnds::Line)
            append("\n", 1);
        if (const void* at = std::memchr(m_line.get(), '\0', m_size))
            m_size = size_t(static_cast<const char*>(at) - m_line.get());
        if (nul == NulEnds::Text)
            append("\n", 1);
        m_stream.write(m_line.get(), m_size);
    }

    // The UTF-8 Qt's encoder writes for a text without surrogates (the
    // findings: ASCII and Chinese), at most three bytes a character; nullptr at
    // the first surrogate, which is left to Qt's encoder. The findings mix
    // short ASCII runs (tags, codes, values) with Chinese words: each run of
    // ASCII is copied eight characters at a time up to the next other
    // character, and only the others are encoded one by one.
    static char* encodeBmp(QStringView text, char* out)
    {
        const char16_t* in = text.utf16();
        const char16_t* const stop = in + text.size();
        while (in < stop) {
#ifdef __SSE2__
            if (stop - in >= 8) {
                // ASCII is tested on the characters themselves: the pack below
                // saturates as signed, and would turn U+8000-U+FFFF (a third of
                // the Chinese characters, 著 and 艺 among them) into a NUL that
                // passed for ASCII and then ended the line.
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
                const __m128i high = _mm_and_si128(v, _mm_set1_epi16(short(0xFF80)));
                const unsigned ascii = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())));
                // All eight bytes are stored; those past the ASCII run are
                // written over next (the room asked for is three bytes a
                // character, and at least eight characters are left).
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
                if (ascii == 0xFFFF) {
                    in += 8;
                    out += 8;
                    continue;
                }
                // Two mask bits a character: the ASCII characters before the first other one.
                const int run = __builtin_ctz(~ascii) / 2;
                in += run;
                out += run;
            }
#endif
            // One by one: the characters up to the next ASCII one, and the last seven.
            // Three bytes, the Chinese characters, are tried first.
            const char16_t* const lastBlock = stop - 8;
            do {
                const unsigned c = *in;
                if (c >= 0x800 && c - 0xD800u >= 0x800u) {
                    out[0] = char(0xE0 | (c >> 12));
                    out[1] = char(0x80 | ((c >> 6) & 0x3F));
                    out[2] = char(0x80 | (c & 0x3F));
                    out += 3;
                } else if (c < 0x80) {
                    *out++ = char(c);
                } else if (c < 0x800) {
                    out[0] = char(0xC0 | (c >> 6));
                    out[1] = char(0x80 | (c & 0x3F));
                    out += 2;
                } else {
                    return nullptr;
                }
                ++in;
            } while (in < stop && (*in >= 0x80 || in > lastBlock));
        }
        return out;
    }

private:
    // Room for bytes more after the line so far; the memory grows and is kept
    // for every later line (no byte is cleared first).
    void makeRoom(size_t bytes)
    {
        if (m_size + bytes <= m_capacity)
            return;
        const size_t capacity = std::max(m_capacity * 2, m_size + bytes);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        std::memcpy(grown.get(), m_line.get(), m_size);
        m_line = std::move(grown);
        m_capacity = capacity;
    }
    void append(const char* bytes, size_t size)
    {
        makeRoom(size);
        std::memcpy(m_line.get() + m_size, bytes, size);
        m_size += size;
    }

    static constexpr size_t kFirstCapacity = 256;
    OutputStream& m_stream;
    std::unique_ptr<char[]> m_line;
    size_t m_size = 0;
    size_t m_capacity = 0;
    // Each line encoded on its own, as toUtf8 does.
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};
