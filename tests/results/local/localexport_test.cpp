// The export of a selection of the local store: the file type and set it may
// grow, what it writes, and the delete afterwards of exactly what it wrote.

#include "LocalStoreFixture.h"

#include "platform/core/MessageSink.h"
#include "results/local/LocalStoreExport.h"
#include "results/local/RecordFileReader.h"

#include <QFileInfo>

using namespace results;
using testsupport::titleRecord;

namespace {

// Each test gets a new store with four rows, of which the selection matches two: mine1 and mine2.
// Of the others, one differs only in owner and one only in format, so a condition the export
// ignored would show up as an extra record.
class LocalExportTest : public testsupport::LocalStoreFixture
{
protected:
    void SetUp() override
    {
        // The base opens the store and adds the user, and the rows and the selection below need
        // both.
        LocalStoreFixture::SetUp();
        // A row holds its owner as text, while the selection takes the number.
        own = QString::number(login.loginuserid);
        mine1 = addRow(own, QStringLiteral("cnmarc"), QStringLiteral("甲"));
        mine2 = addRow(own, QStringLiteral("cnmarc"), QStringLiteral("乙"));
        othersRow = addRow(QStringLiteral("99"), QStringLiteral("cnmarc"), QStringLiteral("丙"));
        usmarcRow = addRow(own, QStringLiteral("usmarc"), QStringLiteral("丁"));
        selection.ownerId = login.loginuserid;
        selection.marctype = QStringLiteral("cnmarc");
    }

    // Inserts one row and returns its id, which the tests compare with the exported ids. The
    // language given matches titleRecord's default encoding, UTF-8.
    qint64 addRow(const QString& editid, const QString& marctype, const QString& title)
    {
        shell::MarcRow row;
        row.editid = editid;
        row.marctype = marctype;
        row.language = QStringLiteral("utf-8");
        // The stored bytes get a NUL after the record terminator, so each export here starts from
        // rows that carry one.
        row.editmarc = titleRecord(title) + QByteArray(1, '\0');
        return store.records().insert(row);
    }

    // Makes a new exporter for each call, so two runs in one test share only the store, the
    // messages and the file on disk. What a second run does to a file therefore depends on what it
    // finds there.
    ExportOutcome run(const QString& name, const QString& language, bool deleteAfter = false,
                      const LocalStoreExport::Progress& progress = {})
    {
        LocalStoreExport exporter(store, messages);
        return exporter.exportlocalstore(selection, language, deleteAfter, path(name), progress);
    }

    // Reads the file through the reader the import uses, and also checks that it ends on a record
    // boundary, so a record cut short at the end fails the test.
    QList<QByteArray> readBack(const QString& name)
    {
        RecordFileReader reader(path(name));
        EXPECT_TRUE(reader.open());
        QList<QByteArray> records;
        QByteArray r;
        while (reader.next(r))
            records << r;
        EXPECT_FALSE(reader.endedInsideRecord());
        return records;
    }

    // Collects the messages of all runs in a test, so a check looks for a text among them, not for
    // the last one.
    platform::ScriptedMessageSink messages;
    shell::MarcSelection selection;
    QString own;
    qint64 mine1 = 0, mine2 = 0, othersRow = 0, usmarcRow = 0;
};

TEST_F(LocalExportTest, WritesTheSelectionAndGrowsOnlyItsOwnSet)
{
    ExportOutcome out = run(QStringLiteral("out.cof"), QStringLiteral("UTF-8"));
    EXPECT_TRUE(out.written);
    // The ids come in the order the rows were added, without othersRow and usmarcRow.
    EXPECT_EQ(out.exported, (QList<qint64>{mine1, mine2}));
    out = run(QStringLiteral("out.cof"), QStringLiteral("UTF-8"));
    EXPECT_TRUE(out.written);
    // Two records from each run: the second appended to the file instead of replacing it.
    EXPECT_EQ(readBack(QStringLiteral("out.cof")).size(), 4);
    EXPECT_TRUE(readBack(QStringLiteral("out.cof")).first().contains(QStringLiteral("甲").toUtf8()));

    out = run(QStringLiteral("out.coF"), QStringLiteral("UCS-2")); // a name of another set
    EXPECT_FALSE(out.written);
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("导出文件的类型必须是.cou")));
}

