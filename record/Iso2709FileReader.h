#pragma once
// Splits a file of ISO 2709 records into single records, one at a time, so that
// memory stays flat however many records the file holds. A record ends where
// its leader's length says; when that length is no number, too small, or does
// not end on a record terminator, the record ends at the next terminator
// instead. A UCS-2 file ("ucs-2"/"unicode") may begin with the byte-order mark
// FF FE.

#include <QByteArray>
#include <QFile>
#include <QString>

class Iso2709FileReader
{
public:
    Iso2709FileReader(const QString& path, const QString& charset);

    bool open(QString* error = nullptr);

    // The next record's bytes; false at the end of the file. problem, when given,
    // is set to a short note when the record's length could not be trusted.
    bool next(QByteArray* record, QString* problem = nullptr);

    qint64 recordNumber() const { return m_number; }

private:
    bool fill(qsizetype wanted);
    qsizetype findTerminator(qsizetype from) const;
    void take(qsizetype length, QByteArray* record);

    QFile m_file;
    int m_width;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    qint64 m_number = 0;
};
