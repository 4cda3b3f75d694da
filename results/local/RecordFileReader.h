#pragma once
// Cuts a record file into its ISO 2709 records for the import: finds the
// encoding (a UCS-2 mark FF FE, else the file name's type), then hands out one
// record after the other, each up to and including its terminator and always
// ending in 1D 00, with the line ends between records passed over. Bytes after
// the last terminator are no record and are dropped. Owns the open file
// (mapped, so that a large file is not copied); trusts nothing in it.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace results {

class RecordFileReader
{
public:
    // "ucs-2" for a file starting with FF FE; else "utf-8" for the program's
    // UTF-8 export types (.csf .opf .usf .uof .cof .sof, any letter case), else "GBK".
    static QString encodingOf(const QString& path, const QByteArray& head);

    explicit RecordFileReader(const QString& path);
    bool open();
    QString errorText() const { return m_file.errorString(); }
    QString encoding() const { return m_encoding; }

    // The next record; false at the end of the file.
    bool next(QByteArray& record);
    // True when the file ended with bytes that no terminator closed.
    bool endedInsideRecord() const { return m_tail; }

private:
    void skipLineEnds();
    qint64 findTerminator(qint64 from) const;

    QFile m_file;
    QString m_encoding;
    const char* m_data = nullptr;
    QByteArray m_copy;           // when the file cannot be mapped
    qint64 m_size = 0;
    qint64 m_pos = 0;
    bool m_ucs2 = false;
    bool m_tail = false;
};

} // namespace results
