/*
 * Builds one line at a time in m_line: begin() restarts it, text() appends to it, and end() cuts
 * it at a NUL and writes it.
 */
#include "tools/marccheck/LineWriter.h"

#include <charconv>

void LineWriter::begin(const char* prefix, qint64 number, const char* afterNumber)
{
    m_line.assign(prefix);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    m_line.append(digits, end);
    m_line.append(afterNumber);
}

void LineWriter::text(QStringView text)
{
    const size_t at = m_line.size();
    m_line.resize(at + size_t(m_encoder.requiredSpace(text.size())));
    char* const end = m_encoder.appendToBuffer(m_line.data() + at, text);
    m_line.resize(size_t(end - m_line.data()));
}

void LineWriter::end(NulEnds nul)
{
    // Added before the cut, this newline is lost if the text holds a NUL; the one for Text comes
    // after and stays.
    if (nul == NulEnds::Line)
        m_line.push_back('\n');
    const size_t at = m_line.find('\0');
    if (at != std::string::npos)
        m_line.resize(at);
    if (nul == NulEnds::Text)
        m_line.push_back('\n');
    m_stream.write(m_line);
}
