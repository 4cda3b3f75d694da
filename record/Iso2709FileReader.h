#pragma once
// Splits a file of ISO 2709 records into single records, one at a time, so that
// memory stays flat however large the file: it never holds more than the
// largest record the format allows (99,999 bytes) and one read buffer.
//
// A record ends where its leader's length says when that length ends on a
// record terminator. A last record that lacks only its terminator is still
// complete. Otherwise the record is damaged: when it begins with a leader, it
// ends at the next record terminator or at the next plausible leader
// (whichever comes first), so the record after a cut one is not lost; bytes
// that begin no leader are passed over up to the next plausible leader and
// reported. A UCS-2 file ("ucs-2"/"unicode") may begin with the byte-order
// mark FF FE. The file's bytes are not trusted in any way.

#include "record/Iso2709Problem.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>

struct Iso2709FileStatus
{
    Iso2709Problem problem = Iso2709Problem::None; // how the record's end was found
    qint64 offset = 0;                             // the record's first byte in the file
    qint64 skippedBytes = 0;                       // bytes before it (or before the end) that began no record
    qint64 skippedOffset = 0;                      // where they began
    // The sentences for the cataloguer, each naming the place in the file.
    QStringList messages(qint64 recordNumber) const;
};

class Iso2709FileReader
{
public:
    Iso2709FileReader(const QString& path, const QString& charset);
    // Records from a device the caller owns (and keeps open while reading).
    Iso2709FileReader(QIODevice& device, const QString& charset);

    bool open(QString* error = nullptr);

    // The next record's bytes; false at the end of the file. status, when
    // given, tells how the record was found (and, at the end, whether bytes
    // were passed over after the last record).
    bool next(QByteArray* record, Iso2709FileStatus* status = nullptr);

    qint64 recordNumber() const { return m_number; }
    // Where the reader stands in the file: behind the last record returned.
    qint64 position() const { return fileOffset(); }
    // Goes on from where another reader of the same file stood (its position()
    // and recordNumber() behind a record): the records and statuses from
    // there are the ones that reader would have returned next, since what
    // the reader decides never looks back. Call after open() on a file that
    // can seek; false when it cannot.
    bool resumeAt(qint64 position, qint64 recordNumber);
    QString errorString() const { return m_device->errorString(); }
    // The memory the reader holds for the file's bytes.
    qsizetype heldBytes() const { return m_buffer.capacity(); }

private:
    bool fill(qsizetype wanted);
    qsizetype available() const { return m_buffer.size() - m_pos; }
    qint64 fileOffset() const { return m_dropped + m_pos; }
    void skipSeparators();
    bool digitsAt(qsizetype at, int first, int count) const;
    bool leaderShapeAt(qsizetype at);
    bool plausibleLeaderAt(qsizetype at);
    int lengthAt(qsizetype at) const;
    bool terminatorAt(qsizetype at, char16_t terminator) const;
    qsizetype damagedEnd(Iso2709Problem* how);
    qint64 skipToLeader();
    void take(qsizetype length, QByteArray* record);

    QFile m_file;
    QIODevice* m_device;
    int m_width;
    QByteArray m_buffer;
    qsizetype m_pos = 0;  // the next unread byte of m_buffer
    qint64 m_dropped = 0; // file bytes dropped from m_buffer's front
    bool m_eof = false;
    qint64 m_number = 0;
};
