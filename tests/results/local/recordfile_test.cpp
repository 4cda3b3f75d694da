// The record-file check and the import into the local store: the file forms
// the program meets (line ends, UCS-2, the UTF-8 file types, a cut last
// record, an unreadable record), the numbering through the store, the login,
// and an import cut short.

#include "LocalStoreFixture.h"

#include "platform/core/MessageSink.h"
#include "results/local/RecordFileCheck.h"
#include "results/local/LocalTexts.h"
#include "results/local/LocalView.h"
#include "results/local/RecordFileImport.h"
#include "results/local/RecordFileReader.h"
#include "record/Iso2709Reader.h"

#include <algorithm>

using namespace results;
using testsupport::titleRecord;

namespace {

// Puts the little-endian byte order mark before records already in UTF-16LE. The mark belongs to
// the file, not to a record: the import tests expect the stored bytes without it.
QByteArray ucs2(const QByteArray& utf16Record)
{
    return QByteArray("\xFF\xFE", 2) + utf16Record;
}

// Titles run from T0, and the records follow one another with nothing between them.
QByteArray titleRecords(int count)
{
    QByteArray file;
    for (int i = 0; i < count; ++i)
        file += titleRecord(QStringLiteral("T%1").arg(i));
    return file;
}

struct CheckCase
{
    // Also the name of the case's file. As it has no extension, the check has only the content to
    // go by.
    const char* name;
    QByteArray bytes;
    bool expected;
};

TEST(RecordFileCheck, TestsWhereTheFirstRecordEnds)
{
    // 5 digits, 20 filler bytes and the terminator make 26 bytes, so the 1D is the last byte that
    // the length 00026 covers.
    QByteArray gbk26 = "00026" + QByteArray(20, 'x') + "\x1D";
    QByteArray ucs2Record(52, 'y');
    // The digits read 00052: the length counts bytes, not the 26 two-byte units. The literal is
    // cut after each \0 because "\00" would be read as a single octal escape, and its size is
    // given because a zero byte would otherwise end it.
    ucs2Record.replace(0, 10,
                       QByteArray("0\0"
                                  "0\0"
                                  "0\0"
                                  "5\0"
                                  "2\0",
                                  10));
    ucs2Record[50] = 0x1D;
    ucs2Record[51] = 0;
    // The refused files each break one thing: the right size with another last byte, 20 bytes
    // where 26 are announced, nothing at all, a mark that moves the digits three bytes on, and a
    // letter among the digits.
    const QList<CheckCase> cases = {
        {"gbk record ending at its length", gbk26, true},
        {"gbk record without terminator", gbk26.left(25) + "x", false},
        {"ucs-2 record ending at its length", ucs2(ucs2Record), true},
        {"file shorter than its length", gbk26.left(20), false},
        {"empty file", QByteArray(), false},
        {"utf-8 mark before the length", "\xEF\xBB\xBF" + gbk26, false},
        {"length that is no number", "00a26" + QByteArray(20, 'x') + "\x1D", false},
        {"well-formed record", titleRecord(QStringLiteral("Title")), true},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(ToCheckFile(path), c.expected) << c.name;
    }
    // A file that cannot be opened gives false, like one of the wrong form.
    EXPECT_FALSE(ToCheckFile(QDir(dir.path()).filePath(QStringLiteral("missing"))));
}

class RecordFileImportTest : public testsupport::LocalStoreFixture
{
protected:
    // Each call makes a new importer from the fixture's settings, so a test sets batchSize,
    // progress and the queued answers beforehand. The closing message is sent here by
    // reportOutcome(), not by the import itself, and lands in the same list as the questions asked
    // on the way.
    ImportOutcome import(const QString& file, const QString& format = QStringLiteral("cnmarc"))
    {
        RecordFileImport importer(store, login, messages);
        importer.setBatchSize(batchSize);
        // The batches these tests count on are those of their size alone.
        importer.setBatchMilliseconds(0);
        if (progress)
            importer.setProgress(progress);
        const ImportOutcome out = importer.importrecordfile(file, format);
        RecordFileImport::reportOutcome(out, messages);
        return out;
    }

    QList<shell::MarcRow> rows() { return store.records().rows(); } // newest first

