// The sessions of a cataloguing window against the scripted target as the
// union server: the library code and the bytes of the update, the control
// number written back, an update marked in 099, the duplicate phrase with its
// reconnect, search and the dialog's two choices, closes by the target,
// silence until the watchdog gives up, refused Inits and failed updates.

#include "SessionTestSupport.h"
#include "UnionServerAnswers.h"

#include "record/Iso2709Reader.h"
#include "submit/SessionTexts.h"

using namespace sessiontest;
using TargetPdus::ApduTag;

namespace {

// Runs uploads of a SubmitSession against a scripted target and checks the messages, the record,
// the statistics and the state in which the session is left. A test starts a SessionWorld, lets
// prepare() write the record's bytes, lays down the target's script and calls startUpload(), which
// returns while the upload is still going on. From there the target's replies drive it, and
// unionbusy falls when it has ended, well or badly. The timers are ticked by hand, so giving up
// after silence needs no real waiting.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// "MRV " and twelve digits make sixteen characters, the length the number is cut to when no
// lower-case m ends it earlier.
const QString kNumber = QStringLiteral("MRV 000000000042");

// There is no upload target section, because startUpload() is given the host's name directly. The
// extra lines go behind language=GBK in the host's section, so a test that passes its own language
// leaves two such lines, its own last.
QString unionConfig(quint16 port, const QString& more = QString())
{
    return hostConfig(QStringLiteral("union"), port, QStringLiteral("language=GBK\n") + more)
           + QStringLiteral("[QuillcatClient\\defaulthost1]\nhostname=union\n"
                            "[QuillcatClient\\defaulthost1\\cndatabase]\ndatabasename=cnbooks\n");
}

std::initializer_list<editortest::FieldSpec> book()
{
    // Must stay static. An initializer_list does not own its elements and copying it does not copy
    // them; for a static one the array behind it lives on, while a plain local one would leave the
    // caller with dead storage.
    static const std::initializer_list<editortest::FieldSpec> fields = {{"000", "", "nam0 22"},
                                                                        {"100", "  ",
                                                                         "|a20260309d2026    em y0chiy50      ea"},
                                                                        {"200", "1 ", "|a书名|f作者"}};
    return fields;
}

using submittest::accepted;
using submittest::unionInit;

class SessionTargetTest : public ::testing::Test
{
protected:
    FakeTarget target;

    // Returns the result so that the caller can stop with ASSERT_TRUE; an ASSERT in here could not
    // leave the test, only this helper. The target's own complaints are reported as well, which
    // says more than a script that did not finish.
    bool scriptDone()
    {
        const bool done = target.waitForScript(kPatience);
        EXPECT_TRUE(target.failures().isEmpty()) << target.failures().join(u'\n').toStdString();
        return done;
    }
};

TEST_F(SessionTargetTest, ControlNumberIsWrittenAndTheUpdateCarriesTheRecord)
{
    SessionWorld w(unionConfig(target.port()), book());
    QStringList stamps;
    // Collects the levels that the session asks to stamp. The hook is set before start(), and the
    // list lives as long as the test's world needs it.
    w.hooks.stampcatalogingsource = [&](colfield&, bool, const QString& level) { stamps << level; };
    w.start();
    w.prepare(QStringLiteral("GBK"));
    // Kept from before the upload, to compare with what the target received after the control
    // number has changed the record.
    const QByteArray sent = w.state.upload.uploadbytes;
    target.expectPdu(TargetPdus::InitRequestTag)
        .reply(unionInit())
        .expectPdu(TargetPdus::ExtendedServicesRequestTag)
        .reply(accepted(QStringLiteral("1") + kNumber + QStringLiteral("上载成功")));
    ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QString()}));
    // Set before startUpload() returns, so the wait below cannot pass before the upload has begun.
    EXPECT_TRUE(w.state.upload.unionbusy);
    ASSERT_TRUE(scriptDone());
    // The target may have sent its last reply before the session has handled it, so the end of the
    // script alone is not enough.
    ASSERT_TRUE(w.waitFor([&] { return !w.state.upload.unionbusy; }));

    // From "1", the number and "上载成功" the session drops the flag, cuts sixteen characters and
    // shows the rest first, then the number.
    EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("上载成功 记录控制号") + kNumber});
    EXPECT_EQ(w.value("001"), kNumber);
    EXPECT_TRUE(w.value("099").startsWith(QStringLiteral("|a") + kNumber));
    // 001 and 099 are new in this record. The submitted copy must gain the same fields as the
    // record under edit.
    EXPECT_EQ(w.state.submitcopy->count(), w.state.editrecord->count());
    EXPECT_TRUE(w.state.upload.databasegranted);
    // A granted group's copy took the editor's source fields: nothing to stamp.
    EXPECT_TRUE(stamps.isEmpty());
    // The session stays open after the upload, which lets the next submit do without an Init.
    EXPECT_EQ(w.session->tag(1), Tag::Initialised);
    EXPECT_TRUE(w.session->submitControlsEnabled());
    EXPECT_EQ(w.window.mode(), submit::texts::kIdle);
    EXPECT_EQ(w.statistics("up_success"), 1);
    EXPECT_TRUE(w.session->control(1).IsMervoSer());
    // The update: the record's bytes exactly, the two-digit code, the database, the package.
    const QByteArray update = target.receivedPdus().at(1);
    // PDU 0 was the Init. "01" is the code the rules give for document type 0 and database 0.
    EXPECT_TRUE(update.contains(sent));
    EXPECT_TRUE(update.contains("01"));
    EXPECT_TRUE(update.contains("cnbooks"));
    EXPECT_TRUE(update.contains(TargetPdus::oid("1.2.840.10003.9.5")));
    // The icon rests once no session waits.
    EXPECT_FALSE(w.ticks.running(submit::SubmitSession::kIconTimer));
    EXPECT_EQ(w.window.pictures.last(), submit::texts::kDunnet);
}

