#include "TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace wordfen {

namespace {

std::size_t sequenceLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// How many bytes from the start of text are ASCII, eight at a time.
std::size_t asciiRun(std::string_view text)
{
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= text.size(); i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

// The character a sequence of two to four bytes encodes, or -1 when the
// bytes are no UTF-8 (a bad lead or continuation, an overlong form, a
// surrogate or a code point past U+10FFFF).
long codePointOf(const unsigned char* p, std::size_t n)
{
    static constexpr unsigned kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    unsigned code = p[0] & (0x7F >> n);
    unsigned continuation = 0x80;
    for (std::size_t k = 1; k < n; ++k) {
        continuation &= p[k] ^ 0x40; // stays 0x80 only while every byte is 10xxxxxx
        code = (code << 6) | (p[k] & 0x3F);
    }
    const bool ok = continuation == 0x80 && (p[0] & 0xC0) == 0xC0 && p[0] < 0xF5 && code >= kSmallest[n]
                    && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return ok ? static_cast<long>(code) : -1;
}

} // namespace

bool Utf8Check::feed(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size() && !m_bad; ++i) {
        if (m_pending == 0) {
            const std::size_t run = asciiRun(bytes.substr(i));
            m_offset += run;
            if ((i += run) == bytes.size())
                break;
            // A whole character inside the piece is checked at once; a bad one
            // is gone through byte by byte to find where it goes wrong.
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + i);
            const std::size_t n = sequenceLength(*p);
            if (i + n <= bytes.size() && codePointOf(p, n) >= 0) {
                i += n - 1;
                m_offset += n;
                continue;
            }
        }
        step(static_cast<unsigned char>(bytes[i]));
    }
    return !m_bad;
}

void Utf8Check::step(unsigned char b)
{
    if (m_pending > 0) {
        if ((b & 0xC0) != 0x80) {
            m_bad = true;
            m_fault = m_charStart;
            return;
        }
        m_code = (m_code << 6) | (b & 0x3F);
        if (--m_pending == 0
            && (m_code < m_minimum || m_code > 0x10FFFF || (m_code >= 0xD800 && m_code <= 0xDFFF))) {
            m_bad = true;
            m_fault = m_charStart;
            return;
        }
    } else if (b >= 0x80) {
        m_charStart = m_offset;
        if (b >= 0xC2 && b <= 0xDF) {
            m_pending = 1, m_code = b & 0x1F, m_minimum = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_pending = 2, m_code = b & 0x0F, m_minimum = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_pending = 3, m_code = b & 0x07, m_minimum = 0x10000;
        } else {
            m_bad = true;
            m_fault = m_offset;
            return;
        }
    }
    ++m_offset;
}

bool Utf8Check::finish()
{
    if (!m_bad && m_pending > 0) {
        m_bad = true;
        m_fault = m_charStart;
    }
    return !m_bad;
}

// GBK is reached from wide characters that we decode ourselves: a single
// iconv step stops exactly at a character without a GBK form, where a chain
// from UTF-8 would convert the rest of its buffer again after each one.
TextCodec::TextCodec() : m_toGbk(iconv_open("GBK", "WCHAR_T")), m_toUtf8(iconv_open("UTF-8", "GBK"))
{
}

TextCodec::~TextCodec()
{
    iconv_close(m_toGbk);
    iconv_close(m_toUtf8);
}

std::size_t TextCodec::decode(std::string_view utf8)
{
    m_wide.resize(utf8.size());
    wchar_t* wide = m_wide.data();
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t run = asciiRun(utf8.substr(i));
        std::copy(utf8.begin() + i, utf8.begin() + i + run, wide);
        wide += run, i += run;
        if (i == utf8.size())
            break;
        const std::size_t n = sequenceLength(static_cast<unsigned char>(utf8[i]));
        if (i + n > utf8.size())
            break; // the character continues in the next piece
        const long code = codePointOf(reinterpret_cast<const unsigned char*>(utf8.data() + i), n);
        *wide++ = code < 0 ? kNoCharacter
                           : static_cast<wchar_t>(code); // no UTF-8: refused like a character GBK lacks
        i += n;
    }
    m_wide.resize(static_cast<std::size_t>(wide - m_wide.data()));
    return i;
}

void TextCodec::toGbk(std::string_view utf8, const std::function<void(std::string_view)>& gbk,
                      const std::function<void(std::string_view)>& foreign)
{
    std::string input = m_carry;
    input.append(utf8);
    const std::size_t whole = decode(input);
    m_carry.assign(input, whole, std::string::npos);
    m_out.resize(m_wide.size() * 2 + 16);
    char* const wideStart = reinterpret_cast<char*>(m_wide.data());
    char* in = wideStart;
    std::size_t inLeft = m_wide.size() * sizeof(wchar_t);
    std::size_t done = 0;  // characters handed on so far
    std::size_t bytes = 0; // their UTF-8 length
    while (inLeft > 0) {
        char* out = m_out.data();
        std::size_t outLeft = m_out.size();
        const std::size_t rc = iconv(m_toGbk, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        gbk(std::string_view(m_out.data(), m_out.size() - outLeft));
        if (rc != static_cast<std::size_t>(-1))
            break;
        if (error != EILSEQ)
            continue;
        const std::size_t stop = static_cast<std::size_t>(in - wideStart) / sizeof(wchar_t);
        for (; done < stop; ++done)
            bytes += sequenceLength(static_cast<unsigned char>(input[bytes]));
        const std::size_t n = sequenceLength(static_cast<unsigned char>(input[bytes]));
        foreign(std::string_view(input.data() + bytes, n));
        ++done, bytes += n;
        in += sizeof(wchar_t);
        inLeft -= sizeof(wchar_t);
    }
}

bool TextCodec::toUtf8(std::string_view gbk, std::string& utf8)
{
    utf8.resize(gbk.size() * 2 + 16);
    char* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    char* out = utf8.data();
    std::size_t outLeft = utf8.size();
    const std::size_t rc = iconv(m_toUtf8, &in, &inLeft, &out, &outLeft);
    utf8.resize(utf8.size() - outLeft);
    return rc != static_cast<std::size_t>(-1);
}

bool TextCodec::textToGbk(std::string_view utf8, std::string& gbk)
{
    bool ok = true;
    gbk.clear();
    toGbk(
        utf8, [&](std::string_view piece) { gbk.append(piece); }, [&](std::string_view) { ok = false; });
    ok = ok && m_carry.empty();
    m_carry.clear();
    return ok;
}

} // namespace wordfen
