// The file reader: how records are cut from a file when one of them is
// damaged, what it reports, and that its memory stays bounded on a file
// without a single record terminator.

#include "RecordTestSupport.h"

#include "record/Iso2709FileReader.h"
#include "record/Iso2709Writer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace recordtest;

namespace {

// A record as the reader delivered it, together with the status of the same call.
struct Found
{
    QByteArray bytes;
    Iso2709FileStatus status;
};

// Every record of the file, and the status of the call that found the end.
QList<Found> readAll(const QString& path, const QString& charset, Iso2709FileStatus* atEnd = nullptr,
                     qsizetype* mostHeld = nullptr)
{
    // Opened anew for each call, so every reading starts at the first byte of the file.
    Iso2709FileReader reader(path, charset);
    EXPECT_TRUE(reader.open());
    QList<Found> out;
    Found found;
    // The call that returns false still fills the status, and found is not reset after the loop.
    // That is how the end's own report, such as bytes passed over behind the last record, gets
    // out.
    while (reader.next(&found.bytes, &found.status)) {
        out << found;
        // Sampled after each delivered record. The caller must set the variable beforehand, since
        // the maximum is taken against what it already holds.
        if (mostHeld)
            *mostHeld = std::max(*mostHeld, reader.heldBytes());
    }
    if (atEnd)
        *atEnd = found.status;
    return out;
}

class FileReader : public ::testing::Test
{
protected:
    // The tests index records 0 to 3, so a sample file with fewer than four ends them here and not
    // in an index out of range.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_records = splitRecords(readFileBytes(QStringLiteral(RECORD_TEST_DATA "/sample-utf8.mrc")));
        ASSERT_GE(m_records.size(), 4);
    }
    // Each call writes a new file, "1.mrc", "2.mrc" and so on, so several files of one test do not
    // overwrite each other. The QFile closes when the function returns, which puts all bytes on
    // disk before a reader opens the path.
    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString::number(++m_files) + QStringLiteral(".mrc"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    const QByteArray& rec(int i) const { return m_records.at(i); }

    // Removes the directory and the files in it when the fixture is destroyed, after each test.
    QTemporaryDir m_dir;
    QList<QByteArray> m_records;
    int m_files = 0;
};

} // namespace