TEST_F(SessionTargetTest, AnUpdateIsMarkedAndTheNextSubmitReusesTheSession)
{
    SessionWorld w(unionConfig(target.port()), {{"000", "", "nam0 22"},
                                                {"001", "", "MRV 000000000042"},
                                                {"099", "  ", "|aMRV 000000000042|bn"},
                                                {"200", "1 ", "|a书名"}});
    QStringList stamps;
    w.hooks.stampcatalogingsource = [&](colfield&, bool, const QString& level) { stamps << level; };
    w.start();
    w.prepare(QStringLiteral("GBK"), 2);
    // One Init and two updates: the second submit must not send another Init. The code "3" lacks
    // the digit 1 that database 0 needs, so the group is not granted.
    target.expectPdu(TargetPdus::InitRequestTag)
        .reply(unionInit("3"))
        .expectPdu(TargetPdus::ExtendedServicesRequestTag)
        .reply(accepted(QStringLiteral("1") + kNumber + QStringLiteral("记录更新成功")))
        .expectPdu(TargetPdus::ExtendedServicesRequestTag)
        .reply(accepted(QStringLiteral("1") + kNumber + QStringLiteral("记录更新成功")));
    ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QString()}));
    // Waits for two PDUs and not for the script, which cannot finish until the second submit has
    // sent the third.
    ASSERT_TRUE(w.waitFor([&] { return target.receivedPdus().size() == 2 && !w.state.upload.unionbusy; }));
    // The server's text speaks of an update, and the n in $b has become u.
    EXPECT_EQ(w.value("099"), QStringLiteral("|a") + kNumber + QStringLiteral("|bu"));
    EXPECT_FALSE(w.state.upload.databasegranted); // "3" grants only the Japanese group
    // Not granted: the accepted union record is stamped at full level.
    EXPECT_EQ(stamps, QStringList{QStringLiteral("X")});

    // Tag "2": the next submit goes straight to the hand-over on the open session.
    ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QString()}));
    ASSERT_TRUE(scriptDone());
    ASSERT_TRUE(w.waitFor([&] { return !w.state.upload.unionbusy; }));
    // A single connection proves that the second submit used the open session.
    EXPECT_EQ(target.connectionCount(), 1);
    EXPECT_EQ(w.statistics("up_success"), 2);
}

