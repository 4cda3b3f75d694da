#pragma once
// Reads one ISO 2709 record into a colfield. The record begins with the
// pseudo-field "000" holding leader/05-09 and leader/17-18. For "ucs-2" and
// "unicode" every leader and directory character takes two bytes, and every
// length, start and the base address count bytes.
//
// The result is never null: after a failure it holds the fields read so far.
// A record read through keeps its bytes and makes its fields when they are
// first asked for; the status is complete at once, from a walk of the leader
// and directory.
// A directory entry with a tag or number that is no number, a zero length or a
// start beyond the data is left out and reading goes on; a field that runs past
// the data is cut at the last byte. A field whose last character is no field
// terminator (the directory's length or start does not fit the data) is read
// as the directory gives it and named in the status, and so is a field of a
// UTF-8 record holding a byte that is no UTF-8 (it reads as U+FFFD). The reader shows nothing: status tells the
// caller what was found, as problems and as sentences it can show.

#include "record/Iso2709Problem.h"
#include "record/colfield.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct Iso2709ReadStatus
{
    bool complete = true;                          // false when reading stopped before the directory's end
    Iso2709Problem failure = Iso2709Problem::None; // why it stopped
    int errorNumber = 0;                           // the same as a vb::ErrorNumber
    QStringList badTags;                           // entries left out because their tag is no number
    QStringList droppedTags;                       // entries left out for a length or start that is no number
    QStringList outsideTags;                       // entries left out because they start beyond the data
    QStringList unterminatedTags;                  // fields that do not end with the field terminator
    QStringList invalidUtf8Tags;                   // UTF-8 fields holding a byte that is no UTF-8 (read as U+FFFD)
    bool fieldCut = false;                         // a field ran past the last byte
    int taggedFields = 0; // fields read besides the leader's (entries tagged 000 not counted)
    bool ok() const
    {
        return complete && badTags.isEmpty() && droppedTags.isEmpty() && outsideTags.isEmpty()
               && unterminatedTags.isEmpty() && !fieldCut && invalidUtf8Tags.isEmpty();
    }
    // The problems found, the failure first.
    QList<Iso2709Problem> problems() const;
    // One sentence for each of them.
    QStringList messages() const;
    // The error number a report of this record shows (a failure, or an entry
    // left out for its numbers); 0 when there is nothing to report.
    int reportedErrorNumber() const;
};

ColfieldPtr readIso2709(const QString& charset, const QString& format, bool constraintflag,
                        const QByteArray& bytes, Iso2709ReadStatus* status = nullptr);

// The same record with its fields made at once, in one pass over the bytes: for
// callers that go on to every field (printing, converting, checking).
ColfieldPtr readIso2709Now(const QString& charset, const QString& format, bool constraintflag,
                           const QByteArray& bytes, Iso2709ReadStatus* status = nullptr);

// Stamps the record's four public values, in this order.
void initRecord(colfield& record, const QString& marctype, int subseparator, int submarclen, bool constraintflag);
