#pragma once
// The decoded texts of one record's fields, written one after another into a
// single buffer. Each text is handed out as a QString that shares the buffer,
// so that reading a record costs one allocation for all its texts instead of
// one per field. Every text handed out is followed by a '\0' in the buffer, as
// QString expects of its data; changing one copies it out first as usual.

#include <QString>

class RecordTextBuffer
{
public:
    // Room for `capacity` characters of text and their terminators.
    explicit RecordTextBuffer(qsizetype capacity);
    ~RecordTextBuffer();
    RecordTextBuffer(const RecordTextBuffer&) = delete;
    RecordTextBuffer& operator=(const RecordTextBuffer&) = delete;

    // Where the next text is to be written, and how many characters fit there
    // (its terminator included).
    char16_t* tail() { return m_chars + m_used; }
    qsizetype room() const { return m_capacity - m_used; }

    // The text of `length` characters at `from` characters after tail(), which
    // the caller wrote there; the tail moves behind it and its terminator.
    QString take(qsizetype from, qsizetype length);

    // Widens n bytes of ASCII to out; false, with out undefined, as soon as a
    // byte is no ASCII. The usual field of a UTF-8 record is all ASCII.
    static bool widenAscii(const char* in, qsizetype n, char16_t* out);
    // Whether the n bytes are all ASCII.
    static bool isAscii(const char* in, qsizetype n);
    // Whether the n bytes are well-formed UTF-8: no stray continuation byte, no
    // sequence cut short, overlong, a surrogate or beyond U+10FFFF.
    static bool isValidUtf8(const char* in, qsizetype n);

    // The same for the bytes of a usual data field (two indicators that are no
    // delimiter, then its exchange form up to `end`, then at most terminators):
    // true when all of it is ASCII and the exchange form is of the kind
    // ExchangeForm::showDelimiters shows, and then every delimiter after the
    // indicators is written as "|". False otherwise, with out undefined. For
    // fields of at least 16 bytes, whose exchange form ends in no delimiter.
    static bool widenShowingDelimiters(const char* in, qsizetype length, qsizetype end, char16_t* out);

private:
    QString m_buffer;
    char16_t* m_chars = nullptr;
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
    // References counted in advance and those handed out (see the constructor).
    int m_advance = 0;
    int m_taken = 0;
};