TEST_F(SessionTargetTest, RefusedAnswersAndInits)
{
    struct Case
    {
        const char* name;
        TargetPdus::EsResponse es;
        const char* shown;
    };
    // The status alone fails this one; the text comes from the update part of the answer and is
    // shown as it is.
    TargetPdus::EsResponse failed;
    failed.updateStatus = 3;
    failed.updateError = "record rejected";
    // Neither part brings a text, so the session falls back on its own.
    TargetPdus::EsResponse silentFailure;
    silentFailure.esStatus = 3;
    silentFailure.taskPackage = false;
    // The statuses are left at their defaults. The leading 0 is what refuses the upload, and it is
    // taken off before the text is shown.
    TargetPdus::EsResponse refusedFlag;
    refusedFlag.esError = gbk(QStringLiteral("0记录不合格"));
    // Accepted, but the server's words hold no control number.
    TargetPdus::EsResponse withoutNumber;
    // The 1 makes this a successful upload in the statistics, but no number can be cut from "拒绝",
    // so 001 stays empty and just the words are shown.
    withoutNumber.esError = gbk(QStringLiteral("1拒绝"));
    const Case cases[] = {
        {"update failed", failed, "record rejected"},
        {"no texts", silentFailure, "上载失败"},
        {"flag 0", refusedFlag, "记录不合格"},
        {"flag 1 without a number", withoutNumber, "拒绝"},
    };
    // Each row has its own target and world, so the messages and the counts of successes and
    // failures start afresh.
    for (const Case& c : cases) {
        FakeTarget t;
        SessionWorld w(unionConfig(t.port()), book());
        w.start();
        w.prepare(QStringLiteral("GBK"));
        t.expectPdu(TargetPdus::InitRequestTag)
            .reply(unionInit())
            .expectPdu(TargetPdus::ExtendedServicesRequestTag)
            .reply(TargetPdus::esResponse(c.es));
        ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QString()})) << c.name;
        // Two PDUs mean the update has gone out; unionbusy falls when its answer has been dealt
        // with.
        ASSERT_TRUE(w.waitFor([&] { return t.receivedPdus().size() == 2 && !w.state.upload.unionbusy; }))
            << c.name;
        EXPECT_EQ(w.messages.texts(), QStringList{QString::fromUtf8(c.shown)}) << c.name;
        // Holds for the rows without an esError too: an empty text does not start with 1, so they
        // count as failed.
        const bool accepted = c.es.esError.startsWith('1');
        EXPECT_EQ(w.statistics("up_failed"), accepted ? 0 : 1) << c.name;
        EXPECT_EQ(w.statistics("up_success"), accepted ? 1 : 0) << c.name;
        EXPECT_TRUE(w.value("001").isEmpty()) << c.name;
    }

    // A refused Init is a failed upload, said as a refused update is.
    struct InitCase
    {
        const char* name;
        std::optional<int> condition;
        const char* shown;
    };
    // Without a diagnostic from the server the session reports 507 with a text of its own; with
    // one, the server's condition and words are shown.
    const InitCase inits[] = {
        {"without a diagnostic", std::nullopt,
         "上载失败\r127.0.0.1返回错误消息：\r错误代码507：未知的错误；附加信息："
         "Init failure:Invalid Anonymous User/不支持匿名用户"},
        {"account expired", 1014,
         "上载失败\r127.0.0.1返回错误消息：\r错误代码1014：初始化/访问控制：认证系统出错；附加信息：account expired"},
    };
    for (const InitCase& c : inits) {
        FakeTarget t;
        SessionWorld w(unionConfig(t.port()), book());
        w.start();
        w.prepare(QStringLiteral("GBK"));
        TargetPdus::InitResponse refused;
        refused.result = false;
        // The condition and its words travel as a diagnostic inside the Init answer's additional
        // information. The first row leaves that out and refuses with the bare result.
        if (c.condition)
            refused.otherInfo = {TargetPdus::externalItem(
                "1.2.840.10003.4.4",
                {TargetPdus::constructed(1, BerContext,
                                         {TargetPdus::defaultDiagFormat({*c.condition, "account expired"})})})};
        t.expectPdu(TargetPdus::InitRequestTag).reply(TargetPdus::initResponse(refused));
        ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QString()})) << c.name;
        ASSERT_TRUE(w.waitFor([&] { return !w.state.upload.unionbusy; })) << c.name;
        EXPECT_EQ(w.messages.texts(), QStringList{QString::fromUtf8(c.shown)}) << c.name;
        EXPECT_EQ(w.statistics("up_failed"), 1) << c.name;
        EXPECT_TRUE(w.session->submitControlsEnabled()) << c.name;
        // The watchdog must stop here. It ends a silent upload with a message of its own, and this
        // upload has already ended.
        EXPECT_FALSE(w.ticks.running(submit::SubmitSession::kUnionTimer)) << c.name;
    }
}

