#pragma once
// Writes lines "PREFIX TEXT" in UTF-8 to an output stream, each as the stdio
// call it stands for would write it (up to a NUL the text may hold). A check
// of a large file writes hundreds of thousands of lines: each is encoded into
// one reused buffer, no string made for it.

#include "tools/marccheck/OutputStream.h"

#include <QStringEncoder>
#include <QStringView>

#include <string>

class LineWriter
{
public:
    explicit LineWriter(OutputStream& stream) : m_stream(stream) {}
    // Starts a line with the given prefix bytes and the record's number.
    void begin(const char* prefix, qint64 number, const char* afterNumber);
    void text(QStringView text);
    // A NUL in the text ends what is written: with it the line's own end
    // when the line was written as one string (fputs), not the end a format
    // adds after the text (fprintf's "%s\n").
    enum class NulEnds { Line, Text };
    void end(NulEnds nul);

private:
    OutputStream& m_stream;
    std::string m_line;
    // Each line encoded on its own, as toUtf8 does.
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};
