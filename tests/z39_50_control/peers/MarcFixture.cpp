/*
 * Reads, cuts and rebuilds ISO 2709 records, so that tests have MARC data to load and can compare
 * what a target sends back. Lookups and rewriting both start from readFields, which turns a
 * record's directory into a list of tags and data. Rewriting then lays that list out again with a
 * fresh directory and leader. The samples are read from disk on each call and no state is kept.
 * Bad input gives an empty or shorter result, or the record unchanged, and never an error.
 */
#include "tests/z39_50_control/peers/MarcFixture.h"

#include <QFile>

namespace {

constexpr char kFieldTerminator = 0x1E;
constexpr char kRecordTerminator = 0x1D;
constexpr int kLeaderLength = 24;
constexpr int kEntryLength = 12;

struct Field
{
    QByteArray tag;
    QByteArray data; // with its field terminator
};

bool readFields(const QByteArray& record, QList<Field>* fields)
{
    if (record.size() < kLeaderLength + 1)
        return false;
    bool ok = false;
    // Leader positions 12 to 16 hold the base address, where the data begins and from which the
    // directory counts its starts.
    const int base = record.mid(12, 5).toInt(&ok);
    if (!ok || base <= kLeaderLength || base > record.size())
        return false;
    // The directory ends with a terminator, hence base - 1. With two entries the base is 24 + 24 +
    // 1 = 49: entries are read at 24 and 36, and 48 is past the end.
    for (int at = kLeaderLength; at + kEntryLength <= base - 1; at += kEntryLength) {
        bool lengthOk = false, startOk = false;
        const int length = record.mid(at + 3, 4).toInt(&lengthOk);
        const int start = record.mid(at + 7, 5).toInt(&startOk);
        // Entries read before a bad one stay in the list, so callers must not use it after false.
        if (!lengthOk || !startOk || base + start + length > record.size())
            return false;
        fields->append({record.mid(at, 3), record.mid(base + start, length)});
    }
    return true;
}

QByteArray digits(int value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

} // namespace

QString MarcFixture::zebraFolder()
{
    return QStringLiteral(QUILLON_ZEBRA_FIXTURES);
}

QList<QByteArray> MarcFixture::sampleRecords()
{
    QFile file(zebraFolder() + QStringLiteral("/records/sample-marc21.mrc"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return split(file.readAll());
}

QList<QByteArray> MarcFixture::split(const QByteArray& file)
{
    // Records are cut by the length in their leaders; data may hold a stray 0x1D.
    QList<QByteArray> records;
    qsizetype from = 0;
    while (from + kLeaderLength <= file.size()) {
        bool ok = false;
        const int length = file.mid(from, 5).toInt(&ok);
        // A bad or overlong length ends the cutting; the records found so far are still returned.
        // A length above the leader's also makes sure that the loop moves on.
        if (!ok || length <= kLeaderLength || from + length > file.size())
            break;
        records.append(file.mid(from, length));
        from += length;
    }
    return records;
}

QByteArray MarcFixture::withControlNumber(const QByteArray& record, const QByteArray& number)
{
    QList<Field> fields;
    if (!readFields(record, &fields))
        return record;
    const Field controlField{"001", number + kFieldTerminator};
    if (!fields.isEmpty() && fields.first().tag == "001")
        fields.first() = controlField;
    else
        fields.prepend(controlField);

    QByteArray directory, data;
    for (const Field& field : fields) {
        // The start is the size of the data before this field is added: after a first field of 10
        // bytes the second starts at 00010.
        directory += field.tag + digits(int(field.data.size()), 4) + digits(int(data.size()), 5);
        data += field.data;
    }
    directory += kFieldTerminator;
    const int base = kLeaderLength + int(directory.size());
    QByteArray leader = record.left(kLeaderLength);
    // The 1 added is the record terminator at the end.
    leader.replace(0, 5, digits(base + int(data.size()) + 1, 5));
    leader.replace(12, 5, digits(base, 5));
    return leader + directory + data + kRecordTerminator;
}

QList<QByteArray> MarcFixture::numberedCopies(int count)
{
    const QList<QByteArray> samples = sampleRecords();
    QList<QByteArray> copies;
    // The samples are used in turn, and the test for an empty list also keeps the modulo from
    // dividing by zero.
    for (int n = 0; n < count && !samples.isEmpty(); ++n)
        copies.append(withControlNumber(samples.at(n % samples.size()), "qn" + QByteArray::number(n)));
    return copies;
}

QByteArray MarcFixture::controlNumber(const QByteArray& record)
{
    return field(record, "001");
}

QByteArray MarcFixture::field(const QByteArray& record, const QByteArray& tag)
{
    QList<Field> fields;
    if (!readFields(record, &fields))
        return {};
    for (const Field& field : fields) {
        // The first field with the tag wins, and its terminator is cut off.
        if (field.tag == tag)
            return field.data.chopped(1);
    }
    return {};
}

QByteArray MarcFixture::sampleWithControlNumber(const QByteArray& number)
{
    for (const QByteArray& record : sampleRecords()) {
        if (controlNumber(record) == number)
            return record;
    }
    return {};
}

QByteArray MarcFixture::makeRecord(char leader09, const QList<std::pair<QByteArray, QByteArray>>& fields)
{
    QByteArray directory;
    QByteArray data;
    for (const auto& [tag, content] : fields) {
        const QByteArray field = content + '\x1e';
        directory += tag.left(3) + QByteArray::number(field.size()).rightJustified(4, '0')
                     + QByteArray::number(data.size()).rightJustified(5, '0');
        data += field;
    }
    directory += '\x1e';
    const int base = 24 + int(directory.size());
    const int length = base + int(data.size()) + 1;
    // The pieces add up to 24 bytes: 5 for the length, 4, then leader09 at position 9, 2, 5 for
    // the base address and 7.
    QByteArray leader = QByteArray::number(length).rightJustified(5, '0') + "nam " + leader09 + "22"
                        + QByteArray::number(base).rightJustified(5, '0') + "   4500";
    return leader + directory + data + '\x1d';
}