// The close comes after the answer, so the upload itself is complete; the rows differ in how the
// next submit has to begin.
TEST_F(SessionTargetTest, ClosesByTheTarget)
{
    struct Case
    {
        const char* name;
        bool lackOfActivity;
        Tag tag;
    };
    const Case cases[] = {
        // Lack of activity (7): the session stays initialised for the next submit.
        {"reason 7", true, Tag::Initialised},
        // The target drops the connection (reason 2): the next submit connects again.
        {"dropped", false, Tag::NotConnected},
    };
    for (const Case& c : cases) {
        FakeTarget t;
        SessionWorld w(unionConfig(t.port()), book());
        w.start();
        w.prepare(QStringLiteral("GBK"));
        t.expectPdu(TargetPdus::InitRequestTag)
            .reply(unionInit())
            .expectPdu(TargetPdus::ExtendedServicesRequestTag)
            .reply(accepted(QStringLiteral("1") + kNumber + QStringLiteral("上载成功")));
        // After its Close the target expects a Close from the client in return. In the other row
        // the connection just ends and there is nothing to wait for.
        if (c.lackOfActivity)
            t.reply(TargetPdus::close(7)).expectPdu(TargetPdus::CloseTag);
        else
            t.closeConnection();
        ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QString()})) << c.name;
        ASSERT_TRUE(t.waitForScript(kPatience)) << c.name;
        // The tag is Initialised right after a good upload as well, so the row for reason 7 also
        // needs the closed connection to show that the Close was handled.
        ASSERT_TRUE(w.waitFor([&] { return w.session->tag(1) == c.tag && !t.hasOpenConnection(); }))
            << c.name << ' ' << int(w.session->tag(1));
        EXPECT_FALSE(w.state.upload.unionbusy) << c.name;
        EXPECT_TRUE(w.session->submitControlsEnabled()) << c.name;
        EXPECT_EQ(w.window.mode(), submit::texts::kIdle) << c.name;
    }
}

// The same closes as a moment earlier in a session's life mean something else: while the update is
// unanswered, even lack of activity is a failure, and the record must stay as it was.
TEST_F(SessionTargetTest, ACloseBeforeTheAnswerIsAFailedUpload)
{
    struct Case
    {
        const char* name;
        // -1 drops the connection without a Close; other values are sent as the reason in one.
        int closeReason;
    };
    const Case cases[] = {
        {"dropped", -1},
        {"Close (shutdown)", 1},
        {"Close (lack of activity)", 7},
    };
    for (const Case& c : cases) {
        FakeTarget t;
        SessionWorld w(unionConfig(t.port()), book());
        w.start();
        w.prepare(QStringLiteral("GBK"));
        const QString before001 = w.value("001");
        const int fields = w.state.editrecord->count();
        t.expectPdu(TargetPdus::InitRequestTag)
            .reply(unionInit())
            .expectPdu(TargetPdus::ExtendedServicesRequestTag);
        if (c.closeReason < 0)
            t.closeConnection();
        else
            t.reply(TargetPdus::close(c.closeReason));
        ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QString()})) << c.name;
        ASSERT_TRUE(t.waitForScript(kPatience)) << c.name;
        // Waits for the message too, because the text and the end of the upload are both checked
        // below.
        ASSERT_TRUE(w.waitFor([&] { return !w.messages.texts().isEmpty() && !w.state.upload.unionbusy; }))
            << c.name;
        EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("上载失败：服务器已关闭连接")}) << c.name;
        EXPECT_EQ(w.statistics("up_failed"), 1) << c.name;
        EXPECT_EQ(w.statistics("up_success"), 0) << c.name;
        EXPECT_EQ(w.value("001"), before001) << c.name;
        EXPECT_EQ(w.state.editrecord->count(), fields) << c.name;
        EXPECT_TRUE(w.session->submitControlsEnabled()) << c.name;
        EXPECT_EQ(w.window.mode(), submit::texts::kIdle) << c.name;
    }
}

