#pragma once
// The tool's conversions between UTF-8 and GBK (iconv): a check that bytes are
// UTF-8, and a converter that hands on GBK text and, separately, every
// character that has no GBK form. It owns its iconv handles.

#include <iconv.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace wordfen {

// Checks UTF-8 piece by piece; remembers where the first fault is.
class Utf8Check
{
public:
    // False once a byte was found that is no UTF-8.
    bool feed(std::string_view bytes);
    // Call at the end: an unfinished character is a fault too.
    bool finish();
    unsigned long long faultAt() const { return m_fault; }

private:
    void step(unsigned char b);

    unsigned long long m_offset = 0;
    unsigned long long m_fault = 0;
    unsigned long long m_charStart = 0;
    int m_pending = 0; // continuation bytes still to come
    unsigned m_code = 0;
    unsigned m_minimum = 0; // smallest code point the sequence may encode
    bool m_bad = false;
};

class TextCodec
{
public:
    TextCodec();
    ~TextCodec();
    TextCodec(const TextCodec&) = delete;
    TextCodec& operator=(const TextCodec&) = delete;

    // Converts valid UTF-8 (pieces may end inside a character); gbk receives
    // converted text, foreign every character without a GBK form.
    void toGbk(std::string_view utf8, const std::function<void(std::string_view)>& gbk,
               const std::function<void(std::string_view)>& foreign);
    // Converts GBK text (as the segmenter writes it) to UTF-8; false when some
    // byte has no UTF-8 form.
    bool toUtf8(std::string_view gbk, std::string& utf8);
    // Converts a short UTF-8 text completely; false when it has no GBK form.
    bool textToGbk(std::string_view utf8, std::string& gbk);

private:
    static constexpr wchar_t kNoCharacter = 0x7FFFFFFF;
    // Decodes the whole characters at the start of utf8 into m_wide; returns
    // how many bytes they take.
    std::size_t decode(std::string_view utf8);

    iconv_t m_toGbk;
    iconv_t m_toUtf8;
    std::string m_carry; // the start of a character split between pieces
    std::string m_out;
    std::wstring m_wide;
};

} // namespace wordfen