TEST_F(LocalExportTest, AUcs2FileHasOneMarkAndRefusesAnotherSet)
{
    ASSERT_TRUE(run(QStringLiteral("u.cou"), QStringLiteral("UCS-2")).written);
    // The same export again, so that the mark is checked on a file that has been appended to.
    ASSERT_TRUE(run(QStringLiteral("u.cou"), QStringLiteral("UCS-2")).written);
    QFile f(path(QStringLiteral("u.cou")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    // The search starts at byte 2, just past the mark at the start, so a second one written by the
    // append would be found.
    EXPECT_EQ(bytes.indexOf("\xFF\xFE", 2), -1);
    EXPECT_EQ(readBack(QStringLiteral("u.cou")).size(), 4);

    // A UCS-2 file renamed to the UTF-8 type is not appended to.
    ASSERT_TRUE(f.copy(path(QStringLiteral("renamed.cof"))));
    // Name and language agree on UTF-8 here, so only the file's content can lead to the refusal.
    const ExportOutcome out = run(QStringLiteral("renamed.cof"), QStringLiteral("UTF-8"));
    EXPECT_FALSE(out.written);
    EXPECT_TRUE(out.exported.isEmpty());
}

TEST_F(LocalExportTest, DeleteAfterRemovesExactlyTheWrittenRows)
{
    // Both selected rows must go and both others stay, so a delete by owner alone or by format
    // alone would fail here.
    const ExportOutcome out = run(QStringLiteral("d.cof"), QStringLiteral("UTF-8"), true);
    EXPECT_TRUE(out.deleted);
    EXPECT_FALSE(store.records().find(mine1));
    EXPECT_FALSE(store.records().find(mine2));
    EXPECT_TRUE(store.records().find(othersRow));
    EXPECT_TRUE(store.records().find(usmarcRow));
}

TEST_F(LocalExportTest, AFileThatCannotBeWrittenDeletesNothing)
{
    // The folder does not exist, so the file cannot be opened. The delete is asked for, to show
    // that a failed write holds it back.
    const ExportOutcome out = run(QStringLiteral("no-such-folder/d.cof"), QStringLiteral("UTF-8"), true);
    EXPECT_FALSE(out.written);
    EXPECT_FALSE(out.deleted);
    EXPECT_TRUE(store.records().find(mine1));
}

// Long work: each record is reported against the total, and a cancel cuts
// the file back to what it held, writes nothing more and deletes nothing.
TEST_F(LocalExportTest, ProgressReportsEachRecordAndACancelLeavesTheFileAsItWas)
{
    QList<QPair<int, int>> steps;
    ASSERT_TRUE(run(QStringLiteral("p.cof"), QStringLiteral("UTF-8"), false, [&](int done, int total) {
                    steps.append({done, total});
                    // Returning true lets the export go on; false cancels it.
                    return true;
                }).written);
    // The count starts at 1 and reaches the total: 1 of 2, then 2 of 2.
    EXPECT_EQ(steps, (QList<QPair<int, int>>{{1, 2}, {2, 2}}));
    // The size with two records in it, which the cancelled append must bring back.
    const qint64 before = QFileInfo(path(QStringLiteral("p.cof"))).size();

    // Already false at the first report, where done is 1, so the cancel comes with one record
    // handled and one to go. The delete is asked for here too, so that the rows still being there
    // means something.
    const ExportOutcome cancelled = run(QStringLiteral("p.cof"), QStringLiteral("UTF-8"), true,
                                        [](int done, int) { return done < 1; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.written);
    EXPECT_FALSE(cancelled.deleted);
    EXPECT_EQ(QFileInfo(path(QStringLiteral("p.cof"))).size(), before);
    EXPECT_TRUE(store.records().find(mine1));
    EXPECT_TRUE(store.records().find(mine2));

    // A cancelled export into a new file leaves no file.
    run(QStringLiteral("new.cou"), QStringLiteral("UCS-2"), false, [](int, int) { return false; });
    // Cancelled at the first report; not even an empty file or one with only the byte order mark
    // may remain.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("new.cou"))));
}

} // namespace