TEST_F(SessionTargetTest, AHalfReadControlNumberIsReportedOnlyAsInvalid)
{
    SessionWorld w(unionConfig(target.port()), book());
    w.start();
    w.prepare(QStringLiteral("GBK"));
    // After the flag the first sixteen characters are "MRV 20|000000012". The bar opens a subfield
    // in a field's content, so such a number would split 099 if it were written.
    target.expectPdu(TargetPdus::InitRequestTag)
        .reply(unionInit())
        .expectPdu(TargetPdus::ExtendedServicesRequestTag)
        .reply(accepted(QStringLiteral("1MRV 20|0000000123 x")));
    ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QString()}));
    ASSERT_TRUE(scriptDone());
    ASSERT_TRUE(w.waitFor([&] { return !w.state.upload.unionbusy && !w.messages.texts().isEmpty(); }));
    // The whole list is compared: the success text with a number must not appear beside the
    // complaint.
    EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("服务器返回的控制号无效")});
    EXPECT_TRUE(w.value("001").isEmpty());
}

// Ten ticks of the union timer leave the upload waiting and the eleventh gives it up. The session
// must then be ready for another submit.
TEST_F(SessionTargetTest, SilenceEndsAtTheEleventhTick)
{
    SessionWorld w(unionConfig(target.port()), book());
    w.start();
    w.prepare(QStringLiteral("GBK"));
    target.expectPdu(TargetPdus::InitRequestTag).staySilent();
    ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QString()}));
    // The Init has to be out before ticking begins, so that the ticks measure the silence after it
    // and not the connecting.
    ASSERT_TRUE(w.waitFor([&] { return target.receivedPdus().size() == 1; }));
    EXPECT_TRUE(w.ticks.running(submit::SubmitSession::kIconTimer));
    // Two ticks of the icon timer change the picture and change it back.
    w.ticks.tick(submit::SubmitSession::kIconTimer);
    w.ticks.tick(submit::SubmitSession::kIconTimer);
    EXPECT_EQ(w.window.pictures.mid(w.window.pictures.size() - 2),
              (QStringList{submit::texts::kDnet, submit::texts::kDunnet}));
    for (int n = 0; n < 10; ++n)
        w.ticks.tick(submit::SubmitSession::kUnionTimer);
    EXPECT_TRUE(w.state.upload.unionbusy);
    EXPECT_TRUE(w.messages.texts().isEmpty());
    w.ticks.tick(submit::SubmitSession::kUnionTimer);
    EXPECT_FALSE(w.state.upload.unionbusy);
    EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("连接失败")});
    // Giving up also drops the session, so the next submit has to connect again.
    EXPECT_EQ(w.session->tag(1), Tag::NotConnected);
    EXPECT_TRUE(w.session->submitControlsEnabled());
    EXPECT_FALSE(w.ticks.running(submit::SubmitSession::kIconTimer));
}

// The server holds the record: reconnect, search by the bracketed number, the
// brief record for the dialog; the dialog's answer decides what follows.
class DuplicateTest : public SessionTargetTest
{
protected:
    // The number ends in 7 and not in 42 as kNumber does, which lets the tests tell the server's
    // record from a newly given number.
    static QByteArray serverRecord()
    {
        const ColfieldPtr r = editortest::makeRecord(QStringLiteral("cnmarc"), {{"000", "", "nam0 22"},
                                                                                {"001", "", "MRV 000000000007"},
                                                                                {"200", "1 ", "|a书名"}});
        return writeIso2709(QStringLiteral("GBK"), QStringLiteral("cnmarc"), *r);
    }
    // Plays the common part of the duplicate tests: PDU 0 Init, 1 refused update, 2 Init on the
    // second connection, 3 search, 4 brief record. What follows the dialog is added by the test.
    // With utf8 both Init answers also settle on UTF-8.
    void scriptDuplicate(bool utf8)
    {
        TargetPdus::EsResponse refused;
        // The flag 0 refuses, the phrase marks the refusal as a duplicate, and the number for the
        // search is taken from between the full-width brackets.
        refused.esError = gbk(QStringLiteral("0请下载和维护库中的相同记录［MRV 000000000007］"));
        TargetPdus::InitResponse init;
        init.implementationName = "mervo union server";
        if (utf8)
            init.otherInfo = {TargetPdus::charsetItem("1.0.10646.1.0.8")};
        TargetPdus::SearchResponse found;
        found.resultCount = 1;
        TargetPdus::PresentResponse brief;
        brief.records = {{"cnbooks", TargetPdus::kCnmarcOid, {}, serverRecord(), {}}};
        target.expectPdu(TargetPdus::InitRequestTag)
            .reply(TargetPdus::initResponse(init))
            .expectPdu(TargetPdus::ExtendedServicesRequestTag)
            .reply(TargetPdus::esResponse(refused))
            .expectConnection()
            .expectPdu(TargetPdus::InitRequestTag)
            .reply(TargetPdus::initResponse(init))
            .expectPdu(TargetPdus::SearchRequestTag)
            .reply(TargetPdus::searchResponse(found))
            .expectPdu(TargetPdus::PresentRequestTag)
            .reply(TargetPdus::presentResponse(brief));
    }
};

