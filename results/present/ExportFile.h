#pragma once
// An export file that records are appended to, one after the other, in one
// character set: GBK or UTF-8 bytes ending in 1D, or UCS-2 little-endian ending
// in 1D 00 behind one mark FF FE at the start of the file. A file that exists
// grows only when its content is already in that set (the mark tells UCS-2;
// text that is valid UTF-8 with non-ASCII bytes tells UTF-8; other non-ASCII
// text is GBK), else a message says so and nothing is written. Each append
// opens, writes and closes the file, so a cut-short batch leaves whole records.
// Owns only its path and set; trusts neither the file nor the record text.

#include <QByteArray>
#include <QString>

namespace platform {
class MessageSink;
}

namespace results {

class ExportFile
{
public:
    // The set a chosen name gives by its last letter: l "GBK", f "utf-8", else "ucs-2".
    static QString charsetOfName(const QString& path);
    // The record text as the file takes it: a UCS-2 text that ends in its
    // terminator's low byte gets the high byte; a GBK or UTF-8 text that does
    // not end in 1D loses its last byte (the stray byte after a terminator).
    static QByteArray tidy(QByteArray text, bool ucs2);

    // The name a save dialog's answer stands for: a name that already ends in
    // one of the offered extensions keeps it; any other gets the extension of
    // the filter chosen (the first one offered when none is known). filter is
    // the offered "name (*.ext)|*.ext|..." text, chosenFilter the chosen one's name.
    static QString withChosenExtension(const QString& path, const QString& filter, const QString& chosenFilter);

    // Takes path for records in charset ("GBK", "utf-8", "ucs-2"); false (with a
    // message) when the file exists in another set or cannot be read.
    bool open(const QString& path, const QString& charset, platform::MessageSink& messages);
    // Takes the file back to what it was at open: a file this export created
    // is removed, one it extended is cut back to its old length.
    void rollback();
    // Appends one record text; false (with a message) when the file cannot be written.
    bool append(const QByteArray& recordText, platform::MessageSink& messages);

    QString path() const { return m_path; }
    QString charset() const { return m_charset; }
    bool isOpen() const { return !m_path.isEmpty(); }
    void close() { m_path.clear(); }

private:
    QString m_path;
    QString m_charset;
    qint64 m_sizeAtOpen = -1; // -1: the file was not there
};

} // namespace results
