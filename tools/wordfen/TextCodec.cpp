#include "TextCodec.h"

#include <cerrno>

namespace wordfen {

namespace {

std::size_t sequenceLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

} // namespace

bool Utf8Check::feed(std::string_view bytes)
{
    for (unsigned char b : bytes) {
        if (m_bad)
            return false;
        if (m_pending > 0) {
            if ((b & 0xC0) != 0x80) {
                m_bad = true;
                m_fault = m_charStart;
                return false;
            }
            m_code = (m_code << 6) | (b & 0x3F);
            if (--m_pending == 0 && (m_code < m_minimum || m_code > 0x10FFFF || (m_code >= 0xD800 && m_code <= 0xDFFF))) {
                m_bad = true;
                m_fault = m_charStart;
                return false;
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
                return false;
            }
        }
        ++m_offset;
    }
    return !m_bad;
}

bool Utf8Check::finish()
{
    if (!m_bad && m_pending > 0) {
        m_bad = true;
        m_fault = m_charStart;
    }
    return !m_bad;
}

TextCodec::TextCodec() : m_toGbk(iconv_open("GBK", "UTF-8")), m_toUtf8(iconv_open("UTF-8", "GBK")) {}

TextCodec::~TextCodec()
{
    iconv_close(m_toGbk);
    iconv_close(m_toUtf8);
}

void TextCodec::toGbk(std::string_view utf8, const std::function<void(std::string_view)>& gbk,
                      const std::function<void(std::string_view)>& foreign)
{
    std::string input = m_carry;
    input.append(utf8);
    m_carry.clear();
    char* in = input.data();
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        m_out.resize(inLeft * 2 + 16);
        char* out = m_out.data();
        std::size_t outLeft = m_out.size();
        const std::size_t rc = iconv(m_toGbk, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        gbk(std::string_view(m_out.data(), m_out.size() - outLeft));
        if (rc != static_cast<std::size_t>(-1))
            break;
        if (error == EINVAL) { // a character continues in the next piece
            m_carry.assign(in, inLeft);
            break;
        }
        if (error == EILSEQ) { // valid UTF-8 without a GBK form
            const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(*in)), inLeft);
            foreign(std::string_view(in, n));
            in += n;
            inLeft -= n;
        }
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
    toGbk(utf8, [&](std::string_view piece) { gbk.append(piece); }, [&](std::string_view) { ok = false; });
    ok = ok && m_carry.empty();
    m_carry.clear();
    return ok;
}

} // namespace wordfen
