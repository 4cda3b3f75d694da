#pragma once
// Writes lines "PREFIX TEXT" in UTF-8 to an output stream, each as the stdio
// call it stands for would write it (up to a NUL the text may hold). A check
// of a large file writes hundreds of thousands of lines: each is encoded into
// one reused buffer, no string made for it; the members are inline, as they
// run for every line.

#include "tools/marccheck/OutputStream.h"

#include <QStringEncoder>
#include <QStringView>

#include <charconv>
#include <string>

class LineWriter
{
public:
    explicit LineWriter(OutputStream& stream) : m_stream(stream) {}
    // Starts a line with the given prefix bytes and the record's number.
    void begin(const char* prefix, qint64 number, const char* afterNumber)
    {
        m_line.assign(prefix);
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        m_line.append(digits, end);
        m_line.append(afterNumber);
    }
    void text(QStringView text)
    {
        const size_t at = m_line.size();
        m_line.resize(at + size_t(m_encoder.requiredSpace(text.size())));
        char* const end = m_encoder.appendToBuffer(m_line.data() + at, text);
        m_line.resize(size_t(end - m_line.data()));
    }
    // A NUL in the text ends what is written: with it the line's own end
    // when the line was written as one string (fputs), not the end a format
    // adds after the text (fprintf's "%s\n").
    enum class NulEnds { Line, Text };
    void end(NulEnds nul)
    {
        if (nul == NulEnds::Line)
            m_line.push_back('\n');
        const size_t at = m_line.find('\0');
        if (at != std::string::npos)
            m_line.resize(at);
        if (nul == NulEnds::Text)
            m_line.push_back('\n');
        m_stream.write(m_line);
    }

private:
    OutputStream& m_stream;
    std::string m_line;
    // Each line encoded on its own, as toUtf8 does.
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};