TEST_F(DuplicateTest, MaintainTheServersRecordInANewWindow)
{
    SessionWorld w(unionConfig(target.port()), book());
    QString question;
    // Item() counts from one: 000 is item 1 and 001 item 2. The answer 1 asks for the server's
    // record.
    w.hooks.askDuplicate = [&](const colfield& record, const QString& text) {
        question = text;
        EXPECT_EQ(record.Item(2)->content(), QStringLiteral("MRV 000000000007"));
        return submit::DuplicateAnswer{1, QString()};
    };
    w.start();
    w.prepare(QStringLiteral("GBK"));
    scriptDuplicate(false);
    // A second Present is expected after the dialog: the brief record served the question, and the
    // new window gets a full one.
    TargetPdus::PresentResponse full;
    full.records = {{"cnbooks", TargetPdus::kCnmarcOid, {}, serverRecord(), {}}};
    target.expectPdu(TargetPdus::PresentRequestTag).reply(TargetPdus::presentResponse(full));
    ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QString()}));
    ASSERT_TRUE(scriptDone());
    ASSERT_TRUE(w.waitFor([&] { return !w.opener.catalogs.isEmpty(); }));
    EXPECT_TRUE(w.messages.texts().isEmpty());
    EXPECT_TRUE(question.contains(QStringLiteral("MRV 000000000007")));
    EXPECT_EQ(w.state.upload.uploadstate, editor::UploadFollowUp::DuplicateDownload);
    const shell::CatalogHandover& h = w.opener.catalogs.first();
    EXPECT_TRUE(h.recordHandedOver);
    EXPECT_TRUE(h.handoverEditMode);
    EXPECT_EQ(h.handoverDatabase, QStringLiteral("cnbooks"));
    EXPECT_EQ(w.statistics("down"), 1);
    // The search: the number quoted in the session's GBK.
    const QByteArray search = target.receivedPdus().at(3);
    EXPECT_TRUE(search.contains("MRV 000000000007")) << search.toHex().toStdString();
    // The new window may be handed over before the session has finished, so the end is waited for
    // separately.
    EXPECT_TRUE(w.waitFor([&] { return !w.state.upload.unionbusy; }));
}

// The answer 0 sends the user's own record once more, with a 997 that carries the address given in
// the dialog.
TEST_F(DuplicateTest, NotTheSameRecordGoesAgainWith997)
{
    SessionWorld w(unionConfig(target.port()), book());
    w.hooks.askDuplicate = [](const colfield&, const QString&) {
        return submit::DuplicateAnswer{0, QStringLiteral("who@example.org")};
    };
    w.start();
    w.prepare(QStringLiteral("GBK"));
    scriptDuplicate(false);
    // No new connection is expected here: the second update goes over the one opened for the
    // search.
    target.expectPdu(TargetPdus::ExtendedServicesRequestTag)
        .reply(accepted(QStringLiteral("1") + kNumber + QStringLiteral("上载成功")));
    ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QString()}));
    ASSERT_TRUE(scriptDone());
    ASSERT_TRUE(w.waitFor([&] { return !w.state.upload.unionbusy; }));
    EXPECT_EQ(w.state.upload.uploadstate, editor::UploadFollowUp::SentAgain);
    const QByteArray again = target.receivedPdus().last();
    // The field as it stands in the record: two blank indicators, $a with u, $b with the address
    // and the field terminator \x1e. The literals are split because a and b are hexadecimal digits
    // and would be drawn into \x1f.
    EXPECT_TRUE(again.contains("  \x1f"
                               "au\x1f"
                               "bwho@example.org\x1e"))
        << again.toStdString();
    // The tag stands in the record's directory, apart from the field's content, so it is looked
    // for on its own.
    EXPECT_TRUE(again.contains("997"));
    EXPECT_EQ(w.value("001"), kNumber);
}

