// The record-file check and the import into the local store: the file forms
// the program meets (line ends, UCS-2, the UTF-8 file types, a cut last
// record, an unreadable record), the numbering through the store, the login,
// and an import cut short.

#include "LocalStoreFixture.h"

#include "platform/core/MessageSink.h"
#include "results/local/RecordFileCheck.h"
#include "results/local/RecordFileImport.h"

using namespace results;
using testsupport::titleRecord;

namespace {

QByteArray ucs2(const QByteArray& utf16Record)
{
    return QByteArray("\xFF\xFE", 2) + utf16Record;
}

QByteArray titleRecords(int count)
{
    QByteArray file;
    for (int i = 0; i < count; ++i)
        file += titleRecord(QStringLiteral("T%1").arg(i));
    return file;
}

struct CheckCase
{
    const char* name;
    QByteArray bytes;
    bool expected;
};

TEST(RecordFileCheck, TestsWhereTheFirstRecordEnds)
{
    QByteArray gbk26 = "00026" + QByteArray(20, 'x') + "\x1D";
    QByteArray ucs2Record(52, 'y');
    ucs2Record.replace(0, 10, QByteArray("0\0" "0\0" "0\0" "5\0" "2\0", 10));
    ucs2Record[50] = 0x1D;
    ucs2Record[51] = 0;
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
    EXPECT_FALSE(ToCheckFile(QDir(dir.path()).filePath(QStringLiteral("missing"))));
}

class RecordFileImportTest : public testsupport::LocalStoreFixture
{
protected:
    ImportOutcome import(const QString& file, const QString& format = QStringLiteral("cnmarc"))
    {
        RecordFileImport importer(store, login, messages);
        importer.setBatchSize(batchSize);
        if (progress)
            importer.setProgress(progress);
        return importer.importrecordfile(file, format);
    }

    QList<shell::MarcRow> rows() { return store.records().rows(); }   // newest first

    platform::ScriptedMessageSink messages;
    int batchSize = RecordFileImport::kDefaultBatchSize;
    std::function<bool(int)> progress;
};

struct FileCase
{
    const char* name;
    QString fileName;
    QByteArray bytes;
    QString encoding;
    int stored;
};

TEST_F(RecordFileImportTest, ReadsEveryFileFormWithItsEncoding)
{
    const QByteArray a = titleRecord(QStringLiteral("Alpha"));
    const QByteArray b = titleRecord(QStringLiteral("Beta"));
    const QByteArray u = titleRecord(QStringLiteral("题名"), "UTF-16LE");
    const QList<FileCase> cases = {
        {"records separated by CR LF", "crlf.iso", a + "\r\n" + b + "\r\n", "GBK", 2},
        {"ucs-2 with its mark", "ucs.iso", ucs2(u + u), "ucs-2", 2},
        // U+1D00 U+4E00 are the bytes 00 1D 00 4E: a 1D 00 inside a character.
        {"ucs-2 terminator bytes across characters", "odd.iso",
         ucs2(titleRecord(QStringLiteral("\u1D00\u4E00"), "UTF-16LE")), "ucs-2", 1},
        {"upper-case utf-8 type", "export.USF", titleRecord(QStringLiteral("题名")), "utf-8", 1},
        {"lookalike type stays GBK", "export.usu", a, "GBK", 1},
        {"cut last record", "cut.iso", a + b.left(b.size() - 1), "GBK", 1},
    };
    for (const auto& c : cases) {
        store.database().exec(QStringLiteral("DELETE FROM table_marc"));
        const ImportOutcome out = import(writeFile(c.fileName, c.bytes));
        EXPECT_TRUE(out.complete) << c.name;
        EXPECT_EQ(out.stored, c.stored) << c.name;
        const auto stored = rows();
        ASSERT_EQ(stored.size(), c.stored) << c.name;
        for (const auto& row : stored) {
            EXPECT_EQ(row.language, c.encoding) << c.name;
            EXPECT_TRUE(row.editmarc.endsWith(QByteArray("\x1D\0", 2))) << c.name;
            EXPECT_EQ(row.editid, QString::number(login.loginuserid)) << c.name;
            EXPECT_EQ(row.marctype, QStringLiteral("cnmarc")) << c.name;
            EXPECT_EQ(row.editstatus, 0) << c.name;
            EXPECT_EQ(row.checkstatus, 0) << c.name;
        }
    }
}

TEST_F(RecordFileImportTest, AnUnreadableRecordUsesUpItsNumberOnly)
{
    shell::MarcRow existing;
    existing.recordid = 11;
    existing.editid = QStringLiteral("99");
    existing.marctype = QStringLiteral("usmarc");
    ASSERT_EQ(store.records().insert(existing), 11);
    const QByteArray bad = QByteArray("00030nam  22000") + QByteArray(14, 'z') + "\x1D";
    const ImportOutcome out = import(writeFile(QStringLiteral("three.iso"),
                                               titleRecord(QStringLiteral("One")) + bad
                                                   + titleRecord(QStringLiteral("Three"))));
    EXPECT_EQ(out.read, 3);
    EXPECT_EQ(out.failed, 1);
    EXPECT_EQ(out.first, 12);
    EXPECT_EQ(out.last, 14);
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("共导入2记录,序号从12到14")));
    EXPECT_TRUE(store.records().find(12).has_value());
    EXPECT_FALSE(store.records().find(13).has_value());
    EXPECT_TRUE(store.records().find(14).has_value());
}

TEST_F(RecordFileImportTest, NumbersFollowRowsAddedBetweenBatches)
{
    batchSize = 1;
    progress = [this](int imported) {
        if (imported == 1) {
            shell::MarcRow other;
            other.editid = QStringLiteral("99");
            other.marctype = QStringLiteral("usmarc");
            EXPECT_NE(store.records().insert(other), 0);   // another window saves a row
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
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请先登录客户端临时库")});
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(RecordFileImportTest, ACancelledImportKeepsAndReportsWhatWasCommitted)
{
    batchSize = 2;
    progress = [](int imported) { return imported < 3; };
    const QByteArray file = titleRecords(6);
    const ImportOutcome out = import(writeFile(QStringLiteral("six.iso"), file));
    EXPECT_FALSE(out.complete);
    EXPECT_EQ(out.stored, 3);
    EXPECT_EQ(rows().size(), 3);
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("共导入3记录,序号从1到3")));
}

TEST_F(RecordFileImportTest, AFailingBatchIsRolledBackAndTheCommittedOnesReported)
{
    batchSize = 2;
    progress = [this](int imported) {
        if (imported == 3)   // the table goes away in the middle of the second batch
            store.database().exec(QStringLiteral("ALTER TABLE table_marc RENAME TO gone"));
        return true;
    };
    const QByteArray file = titleRecords(5);
    const ImportOutcome out = import(writeFile(QStringLiteral("five.iso"), file));
    EXPECT_FALSE(out.complete);
    EXPECT_EQ(out.stored, 2);
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("共导入2记录,序号从1到2")));
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("第4记录出错")));
}

} // namespace