TEST_F(FileReader, NothingAfterADamageIsLost)
{
    using P = Iso2709Problem;
    // "0x366" takes exactly the five bytes of the length, so the rest of the record keeps its
    // place and its terminator still ends it.
    QByteArray badLength = rec(1);
    badLength.replace(0, 5, "0x366");
    // Only the stated length grows, by 40; the bytes do not. The terminator therefore comes before
    // the stated end, which is LengthMismatch and not a cut record.
    QByteArray longLength = rec(1);
    longLength.replace(0, 5, QByteArray::number(rec(1).size() + 40).rightJustified(5, '0'));
    // The first half has no terminator, and its stated length reaches into whatever follows. With
    // another record behind it this is RecordCutShort, at the end of the file CutAtEndOfFile.
    const QByteArray cut = rec(1).left(rec(1).size() / 2);
    // Holds five digits like a record length and a record terminator, 23 bytes in all. Neither may
    // make the reader deliver it as a record; the whole run counts as skipped.
    const QByteArray junk = "\x9c\x9c garbage 12345 \x1d more";
    struct Case
    {
        const char* name;
        QByteArray file;
        QList<QByteArray> records; // as delivered
        QList<P> problems;         // one per record
        int skippedBefore;         // the record before which bytes were passed over, or -1
        qint64 skipped;
    };
    // Damaged records are delivered with their bytes unchanged and a problem beside them, and the
    // neighbours stay intact. Line ends between records are passed over without being counted, so
    // "\r\n" gives skipped 0 where the junk gives 23.
    const Case cases[] = {
        {"intact", rec(0) + rec(1) + rec(2), {rec(0), rec(1), rec(2)}, {P::None, P::None, P::None}, -1, 0},
        {"cut in the middle",
         rec(0) + cut + rec(2) + rec(3),
         {rec(0), cut, rec(2), rec(3)},
         {P::None, P::RecordCutShort, P::None, P::None},
         -1,
         0},
        {"junk between records", rec(0) + junk + rec(1), {rec(0), rec(1)}, {P::None, P::None}, 1, junk.size()},
        {"last without terminator",
         rec(0) + rec(1).chopped(1),
         {rec(0), rec(1).chopped(1)},
         {P::None, P::MissingTerminator},
         -1,
         0},
        {"length not a number",
         rec(0) + badLength + rec(2),
         {rec(0), badLength, rec(2)},
         {P::None, P::LengthNotNumber, P::None},
         -1,
         0},
        {"length past the terminator",
         rec(0) + longLength + rec(2),
         {rec(0), longLength, rec(2)},
         {P::None, P::LengthMismatch, P::None},
         -1,
         0},
        {"file ends in a record", rec(0) + cut, {rec(0), cut}, {P::None, P::CutAtEndOfFile}, -1, 0},
        {"line ends between records",
         rec(0) + "\r\n" + rec(1) + "\n",
         {rec(0), rec(1)},
         {P::None, P::None},
         -1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Iso2709FileStatus atEnd;
        const QList<Found> found = readAll(write(c.file), "utf-8", &atEnd);
        // The loop indexes both expected lists by the records found, so a different count must
        // stop the test first.
        ASSERT_EQ(found.size(), c.records.size());
        for (int i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].bytes, c.records[i]) << "record " << i + 1;
            EXPECT_EQ(found[i].status.problem, c.problems[i]) << "record " << i + 1;
            EXPECT_EQ(found[i].status.skippedBytes, i == c.skippedBefore ? c.skipped : 0);
            // The offset is that of the record's own first byte, behind anything skipped. indexOf
            // finds it because no case holds the same record twice.
            EXPECT_EQ(found[i].status.offset, c.file.indexOf(c.records[i]));
        }
        // No case ends in stray bytes; the "\n" at the end of the last one is not reported either.
        EXPECT_EQ(atEnd.skippedBytes, 0);
    }
}

// A reader resumed where another stood behind a record goes on as that one
// would have: the same records, statuses and numbers, the same end.
TEST_F(FileReader, ResumedReaderGoesOnAsTheFirst)
{
    const QByteArray cut = rec(1).left(rec(1).size() / 2);
    const QByteArray junk = "\x9c\x9c garbage 12345 \x1d more";
    // The files mix what could upset a resumed reader: a cut record, junk in front of a record,
    // line ends, a cut or unterminated last record, and trailing bytes that only the status at the
    // end reports.
    const QByteArray files[] = {
        rec(0) + rec(1) + rec(2),     rec(0) + cut + rec(2) + junk + rec(3) + "\r\n" + rec(0),
        rec(0) + junk + rec(1) + cut, rec(0) + rec(1).chopped(1),
        rec(0) + rec(1) + "trailing",
    };
    // The offset of the skipped bytes is compared just when something was skipped; otherwise it
    // says nothing.
    auto same = [](const Iso2709FileStatus& a, const Iso2709FileStatus& b) {
        return a.problem == b.problem && a.offset == b.offset && a.skippedBytes == b.skippedBytes
               && (a.skippedBytes == 0 || a.skippedOffset == b.skippedOffset);
    };
    for (const QByteArray& bytes : files) {
        const QString path = write(bytes);
        Iso2709FileReader first(path, "utf-8");
        ASSERT_TRUE(first.open());
        QList<Found> found;
        QList<qint64> positions;
        Found one;
        while (first.next(&one.bytes, &one.status)) {
            found << one;
            // Taken after each successful call, so it is the place behind that record and a point
            // from which another reader can go on.
            positions << first.position();
        }
        const Iso2709FileStatus end = one.status;
        for (int i = 0; i < positions.size(); ++i) {
            SCOPED_TRACE(i);
            Iso2709FileReader resumed(path, "utf-8");
            ASSERT_TRUE(resumed.open());
            // The second argument is the number of records already read. With i = 0 it is 1, and
            // the next record then reports number 2.
            ASSERT_TRUE(resumed.resumeAt(positions[i], i + 1));
            Found next;
            // For the last position the loop does not run, and the resumed reader has to find the
            // end at its first call, with the same report.
            for (int j = i + 1; j < found.size(); ++j) {
                ASSERT_TRUE(resumed.next(&next.bytes, &next.status));
                EXPECT_EQ(next.bytes, found[j].bytes);
                EXPECT_TRUE(same(next.status, found[j].status)) << "record " << j + 1;
                EXPECT_EQ(resumed.recordNumber(), j + 1);
            }
            EXPECT_FALSE(resumed.next(&next.bytes, &next.status));
            EXPECT_TRUE(same(next.status, end));
        }
    }
}

