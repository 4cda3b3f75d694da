#pragma once
// Cuts a record file into its ISO 2709 records for the import: finds the
// file's encoding (a UCS-2 mark FF FE, else the file name's type) and the one
// each record is read in (a record that says Unicode is UTF-8 whatever the
// file is called), then hands out one record after the other, each exactly as
// the file holds it, up to and including its terminator, with the line ends
// between records passed over. Bytes after the last terminator are no record
// and are dropped. Owns the open file (mapped, so that a large file is not
// copied); trusts nothing in it.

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
    // The set one record of a file in fileEncoding is read in: a record whose
    // leader/09 is "a" (Unicode) is UTF-8 in a file of any name; in a UCS-2
    // file the mark decides for every record.
    static QString recordEncoding(const QString& fileEncoding, const QByteArray& record);

    explicit RecordFileReader(const QString& path);
    bool open();
    QString errorText() const { return m_file.errorString(); }
    QString encoding() const { return m_encoding; }

    // The next record; false at the end of the file.
    bool next(QByteArray& record);
    // The number of records next() hands out from the start, counted without
    // copying them (the progress of an import counts against it).
    int countRecords() const;
    // True when no byte is left to read.
    bool atEnd() const { return m_pos >= m_size; }
    // True when the file ended with bytes that no terminator closed.
    bool endedInsideRecord() const { return m_tail; }

private:
    qint64 firstRecordStart() const { return m_ucs2 ? 2 : 0; }
    // The end of the record starting at from, just past its terminator; -1 when none ends it.
    qint64 recordEnd(qint64 from) const;
    qint64 afterLineEnds(qint64 pos) const;
    qint64 findTerminator(qint64 from) const;

    QFile m_file;
    QString m_encoding;
    const char* m_data = nullptr;
    QByteArray m_copy; // when the file cannot be mapped
    qint64 m_size = 0;
    qint64 m_pos = 0;
    bool m_ucs2 = false;
    bool m_tail = false;
};

} // namespace results
