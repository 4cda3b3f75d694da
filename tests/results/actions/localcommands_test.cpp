// The local store commands of the search window: which views open, what a
// clear and a delete ask and remove (never another user's rows), compare and
// the choice of the store file, with the one-shot local requests cleared.

#include "ActionsFixture.h"

#include "results/actions/ActionTexts.h"
#include "results/local/LocalStoreMaintenance.h"

using namespace results;
using platform::Answer;

namespace {

// Adds nothing to the shared fixture and only groups the tests. They queue answers in the message
// sink, run a command, then compare whole lists of texts and host calls, so an extra question or
// an extra window fails them too.
class LocalCommandsTest : public testsupport::ActionsFixture
{};

TEST_F(LocalCommandsTest, ViewsOpenInANewWindowOnlyWithRows)
{
    commands(false).openeditview();
    EXPECT_EQ(sink.texts(), QStringList{actiontexts::noRecordFound()});
    EXPECT_FALSE(login.localmode);
    EXPECT_TRUE(host.calls.isEmpty());

    add(me(), 1, 0);
    commands(false).openeditview();
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("open edit")});
}

TEST_F(LocalCommandsTest, ProofreadingViewAsksForTheRight)
{
    login.loginright = 1;
    sink.queueAnswer(Answer::No);
    commands(false).opencheckview();
    EXPECT_EQ(sink.texts(), QStringList{actiontexts::noRightQuestion()});
    EXPECT_TRUE(host.calls.isEmpty());

    // Yes: the login dialog in proofreading mode; a user with the right opens the view.
    add(QStringLiteral("99"), 2, 0);
    host.loginAs = login.loginuserid;
    host.loginRight = 2;
    // The only row in the store belongs to user 99 and has its editing finished, so the
    // proofreading view opens on another user's work.
    commands(false).opencheckview();
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("login check"), QStringLiteral("open check")}));
    EXPECT_FALSE(login.localmode);

    host.calls.clear();
    commands(true).opencheckview(); // a local-store window lists it itself
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("reload check")});
}

TEST_F(LocalCommandsTest, ClearWithUnfinishedRowsNoThenYesKeepsThem)
{
    const qint64 editing = add(me(), 1, 0);
    const qint64 finished = add(me(), 2, 2);
    const qint64 others = add(QStringLiteral("99"), 2, 2);
    // Answers are used in the order they are queued, so they must follow the order of the
    // questions. The No in second place does not end the clear: it narrows it to the finished
    // rows.
    sink.queueAnswer(Answer::Yes); // 是否清空记录？
    sink.queueAnswer(Answer::No);  // not all of them
    sink.queueAnswer(Answer::Yes); // really
    commands(false).clearlocalstore();
    EXPECT_EQ(sink.texts(), (QStringList{actiontexts::clearQuestion(), actiontexts::unfinishedQuestion(),
                                         actiontexts::reallyDelete()}));
    EXPECT_TRUE(store.records().find(editing));
    EXPECT_FALSE(store.records().find(finished));
    // This row has the same states as the deleted one, 2 and 2, and differs only in its owner, so
    // it shows that the clear goes by user.
    EXPECT_TRUE(store.records().find(others));
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("open edit")}); // the kept row is listed
}

// The three cases share one row and one sink. The row survives each case, so the next starts from
// the same store, but an answer left unused would be given to the next case's first question.
TEST_F(LocalCommandsTest, ClearEndsWithoutADeleteOnCancelOrNo)
{
    const qint64 editing = add(me(), 1, 0);
    struct Case
    {
        const char* name;
        QList<Answer> answers;
    };
    const Case cases[] = {
        {"cancel", {Answer::Yes, Answer::Cancel}},
        {"not really", {Answer::Yes, Answer::Yes, Answer::No}},
        {"not at all", {Answer::No}},
    };
    for (const Case& c : cases) {
        for (Answer a : c.answers)
            sink.queueAnswer(a);
        commands(false).clearlocalstore();
        EXPECT_TRUE(store.records().find(editing)) << c.name;
        EXPECT_FALSE(login.localmode) << c.name;
    }
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(LocalCommandsTest, ClearInALocalWindowAsksOnceAndListsTheEditView)
{
    add(me(), 2, 0);
    sink.queueAnswer(Answer::Yes);
    commands(true, false).clearlocalstore();
    EXPECT_EQ(sink.texts(), QStringList{actiontexts::reallyDelete()});
    EXPECT_FALSE(LocalStoreMaintenance(store, login.loginuserid).hasRows());
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("reload edit")});
}

