/*
 * Loads a file into memory and cuts it into tokens. A single read position moves forward through
 * the buffer and serves both token styles: plain white-space fields, on which integer parsing is
 * built, and lexicon tokens, which a comment also ends. Tokens are views into the scanned data, so
 * that data must outlive them.
 */
#include "segmenter/DataScanner.h"

#include <fstream>
#include <iterator>

namespace wordfen {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isLexiconBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

bool readDataFile(const std::string& path, std::string* data)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    data->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool DataScanner::nextString(std::string_view* token)
{
    while (m_pos < m_data.size() && isSpace(m_data[m_pos]))
        ++m_pos;
    const std::size_t start = m_pos;
    while (m_pos < m_data.size() && !isSpace(m_data[m_pos]))
        ++m_pos;
    *token = m_data.substr(start, m_pos - start);
    return m_pos > start;
}

// A bad token is still consumed, so the caller can read on behind it.
bool DataScanner::nextInteger(std::int64_t* value, bool* bad)
{
    std::string_view text;
    if (!nextString(&text))
        return false;
    *bad = false;
    std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // At most ten digits, leading zeros included, keep v from overflowing: 9999999999 fits 64 bits
    // and is then caught by the 32-bit range test.
    if (i == text.size() || text.size() - i > 10) {
        *bad = true;
        return true;
    }
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            *bad = true;
            return true;
        }
        v = v * 10 + (text[i] - '0');
    }
    if (text[0] == '-')
        v = -v;
    *bad = v > INT32_MAX || v < INT32_MIN;
    *value = v;
    return true;
}

bool DataScanner::opensComment(std::size_t at) const
{
    return m_data[at] == '/' && at + 1 < m_data.size() && (m_data[at + 1] == '/' || m_data[at + 1] == '*');
}

void DataScanner::skipBlanksAndComments()
{
    while (m_pos < m_data.size()) {
        if (isLexiconBlank(m_data[m_pos])) {
            ++m_pos;
        } else if (opensComment(m_pos) && m_data[m_pos + 1] == '/') {
            while (m_pos < m_data.size() && m_data[m_pos] != '\n' && m_data[m_pos] != '\r')
                ++m_pos;
        } else if (opensComment(m_pos)) {
            const std::size_t end = m_data.find("*/", m_pos + 2);
            m_pos = end == std::string_view::npos ? m_data.size() : end + 2;
        } else {
            return;
        }
    }
}

bool DataScanner::nextLexiconToken(std::string_view* token)
{
    skipBlanksAndComments();
    const std::size_t start = m_pos;
    // A comment ends a token even without a blank: "ab//c" gives "ab", while "a/b" stays whole.
    while (m_pos < m_data.size() && !isLexiconBlank(m_data[m_pos]) && !opensComment(m_pos))
        ++m_pos;
    *token = m_data.substr(start, m_pos - start);
    return m_pos > start;
}

} // namespace wordfen
