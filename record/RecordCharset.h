#pragma once
// The character-set names of ISO 2709 record text and how each is carried out:
// "ucs-2"/"unicode" (UTF-16LE, two bytes for every leader and directory
// character), "utf-8" (the reader also takes "unicode(utf-8)"), "GBK" (any
// letter case) and "default" (the program's ANSI code page), and Windows locale
// numbers as decimal text (that locale's ANSI code page). MARC-8 is chosen by the
// reader itself and is never written.

#include <QByteArray>
#include <QString>

class RecordCharset
{
public:
    enum Kind { Invalid, Utf16, Utf8, CodePage, Marc8 };

    static RecordCharset forReading(const QString& name);
    static RecordCharset forWriting(const QString& name);
    static RecordCharset marc8() { return RecordCharset(Marc8, 0); }

    Kind kind() const { return m_kind; }
    bool isValid() const { return m_kind != Invalid; }
    // True when text that is all ASCII bytes decodes as those characters.
    bool keepsAscii() const;
    // Bytes taken by one leader or directory character.
    int width() const { return m_kind == Utf16 ? 2 : 1; }

    // Throws vb::RuntimeError for an invalid set; malformed input decodes as the
    // platform's converter treats it.
    QString decode(const char* data, qsizetype length) const;
    // decode's text into out, which has room for length units, for a code page
    // the platform decodes that way (GBK): the units written, else -1.
    qsizetype decodeInto(const char* data, qsizetype length, char16_t* out) const;
    // False when the set is invalid or the text holds characters it cannot encode;
    // out then holds what converted.
    bool encode(const QString& text, QByteArray* out) const;

private:
    RecordCharset(Kind kind, int codePage) : m_kind(kind), m_codePage(codePage) {}
    static RecordCharset common(const QString& name);

    Kind m_kind;
    int m_codePage;
};

// Text of length bytes from start (0-based) of bytes. A slice outside the array,
// a length below 1 or an unknown name throws vb::RuntimeError.
QString decodeBytes(const QString& charset, int start, int length, const QByteArray& bytes);