    platform::ScriptedMessageSink messages;
    int batchSize = RecordFileImport::kDefaultBatchSize;
    // Left empty, no progress function is installed. Returning false from it cancels the import.
    std::function<bool(const ImportProgress&)> progress;
};

// Content of the first field with this tag; a repeated field's later ones are not looked at, and a
// missing tag gives a null string.
QString fieldContent(const colfield& record, const QString& tag)
{
    // Items are numbered from 1, so the last index is count() itself.
    for (int i = 1; i <= record.count(); ++i) {
        if (record.Item(i)->id() == tag)
            return record.Item(i)->content();
    }
    return QString();
}

// A MARC 21 record that says at leader/09 that it is Unicode, in UTF-8.
QByteArray unicodeRecord(const QString& title)
{
    // The literal is cut after \x1F because a hex escape takes in every hex digit that follows:
    // "\x1Fa" would be one escape and the subfield code would be lost.
    return testsupport::isoRecord({{QStringLiteral("001"), QStringLiteral("u1")},
                                   {QStringLiteral("245"), QStringLiteral("10\x1F"
                                                                          "a")
                                                               + title}},
                                  "UTF-8", 'a');
}

struct StoredForm
{
    // Compared with the row's editmarc byte for byte; the encoding is compared with its language
    // column.
    QByteArray bytes;
    QString encoding;
};

struct FileCase
{
    const char* name;
    QString fileName;
    QByteArray bytes;
    QList<StoredForm> stored; // in the file's order
};

TEST_F(RecordFileImportTest, StoresEachRecordExactlyInTheSetItIsIn)
{
    const QByteArray a = titleRecord(QStringLiteral("Alpha"));
    const QByteArray b = titleRecord(QStringLiteral("Beta"));
    const QByteArray u = titleRecord(QStringLiteral("题名"), "UTF-16LE");
    // Both characters have a low byte of zero, so the pair 1D 00 starts at an odd offset. A search
    // by bytes would end the record there; only a search by two-byte units finds the real
    // terminator.
    const QByteArray odd = titleRecord(QStringLiteral("\u1D00\u4E00"), "UTF-16LE");
    const QByteArray gbk = titleRecord(QStringLiteral("题名"), "GBK");
    const QByteArray utf8 = titleRecord(QStringLiteral("题名"));
    const QByteArray unicode = unicodeRecord(QStringLiteral("Strøkøvelser"));
    const QString gbkName = QStringLiteral("GBK");
    const QString utf8Name = QStringLiteral("utf-8");
    const QString ucs2Name = QStringLiteral("ucs-2");
    // The set is chosen for each record: mixed.mrc yields one GBK and one utf-8 row. Without a
    // mark, a UTF-8 file type or a record that says Unicode, it is GBK, also for plain ASCII. A
    // last record without its terminator is left out, yet the import still counts as complete.
    const QList<FileCase> cases = {
        {"records separated by CR LF", "crlf.iso", a + "\r\n" + b + "\r\n", {{a, gbkName}, {b, gbkName}}},
        {"ucs-2 with its mark", "ucs.iso", ucs2(u + u), {{u, ucs2Name}, {u, ucs2Name}}},
        // U+1D00 U+4E00 are the bytes 00 1D 00 4E: a 1D 00 inside a character.
        {"ucs-2 terminator bytes across characters", "odd.iso", ucs2(odd), {{odd, ucs2Name}}},
        {"upper-case utf-8 type", "export.USF", utf8, {{utf8, utf8Name}}},
        {"lookalike type stays GBK", "export.usu", a, {{a, gbkName}}},
        {"cut last record", "cut.iso", a + b.left(b.size() - 1), {{a, gbkName}}},
        {"a record that says Unicode in a .mrc file", "records.mrc", unicode, {{unicode, utf8Name}}},
        {"a GBK record beside one that says Unicode",
         "mixed.mrc",
         gbk + "\r\n" + unicode,
         {{gbk, gbkName}, {unicode, utf8Name}}},
    };
    for (const auto& c : cases) {
        // The cases share one store, so each starts from an empty table.
        store.database().exec(QStringLiteral("DELETE FROM table_marc"));
        const ImportOutcome out = import(writeFile(c.fileName, c.bytes));
        EXPECT_TRUE(out.complete) << c.name;
        EXPECT_EQ(out.stored, c.stored.size()) << c.name;
        auto stored = rows();
        // rows() lists the newest first; turned round, the rows stand in the file's order and can
        // be compared by index.
        std::reverse(stored.begin(), stored.end());
        // Ends the test on a difference, as the loop below indexes the expected list by the stored
        // rows.
        ASSERT_EQ(stored.size(), c.stored.size()) << c.name;
        for (int i = 0; i < stored.size(); ++i) {
            const shell::MarcRow& row = stored.at(i);
            EXPECT_EQ(row.editmarc, c.stored.at(i).bytes) << c.name;
            EXPECT_EQ(row.language, c.stored.at(i).encoding) << c.name;
            EXPECT_EQ(row.editid, QString::number(login.loginuserid)) << c.name;
            EXPECT_EQ(row.marctype, QStringLiteral("cnmarc")) << c.name;
            // The states can be null, and null does not equal 0, so an import that left them unset
            // would fail here.
            EXPECT_EQ(row.editstatus, 0) << c.name;
            EXPECT_EQ(row.checkstatus, 0) << c.name;
        }
    }
}

// The MARC 21 samples in UTF-8, in a file of the usual type: each row lists
// through the local view with the text the file holds, and exports as it came.
TEST_F(RecordFileImportTest, UnicodeRecordsOfAnMrcFileReadBackThroughTheLocalView)
{
    QFile samples(QStringLiteral(QUILLON_SAMPLE_RECORDS));
    ASSERT_TRUE(samples.open(QIODevice::ReadOnly));
    const QString file = writeFile(QStringLiteral("samples.mrc"), samples.readAll());
    QList<QByteArray> originals;
    // Reads the same file directly, to have each record's bytes to hold against what comes back
    // through the store.
    RecordFileReader reader(file);
    ASSERT_TRUE(reader.open());
    for (QByteArray r; reader.next(r);)
        originals << r;
    ASSERT_EQ(originals.size(), 24);
    const ImportOutcome out = import(file, QStringLiteral("usmarc"));
    ASSERT_EQ(out.stored, 24);

    LocalView view(store, LocalViewKind::Edit, login.loginuserid);
    // A page of 30 takes all 24 rows at once, so no second page is needed.
    QList<LocalViewRow> listed = view.page(1, 30);
    ASSERT_EQ(listed.size(), 24);
    std::reverse(listed.begin(), listed.end()); // the view lists the newest first
    bool sawNonAscii = false;
    for (int i = 0; i < listed.size(); ++i) {
        const LocalViewRow& row = listed.at(i);
        EXPECT_EQ(row.record, originals.at(i)) << i;
        EXPECT_EQ(row.charset, QStringLiteral("utf-8")) << i;
        // Decodes with the character set and format the row itself reports, as a reader of the
        // view has to; a wrong set would give text that the file does not hold.
        const ColfieldPtr shown = readIso2709(row.charset, row.marctype, false, row.record);
        ASSERT_TRUE(shown) << i;
        // Each subfield's text is in the file as the UTF-8 it is read as.
        const QStringList parts =
            fieldContent(*shown, QStringLiteral("245")).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        ASSERT_FALSE(parts.isEmpty()) << i;
        for (const QString& part : parts) {
            // The first character of a part is its subfield code, not text.
            const QByteArray text = part.mid(1).toUtf8();
            EXPECT_TRUE(originals.at(i).contains(text)) << i << " " << text.toStdString();
            // Outside ASCII a character takes more bytes in UTF-8 than it has units in a QString:
            // "ø" is 2 bytes against 1 unit. Different sizes therefore mean the text was not plain
            // ASCII.
            sawNonAscii = sawNonAscii || text.size() != part.size() - 1;
        }
    }
    // Without this the test would also pass on samples in ASCII alone, where a wrong character set
    // does not show.
    EXPECT_TRUE(sawNonAscii); // the samples hold "Strk̆v̜elser"
}

TEST_F(RecordFileImportTest, AnUnreadableRecordUsesUpItsNumberOnly)
{
    shell::MarcRow existing;
    // A row numbered 11 makes the import start at 12, which shows that the numbers come from the
    // store and not from the place in the file.
    existing.recordid = 11;
    existing.editid = QStringLiteral("99");
    existing.marctype = QStringLiteral("usmarc");
    ASSERT_EQ(store.records().insert(existing), 11);
    // 15 bytes of leader, 14 of filler and the terminator make 30, as the length says. The reader
    // can therefore step over the record to the third one; only its content cannot be read.
    const QByteArray bad = QByteArray("00030nam  22000") + QByteArray(14, 'z') + "\x1D";
    const ImportOutcome out = import(
        writeFile(QStringLiteral("three.iso"),
                  titleRecord(QStringLiteral("One")) + bad + titleRecord(QStringLiteral("Three"))));
    EXPECT_EQ(out.read, 3);
    EXPECT_EQ(out.failed, 1);
    EXPECT_EQ(out.first, 12);
    EXPECT_EQ(out.last, 14);
    // The count and the range differ on purpose: two records were stored, but the range 12 to 14
    // includes number 13, which the unreadable record used up.
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("共导入2记录,序号从12到14")));
    EXPECT_TRUE(store.records().find(12).has_value());
    EXPECT_FALSE(store.records().find(13).has_value());
    EXPECT_TRUE(store.records().find(14).has_value());
}