TEST_F(DuplicateTest, UnicodeSessionSearchesInUtf8AndGivesUpAtTheFifthTick)
{
    SessionWorld w(unionConfig(target.port(), QStringLiteral("language=unicode(UTF-8)\n")), book());
    w.start();
    w.prepare(QStringLiteral("utf-8"));
    TargetPdus::EsResponse refused;
    refused.esError = gbk(QStringLiteral("0请下载和维护库中的相同记录［MRV 000000000007］"));
    TargetPdus::InitResponse init;
    init.otherInfo = {TargetPdus::charsetItem("1.0.10646.1.0.8")};
    // The script falls silent after the search, so the give-up happens while the server's copy is
    // being fetched.
    target.expectPdu(TargetPdus::InitRequestTag)
        .reply(TargetPdus::initResponse(init))
        .expectPdu(TargetPdus::ExtendedServicesRequestTag)
        .reply(TargetPdus::esResponse(refused))
        .expectConnection()
        .expectPdu(TargetPdus::InitRequestTag)
        .reply(TargetPdus::initResponse(init))
        .expectPdu(TargetPdus::SearchRequestTag)
        .staySilent();
    ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QString()}));
    ASSERT_TRUE(w.waitFor([&] { return target.receivedPdus().size() == 4; }));
    // The Init proposed UTF-8; the term went as its UTF-8 bytes.
    EXPECT_TRUE(target.receivedPdus().at(0).contains(TargetPdus::oid("1.0.10646.1.0.8").mid(2)));
    EXPECT_TRUE(target.receivedPdus().at(3).contains("MRV 000000000007"));
    EXPECT_EQ(w.state.upload.uploadstate, editor::UploadFollowUp::DuplicateFetch);
    // The fetch has a shorter patience than the upload: four ticks leave it waiting and the fifth
    // ends it, against eleven for an unanswered Init.
    for (int n = 0; n < 4; ++n)
        w.ticks.tick(submit::SubmitSession::kUnionTimer);
    EXPECT_TRUE(w.state.upload.unionbusy);
    w.ticks.tick(submit::SubmitSession::kUnionTimer);
    EXPECT_FALSE(w.state.upload.unionbusy);
    EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("连接失败")});
}

} // namespace

namespace {

// What the Init of an upload asks for, by the host's version and language.
TEST(SessionInitTest, ResumableSessionAndCharacterSetByHost)
{
    struct Case
    {
        const char* name;
        const char* version;
        const char* language;
        const char* charset;
        bool resumable;
        bool utf8;
    };
    // Version 2 is the one that goes without the resumable session; an empty version is treated as
    // 3. UTF-8 is proposed when both the host's language and the record's encoding are UTF-8, so a
    // GBK record keeps the proposal out.
    const Case cases[] = {
        {"version 2", "2", "GBK", "GBK", false, false},
        {"version 3", "3", "GBK", "GBK", true, false},
        {"no version", "", "GBK", "GBK", true, false},
        {"UTF-8 host", "3", "unicode(UTF-8)", "utf-8", true, true},
        {"GBK record to a UTF-8 host", "3", "unicode(UTF-8)", "GBK", true, false},
    };
    for (const Case& c : cases) {
        FakeTarget t;
        QString config = unionConfig(t.port(),
                                     QStringLiteral("language=%1\n").arg(QString::fromLatin1(c.language)));
        // Replaces the version line that the host's section comes with. For the row without a
        // version this leaves "version=" with an empty value.
        config.replace(QStringLiteral("version=3\n"),
                       QStringLiteral("version=%1\n").arg(QString::fromLatin1(c.version)));
        SessionWorld w(config, book());
        w.start();
        w.prepare(QString::fromLatin1(c.charset));
        // Nothing after the Init matters here, so the target does not answer it.
        t.expectPdu(TargetPdus::InitRequestTag).staySilent();
        ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QString()})) << c.name;
        ASSERT_TRUE(t.waitForScript(kPatience)) << c.name;
        const QByteArray init = t.receivedPdus().first();
        EXPECT_EQ(init.contains("MERVOSESSION1"), c.resumable) << c.name;
        // mid(2) takes off the tag and length bytes in front of the encoded identifier, so it is
        // found whatever tag it has inside the Init.
        EXPECT_EQ(init.contains(TargetPdus::oid("1.0.10646.1.0.8").mid(2)), c.utf8) << c.name;
    }
}

} // namespace
