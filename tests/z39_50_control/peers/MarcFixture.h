#pragma once
// Sample MARC 21 records for the servers under test: the records kept in
// tests/z39_50_control/zebra/records, split into single ISO 2709 records, and copies of
// them with new control numbers so that a database can hold any number of distinct records.

#include <QByteArray>
#include <QList>
#include <QString>

class MarcFixture
{
public:
    // The folder with the Zebra configuration and the sample records.
    static QString zebraFolder();
    // The sample records (real MARC 21 records of Debian's Zebra examples).
    static QList<QByteArray> sampleRecords();
    // Splits a file of ISO 2709 records at their record terminators.
    static QList<QByteArray> split(const QByteArray& file);
    // The record with its 001 field replaced by `controlNumber` (added when absent);
    // lengths, offsets and the base address are rebuilt. An unreadable record is
    // returned unchanged.
    static QByteArray withControlNumber(const QByteArray& record, const QByteArray& controlNumber);
    // `count` records: the samples over and over, the n-th with the 001 "qn<n>".
    static QList<QByteArray> numberedCopies(int count);
    // The 001 of a record, empty when it has none.
    static QByteArray controlNumber(const QByteArray& record);
    // The data of the first field with that tag (indicators and subfield codes
    // included, without the terminator); empty when there is none.
    static QByteArray field(const QByteArray& record, const QByteArray& tag);
    // An ISO 2709 record of the given fields (tag and data: a data field's data holds its
    // indicators and subfields, 0x1F and the code before each), leader/09 as given.
    static QByteArray makeRecord(char leader09, const QList<std::pair<QByteArray, QByteArray>>& fields);
    // The sample record whose 001 is that number, empty when there is none.
    static QByteArray sampleWithControlNumber(const QByteArray& controlNumber);
};
