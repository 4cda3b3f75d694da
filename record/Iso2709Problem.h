#pragma once
// What can be wrong with ISO 2709 input, as data: the problems the file reader
// finds where one record ends and the next begins, and those the record reader
// finds inside one record, each with a sentence for the cataloguer. The record
// library shows nothing itself; its callers show these texts where they fit.

#include <QString>
#include <QStringList>

enum class Iso2709Problem {
    None,
    // Where a record of a file ends.
    LengthNotNumber,   // leader/00-04 is no number; the record ended at a terminator
    LengthMismatch,    // the length does not end on a record terminator
    RecordCutShort,    // the next record's leader begins inside this one
    CutAtEndOfFile,    // the file ends inside the record
    MissingTerminator, // complete by its length, without the record terminator
    BytesSkipped,      // bytes that begin no record were passed over
    // Reading stopped inside the record.
    UnknownCharset,
    TooShortForLeader,
    BaseNotNumber,
    BaseTooSmall,     // no room for a directory
    DirectoryPastEnd, // the base address lies beyond the record's bytes
    OutOfMemory,
    ModelFailure,
    // Entries of the directory left out or cut; reading went on.
    BadTag,
    BadEntryNumber, // a field length or start that is no number, or zero
    FieldOutside,
    FieldCut,
    FieldNotTerminated, // the directory's length or start does not fit the data
    InvalidUtf8,        // a UTF-8 field holds a byte that is no UTF-8
};

// The sentence for one problem; detail fills in what the sentence names (the
// tags, the number of bytes, the character set or the error number).
QString iso2709ProblemText(Iso2709Problem problem, const QString& detail = QString());

// "第3条记录（偏移1234字节）：" followed by text.
QString iso2709Placed(qint64 recordNumber, qint64 offset, const QString& text);

// The two texts the program shows for a damaged record: the general one, and
// the one that names the fields whose tag is no number.
QString recordErrorText();
QString badTagsText(const QStringList& tags);