TEST_F(LocalCommandsTest, DeletingMarkedRowsAsksAndTakesOnlyTheUsersRows)
{
    const qint64 a = add(me(), 1, 0);
    const qint64 b = add(QStringLiteral("99"), 2, 0);
    const qint64 c = add(me(), 2, 0);
    const qint64 d = add(me(), 2, 0);
    const QList<GridRow> rows = {gridRow(1, me(), a, true), gridRow(2, QStringLiteral("99"), b, true),
                                 gridRow(3, me(), c), gridRow(4, me(), d)};

    sink.queueAnswer(Answer::No);
    // asked stays false after a No although the question was shown; the mid(1) below leaves that
    // first text out of the comparison.
    EXPECT_FALSE(commands(true).deletelocalrecords(rows, 4).asked);
    EXPECT_TRUE(store.records().find(a));

    // Nothing is queued for this question and the delete still goes through, so a test that wants
    // a refusal has to queue it.
    const DeleteOutcome out = commands(true).deletelocalrecords(rows, 4);
    EXPECT_EQ(sink.texts().mid(1), (QStringList{actiontexts::reallyDelete(), actiontexts::notDeleted(1)}));
    EXPECT_FALSE(store.records().find(a));
    EXPECT_TRUE(store.records().find(b));
    EXPECT_EQ(out.removedRows, QList<int>{1});
    // Four rows less the one removed make 3: the refused row of user 99 stays listed and is
    // counted.
    EXPECT_EQ(out.pageText, actiontexts::foundRows(3));
    EXPECT_EQ(out.currentRow, 3); // the highlighted row moved up with the rows above it
}

TEST_F(LocalCommandsTest, DeleteMovesTheHighlightAndEmptiesTheLastRow)
{
    const qint64 a = add(me(), 1, 0);
    const qint64 b = add(me(), 1, 0);
    DeleteOutcome marked = commands(true).deletelocalrecords({gridRow(1, me(), a), gridRow(2, me(), b, true)}, 2);
    EXPECT_EQ(marked.removedRows, QList<int>{2});
    EXPECT_EQ(marked.currentRow, 1); // the highlighted row itself went

    // The row carries no mark, since this command goes by the row number passed in. As the last
    // row it is emptied rather than removed, hence no removedRows but emptyFirstRow set, while its
    // record does leave the store.
    const DeleteOutcome last = commands(true).deleteactionrow({gridRow(1, me(), a)}, 1);
    EXPECT_TRUE(last.removedRows.isEmpty());
    EXPECT_TRUE(last.emptyFirstRow);
    EXPECT_EQ(last.pageText, actiontexts::noRecords());
    EXPECT_FALSE(store.records().find(a));
    EXPECT_EQ(sink.texts(), (QStringList{actiontexts::reallyDelete(), actiontexts::reallyDelete()}));
}

TEST_F(LocalCommandsTest, CompareOnlyAFinishedProofreading)
{
    const qint64 open = add(me(), 2, 1);
    const qint64 done = add(me(), 2, 2);
    commands(true).comparecheckedversion(gridRow(1, me(), open));
    EXPECT_EQ(sink.texts(), QStringList{actiontexts::checkNotFinished()});
    commands(true).comparecheckedversion(gridRow(2, me(), done));
    // The list holds done alone, so the call with the unfinished row did not reach the host
    // either.
    EXPECT_EQ(host.compared, QList<qint64>{done});
    GridRow broken = gridRow(3, me(), 0);
    // In a local row slot holds the record id, so without it there is no record to compare.
    broken.slot.clear();
    commands(true).comparecheckedversion(broken);
    EXPECT_EQ(sink.texts().last(), actiontexts::compareNotFound());
    commands(true, false).comparecheckedversion(gridRow(2, me(), done)); // not in the proofreading view
    EXPECT_EQ(host.compared.size(), 1);
}

TEST_F(LocalCommandsTest, StoreFileIsJudgedByItsOwnName)
{
    // The upper-case name is accepted: case does not matter when the file name is checked.
    host.chosenFile = QStringLiteral("/data/copy/MERVOBM.MDB");
    commands(false).selectdatabasefile();
    ASSERT_EQ(host.calls.size(), 1);
    EXPECT_TRUE(host.calls[0].startsWith(QStringLiteral("use /data/copy")));
    // mid(4) cuts off "use ", so the path saved in the settings must be exactly the one handed to
    // the host.
    EXPECT_EQ(settings.readSetting(platform::kInstallKey, QStringLiteral("dbpath"), QStringLiteral("dbpath")),
              host.calls[0].mid(4));

    host.calls.clear();
    // The right name with a further suffix is refused, so it is not enough that the file name
    // begins correctly.
    host.chosenFile = QStringLiteral("/data/copy/mervobm.mdb.bak");
    commands(false).selectdatabasefile();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("选择的文件有误，文件名必须为mervobm.mdb")});
    host.chosenFile.clear(); // cancelled: nothing at all
    commands(false).selectdatabasefile();
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(sink.texts().size(), 1);
}

TEST_F(LocalCommandsTest, LoginsLeaveNoLocalRequestBehind)
{
    commands(false).loginlocalstore();
    EXPECT_FALSE(login.localmode);
    EXPECT_FALSE(login.norightcheck);
    login.localmode = true;
    commands(false).loginremoteserver();
    EXPECT_FALSE(login.localmode);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("login any"), QStringLiteral("remote login")}));
}

} // namespace