TEST_F(RecordFileImportTest, NumbersFollowRowsAddedBetweenBatches)
{
    // With one record to a batch, the progress call falls between the two records.
    batchSize = 1;
    progress = [this](const ImportProgress& p) {
        // The first record has number 1 and is committed. The row inserted here takes 2, so the
        // second record must get 3; numbers worked out once at the start would collide with it.
        if (p.imported == 1) {
            shell::MarcRow other;
            other.editid = QStringLiteral("99");
            other.marctype = QStringLiteral("usmarc");
            EXPECT_NE(store.records().insert(other), 0); // another window saves a row
        }
        return true;
    };
    const QByteArray r = titleRecord(QStringLiteral("R"));
    const ImportOutcome out = import(writeFile(QStringLiteral("two.iso"), r + r));
    EXPECT_EQ(out.stored, 2);
    EXPECT_EQ(out.first, 1);
    EXPECT_EQ(out.last, 3);
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(RecordFileImportTest, NobodyLoggedInIsToldAndNothingIsRead)
{
    login.loginuserid = 0;
    login.loginuser.clear();
    const ImportOutcome out = import(writeFile(QStringLiteral("a.iso"), titleRecord("A")));
    EXPECT_FALSE(out.started);
    // The whole list is compared: the import and reportOutcome() together must tell the user once,
    // with no closing message after it.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请先登录客户端临时库")});
    EXPECT_TRUE(rows().isEmpty());
}

// The progress call comes before the first batch and after each one, when
// the batch is committed (another connection sees its rows); a cancel there
// keeps them and says so.
TEST_F(RecordFileImportTest, ProgressComesBetweenCommittedBatchesAndACancelKeepsThem)
{
    // A second connection is needed because SQLite shows uncommitted rows to the connection that
    // wrote them; the store's own would see the rows even before the commit.
    shell::LocalStore other(QStringLiteral("another-connection"));
    ASSERT_TRUE(other.open(dir.path()));
    batchSize = 2;
    QList<QList<int>> calls; // imported, read, total, rows another connection sees
    progress = [&](const ImportProgress& p) {
        calls.append({p.imported, p.read, p.total, int(other.records().rows().size())});
        // False for the first time at 4 imported, that is after the second batch of two.
        return p.imported < 4;
    };
    const ImportOutcome out = import(writeFile(QStringLiteral("seven.iso"), titleRecords(7)));
    EXPECT_TRUE(out.cancelled);
    EXPECT_FALSE(out.complete);
    // The total is known before the first record is stored, and the number read never runs ahead
    // of the number imported. At each call the other connection sees exactly the rows reported as
    // imported.
    EXPECT_EQ(calls, (QList<QList<int>>{{0, 0, 7, 0}, {2, 2, 7, 2}, {4, 4, 7, 4}}));
    EXPECT_EQ(out.stored, 4);
    EXPECT_EQ(rows().size(), 4);
    EXPECT_EQ(messages.texts().constLast(), QStringLiteral("导入已取消，共导入4记录,序号从1到4"));
}

// A database failure during an import: the record is reported, and the user
// is asked whether to go on. Going on drops that record (or the batch the
// failure undid) and imports the rest; not going on ends the import there
// with what was committed and no further message.
struct FailureCase
{
    const char* name;
    const char* trigger; // on the store's connection, refusing record 4
    platform::Answer goOn;
    int stored;
    // Record numbers in ascending order.
    QList<qint64> kept;
    QString closing; // the last message
};

TEST_F(RecordFileImportTest, ADatabaseFailureAsksWhetherToGoOn)
{
    // ABORT undoes only the refused insert and leaves the transaction open, so record 3 of the
    // same batch survives. A temporary trigger exists only on the connection that made it, so it
    // takes effect because the import writes through the store's own.
    const char* refuseRow = "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.table_marc"
                            " WHEN NEW.recordid = 4 BEGIN SELECT RAISE(ABORT, 'refused'); END";
    // ROLLBACK ends the whole transaction, and record 3, inserted but not yet committed, is lost
    // with record 4.
    const char* undoBatch = "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.table_marc"
                            " WHEN NEW.recordid = 4 BEGIN SELECT RAISE(ROLLBACK, 'refused'); END";
    // Batches of two put records 3 and 4 together. A refused row going on keeps 1, 2, 3, 5, 6;
    // stopping there keeps 1, 2, 3, as record 3 is still committed; an undone batch keeps 1, 2, 5,
    // 6. Numbers lost on the way are not given out again.
    const QList<FailureCase> cases = {
        {"a refused row, going on",
         refuseRow,
         platform::Answer::Yes,
         5,
         {1, 2, 3, 5, 6},
         QStringLiteral("共导入5记录,序号从1到6")},
        {"a refused row, not going on", refuseRow, platform::Answer::No, 3, {1, 2, 3}, localtexts::goOnQuestion()},
        {"a failure undoing its batch, going on",
         undoBatch,
         platform::Answer::Yes,
         4,
         {1, 2, 5, 6},
         QStringLiteral("共导入4记录,序号从1到6")},
    };
    batchSize = 2;
    for (const auto& c : cases) {
        store.database().exec(QStringLiteral("DELETE FROM table_marc"));
        // The trigger outlives a case on the open connection, and the next one has the same name,
        // so creating it would fail.
        store.database().exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.refuse"));
        store.database().exec(QString::fromLatin1(c.trigger));
        // Drops the texts of the case before, since the checks below go by position.
        messages = {};
        // The first answer closes the error report, the second replies to the question whether to
        // go on.
        messages.queueAnswer(platform::Answer::Ok);
        messages.queueAnswer(c.goOn);
        const ImportOutcome out = import(writeFile(QStringLiteral("six.iso"), titleRecords(6)));
        // One lost record is enough: the import is not complete even when the user goes on to the
        // end.
        EXPECT_FALSE(out.complete) << c.name;
        EXPECT_EQ(out.errors, 1) << c.name;
        EXPECT_EQ(out.abandoned, c.goOn == platform::Answer::No) << c.name;
        EXPECT_EQ(out.stored, c.stored) << c.name;
        QList<qint64> kept;
        // Newest first in, so prepending gives ascending numbers.
        for (const auto& row : rows())
            kept.prepend(row.recordid);
        EXPECT_EQ(kept, c.kept) << c.name;
        ASSERT_GE(messages.texts().size(), 2) << c.name;
        EXPECT_TRUE(messages.texts().at(0).startsWith(QStringLiteral("第4记录出错"))) << c.name;
        EXPECT_TRUE(messages.texts().at(0).contains(QStringLiteral("refused"))) << c.name;
        EXPECT_EQ(messages.texts().at(1), localtexts::goOnQuestion()) << c.name;
        EXPECT_EQ(messages.shown.at(1).buttons, platform::Buttons::YesNo) << c.name;
        // On No this is the question itself, which shows that no closing message came after it.
        EXPECT_EQ(messages.texts().constLast(), c.closing) << c.name;
    }
}

// A store that fails before any row of a batch (its table gone): the record
// being read is dropped, and No ends the import with the batches committed.
TEST_F(RecordFileImportTest, AStoreFailingBetweenBatchesEndsTheImportOnNo)
{
    batchSize = 2;
    progress = [this](const ImportProgress& p) {
        // The first batch of two is committed by now, so the rename strikes before the third
        // record gets its number or its row.
        if (p.imported == 2)
            store.database().exec(QStringLiteral("ALTER TABLE table_marc RENAME TO gone"));
        return true;
    };
    messages.queueAnswer(platform::Answer::Ok);
    messages.queueAnswer(platform::Answer::No);
    const ImportOutcome out = import(writeFile(QStringLiteral("five.iso"), titleRecords(5)));
    EXPECT_TRUE(out.abandoned);
    EXPECT_EQ(out.stored, 2);
    // The third record was read before the failure showed, so it counts as read though it is not
    // stored.
    EXPECT_EQ(out.read, 3);
    // The error report and the question, and nothing after the No.
    EXPECT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("第3记录出错")));
    EXPECT_EQ(messages.texts().constLast(), localtexts::goOnQuestion());
}

} // namespace
