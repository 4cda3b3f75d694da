// The start of an import: the login, the file check's question, the format
// question, progress and cancel.

#include "ActionsFixture.h"

#include "results/local/LocalTexts.h"

using namespace results;
using platform::Answer;

namespace {

class ImportStartTest : public testsupport::ActionsFixture
{
protected:
    // A batch of two makes a three-record file take two batches, which the progress and cancel
    // tests rely on. Answers and the chosen file must be set before this call, since the whole
    // import runs inside it.
    ImportOutcome run()
    {
        ImportStart start(store, login, sink, host);
        start.setBatchSize(2);
        return start.chooseimportfile();
    }
    // The records are GBK with a line break after each, so the import also has to step over bytes
    // between records.
    QString threeRecords()
    {
        QByteArray bytes;
        for (const char* title : {"一", "二", "三"})
            bytes += testsupport::titleRecord(QString::fromUtf8(title), "GBK") + "\r\n";
        return writeFile(QStringLiteral("three.iso"), bytes);
    }
};

TEST_F(ImportStartTest, NobodyLoggedInIsToldAndNothingIsRead)
{
    // With nobody logged in the import has to ask the host, whose loginAs of 0 plays a cancelled
    // dialog. That dialog still switches localmode on, so the check below shows that the import
    // switches it off again.
    login = {};
    host.chosenFile = threeRecords();
    const ImportOutcome out = run();
    EXPECT_FALSE(out.started);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("login any")});
    EXPECT_EQ(sink.texts(), QStringList{localtexts::notLoggedIn()});
    EXPECT_FALSE(login.localmode);
    EXPECT_TRUE(store.records().rows().isEmpty());
}

TEST_F(ImportStartTest, ALoginOffersTheImportAndReportsFromTheFirstStoredRecord)
{
    // Read before the login is cleared, as the scripted dialog needs this id to log the same user
    // in again.
    const int me = login.loginuserid;
    login = {};
    host.loginAs = me;
    host.chosenFile = threeRecords();
    sink.queueAnswer(Answer::No); // cnmarc
    const ImportOutcome out = run();
    EXPECT_TRUE(out.complete);
    EXPECT_EQ(out.stored, 3);
    EXPECT_EQ(out.first, 1);
    EXPECT_EQ(out.last, 3);
    EXPECT_EQ(host.progress, (QList<int>{0, 2, 3})); // before the first batch, after each
    EXPECT_EQ(sink.texts(), (QStringList{localtexts::usmarcQuestion(), localtexts::imported(3, 1, 3)}));
    // The progress went before the closing message showed.
    EXPECT_EQ(host.messagesWhenFinished, 1);
    EXPECT_EQ(store.records().find(1)->marctype, QStringLiteral("cnmarc"));
}

TEST_F(ImportStartTest, AFileFailingTheCheckIsImportedOnlyAfterYes)
{
    QByteArray cut = testsupport::titleRecord(QStringLiteral("断"), "GBK");
    cut.chop(1);
    // Dropping the first byte shifts the leader, so the length digits no longer stand where the
    // format puts them.
    host.chosenFile = writeFile(QStringLiteral("cut.iso"),
                                testsupport::titleRecord(QStringLiteral("a"), "GBK").mid(1));
    sink.queueAnswer(Answer::No);
    EXPECT_FALSE(run().started);
    EXPECT_EQ(sink.texts(), QStringList{localtexts::notIso2709Question()});

    host.chosenFile = writeFile(QStringLiteral("cut2.iso"),
                                testsupport::titleRecord(QStringLiteral("好"), "GBK") + cut);
    // Answers are used in the order queued: first the file check's question, then the format
    // question. The No above ended its run after one question, so nothing is left over from it.
    sink.queueAnswer(Answer::Yes); // import anyway
    sink.queueAnswer(Answer::Yes); // usmarc
    const ImportOutcome out = run();
    EXPECT_TRUE(out.started);
    EXPECT_EQ(out.stored, 1); // the cut last record is no record
}

TEST_F(ImportStartTest, ACancelKeepsWhatWasCommitted)
{
    host.chosenFile = threeRecords();
    // Progress 0 is accepted and 2 is refused, so the first batch is already stored when the
    // cancel comes and the third record is not imported.
    host.cancelAfter = 2;
    const ImportOutcome out = run();
    EXPECT_FALSE(out.complete);
    EXPECT_TRUE(out.cancelled);
    EXPECT_EQ(out.stored, 2);
    EXPECT_EQ(store.records().rows().size(), 2);
    EXPECT_EQ(sink.texts().constLast(), localtexts::importCancelled() + localtexts::imported(2, 1, 2));
    // One less than the total: the progress has to be gone before the closing message, the last
    // one shown.
    EXPECT_EQ(host.messagesWhenFinished, int(sink.shown.size()) - 1);
}

TEST_F(ImportStartTest, ACancelledFileDialogDoesNothing)
{
    // chosenFile is still empty here, which is how the host reports a dismissed dialog.
    EXPECT_FALSE(run().started);
    EXPECT_TRUE(sink.texts().isEmpty());
}

} // namespace