TEST_F(FileReader, MessagesNameTheRecordAndTheOffset)
{
    // The cut part is 100 bytes long and "zz" comes before the next leader. The third record
    // reports nothing, so these two bytes are not counted as skipped in front of it.
    const QByteArray cut = rec(1).left(100);
    const QList<Found> found = readAll(write(rec(0) + cut + "zz" + rec(2)), "utf-8");
    ASSERT_EQ(found.size(), 3);
    // The status does not hold the record's number; messages() is given it and puts it into the
    // text beside the offset, here the size of the first record.
    EXPECT_EQ(found[1].status.messages(2),
              QStringList{
                  QStringLiteral("第2条记录（偏移%1字节）：记录不完整，其中开始了下一条记录").arg(rec(0).size())});
    EXPECT_TRUE(found[2].status.messages(3).isEmpty());

    Iso2709FileStatus atEnd;
    // The eight bytes of "trailing" belong to no record, so no delivered status can carry them and
    // the message comes from the call that found the end.
    readAll(write(rec(0) + "trailing"), "utf-8", &atEnd);
    EXPECT_EQ(atEnd.messages(1),
              QStringList{QStringLiteral("偏移%1字节处：跳过了8个不属于任何记录的字节").arg(rec(0).size())});
}

TEST_F(FileReader, Ucs2RecordsAfterJunk)
{
    const auto record = makeRecord(kUsmarc, {{"000", "", "nam a  "}, {"001", "", "u1"}, {"245", "10", "|aT"}});
    const QByteArray bytes = writeIso2709("ucs-2", kUsmarc, *record);
    ASSERT_FALSE(bytes.isEmpty());
    // The size is given because the text holds zero bytes, at the first of which a plain literal
    // would end.
    const QByteArray junk("J\0u\0n\0k\0", 8);
    // The byte order mark comes first and is not part of the first record's bytes. The 60 bytes of
    // the cut record are 30 characters, past the 48-byte leader and into the directory; an even
    // number keeps the last record on a character boundary.
    const QList<Found> found = readAll(write("\xFF\xFE" + bytes + junk + bytes.left(60) + bytes), "ucs-2");
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].bytes, bytes);
    EXPECT_EQ(found[1].bytes, bytes.left(60));
    // The skipped bytes are reported by the record that follows them, although that record is
    // itself cut short.
    EXPECT_EQ(found[1].status.skippedBytes, junk.size());
    EXPECT_EQ(found[2].bytes, bytes);
}

TEST_F(FileReader, MemoryStaysBoundedWithoutTerminators)
{
    // A few megabytes without a terminator, behind a leader and in front of a
    // good record: the reader holds no more than the largest record and its
    // read buffer, not the whole file.
    const qsizetype size = 4 << 20;
    // A real leader makes the run of "x" begin like a record, so the reader has to take it up as
    // one before giving it up.
    QByteArray file = rec(0).left(24);
    file += QByteArray(size, 'x');
    file += rec(1);
    qsizetype mostHeld = 0;
    const QList<Found> found = readAll(write(file), "utf-8", nullptr, &mostHeld);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].bytes, rec(1));
    // All of it is passed over, the 24 bytes of the leader and the 4,194,304 behind them, and the
    // offset of the good record is not lost.
    EXPECT_EQ(found[0].status.skippedBytes, file.size() - rec(1).size());
    // One megabyte is a quarter of the run, so a reader that gathered the run in memory would
    // exceed it.
    EXPECT_LT(mostHeld, 1 << 20);
}
