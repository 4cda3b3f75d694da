// Clearing and deleting local rows touches only the logged-in user's rows, and
// a chosen store file is judged by its own name.

#include "LocalStoreFixture.h"

#include "results/local/LocalStoreMaintenance.h"

using namespace results;

namespace {

class MaintenanceTest : public testsupport::LocalStoreFixture
{
protected:
    // checkid stays unset, so a row made here belongs to its editor alone, and the tests differ
    // only in owner and in the two states. The returned record number is what the tests later look
    // the row up by.
    qint64 add(const QString& editid, std::optional<int> editstatus, std::optional<int> checkstatus)
    {
        shell::MarcRow row;
        row.editid = editid;
        row.marctype = QStringLiteral("cnmarc");
        row.editstatus = editstatus;
        row.checkstatus = checkstatus;
        return store.records().insert(row);
    }
    // Row owners are kept as text, while the login holds a number.
    QString me() const { return QString::number(login.loginuserid); }
};

TEST_F(MaintenanceTest, ClearingKeepsTheUnfinishedRowsOrTakesAllOfTheUsersRows)
{
    // A row counts as unfinished when either state is 1: this one is still being edited, and the
    // next has been edited (2) but is still being proofread (1).
    const qint64 editing = add(me(), 1, 0);
    const qint64 proofreading = add(me(), 2, 1);
    const qint64 finished = add(me(), 2, 2);
    // Null states do not protect a row: clearFinished() takes it along with the finished one.
    const qint64 noState = add(me(), std::nullopt, std::nullopt);
    const qint64 others = add(QStringLiteral("99"), 2, 2);
    LocalStoreMaintenance m(store, login.loginuserid);
    EXPECT_TRUE(m.hasUnfinished());
    ASSERT_TRUE(m.clearFinished());
    EXPECT_TRUE(store.records().find(editing));
    EXPECT_TRUE(store.records().find(proofreading));
    EXPECT_FALSE(store.records().find(finished));
    EXPECT_FALSE(store.records().find(noState));
    // Only the two unfinished rows are left for this call. hasRows() then answers false although
    // user 99 still has a row, so it looks at the user's own rows and not at the whole table.
    ASSERT_TRUE(m.clearAll());
    EXPECT_FALSE(m.hasRows());
    EXPECT_TRUE(store.records().find(others));
}

TEST_F(MaintenanceTest, AClearGoesByBatchesWithProgressAndCanBeStopped)
{
    for (int i = 0; i < 7; ++i)
        add(me(), 2, 0);
    const qint64 others = add(QStringLiteral("99"), 2, 0);
    LocalStoreMaintenance m(store, login.loginuserid);
    // Seven rows in batches of three make 3, 3 and 1, so there is a full batch to stop after and a
    // short one at the end.
    m.setClearBatch(3);
    QList<QPair<int, int>> calls; // deleted, total
    // Stopped after the first batch: that batch is gone, the rest is kept.
    m.setProgress([&calls](int deleted, int total) {
        calls.append({deleted, total});
        // True only for the call made before anything is deleted: (0, 7) lets the first batch run,
        // and (3, 7) stops the clear.
        return deleted == 0;
    });
    // A stopped clear still returns true; a caller learns of the stop from stopped() and not from
    // the result.
    ASSERT_TRUE(m.clearAll());
    EXPECT_TRUE(m.stopped());
    EXPECT_EQ(m.deleted(), 3);
    EXPECT_EQ(calls, (QList<QPair<int, int>>{{0, 7}, {3, 7}}));
    EXPECT_TRUE(m.hasRows());
    // Run to the end: a progress call before the first batch and after each full one.
    calls.clear();
    m.setProgress([&calls](int deleted, int total) {
        calls.append({deleted, total});
        return true;
    });
    ASSERT_TRUE(m.clearAll());
    EXPECT_FALSE(m.stopped());
    // The count starts afresh with each clear: 4 for this run, not 7 for both. The total is taken
    // anew as well, and the last batch, a single row, brings no call of its own.
    EXPECT_EQ(m.deleted(), 4);
    EXPECT_EQ(calls, (QList<QPair<int, int>>{{0, 4}, {3, 4}}));
    EXPECT_FALSE(m.hasRows());
    EXPECT_TRUE(store.records().find(others));
}

TEST_F(MaintenanceTest, ARowOfAnotherUserIsNeverDeleted)
{
    const qint64 others = add(QStringLiteral("99"), 2, 0);
    const qint64 mine = add(me(), 2, 0);
    LocalStoreMaintenance m(store, login.loginuserid);
    // The owner named here does match the row, so the arguments agree with each other; the row is
    // refused because that owner is not the user the object was made for.
    EXPECT_FALSE(m.deleteRow(QStringLiteral("99"), others));
    EXPECT_TRUE(store.records().find(others));
    EXPECT_TRUE(m.deleteRow(me(), mine));
    EXPECT_FALSE(store.records().find(mine));
}

TEST(DatabaseFile, TheFileItselfMustBeTheStore)
{
    struct Case
    {
        QString path;
        bool accepted;
        QString message;
    };
    const QString wrongName = QStringLiteral("选择的文件有误，文件名必须为mervobm.mdb");
    // None of these files is created: the path's text decides. The last part must match as a
    // whole, in either case, so neither a suffix (.bak) nor a prefix (x) passes. An empty path has
    // a message of its own.
    const QList<Case> cases = {
        {QStringLiteral("/data/store/mervobm.mdb"), true, QString()},
        {QStringLiteral("/data/store/MERVOBM.MDB"), true, QString()},
        {QStringLiteral("/m/mervobm.mdb"), true, QString()},
        {QStringLiteral("/data/store/mervobm.mdb.bak"), false, wrongName},
        {QStringLiteral("/data/xmervobm.mdb"), false, wrongName},
        {QString(), false, QStringLiteral("选择的文件有误，当前没有选择文件或选择文件不是mervobm.mdb。")},
    };
    for (const auto& c : cases) {
        // A new string for each case, so that an accepted path is also shown to leave no message
        // behind.
        QString message;
        const QString folder = databaseFolderOf(c.path, &message);
        EXPECT_EQ(!folder.isNull(), c.accepted) << c.path.toStdString();
        EXPECT_EQ(message, c.message) << c.path.toStdString();
    }
    // The message pointer may be null, and the folder keeps its trailing slash.
    EXPECT_EQ(databaseFolderOf(QStringLiteral("/data/store/mervobm.mdb"), nullptr),
              QStringLiteral("/data/store/"));
}

} // namespace
