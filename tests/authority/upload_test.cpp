// The authority upload: preparation (question, options, placeholder 001, the
// image, the host tests, one upload at a time), the session events and the
// watchdog on a control that is never answered, and a real upload to Zebra
// found again by its 001.
#include <gtest/gtest.h>

#include "AuthorityTestSupport.h"

#include "authority/AuthorityUpload.h"
#include "record/Iso2709Writer.h"
#include "shell/LocalStore.h"
#include "shell/ServerNotices.h"
#include "shell/ShellState.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "shell/WindowFactory.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "tests/z39_50_control/fake_target/TargetPdus.h"
#include "tests/z39_50_control/peers/PeerSkip.h"
#include "tests/z39_50_control/peers/ZebraServer.h"
#include "z39_50_control/Tarnic.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

using namespace authority;
using authoritytest::makeRecord;
using platform::Answer;

namespace {

const auto kGuiApp = ::testing::AddGlobalTestEnvironment(new authoritytest::GuiApplicationEnvironment);

// An authority window with a configured host, a record with a single 100, and an upload that talks
// to its own control and a hand-driven watchdog. Tests either call the upload's event methods
// directly or connect the control's signals with wire.
struct Uploading : authoritytest::Window
{
    // The callback keeps the last text of each status panel, so tests can read a panel by number
    // after any step.
    Uploading() : upload(ctx, control, watchdog, [this](int panel, const QString& text) { status[panel] = text; })
    {
        // This names the host. The upload then looks for its address and port in the section
        // Hosts\auth, which host() writes.
        store.writeSetting(platform::kClientKey, QStringLiteral("normhost"), QStringLiteral("hostname"),
                           QStringLiteral("auth"));
        host(QStringLiteral("URL"), QStringLiteral("127.0.0.1"));
        // Enough to pass the port check. Tests that need a server to answer overwrite it with that
        // server's port before submitting.
        host(QStringLiteral("port"), QStringLiteral("1"));
        opening.takehandover(*makeRecord(QStringLiteral("usmarc"), {{"100", "1 ", "|aTolkien, J. R. R."}}),
                             QStringLiteral("usmarc"));
    }
    void host(const QString& name, const QString& value)
    {
        store.writeSetting(platform::kClientKey, QStringLiteral("Hosts\\auth"), name, value);
    }
    bool submit(int language = 0, int editStatus = 0)
    {
        // The lambda plays the options dialog. The leading false makes it a confirmed dialog; a
        // default UploadOptions counts as cancelled. The values are captured by copy, so the
        // function does not depend on the arguments of submit staying alive.
        return upload.submit([=] { return UploadOptions{false, editStatus, language}; });
    }
    QString message(int i = -1) const
    {
        // Without an argument this is the latest message. QStringList::value answers an empty
        // string for an index out of range, so asking before anything was shown is harmless.
        return i < 0 ? sink.texts().value(sink.texts().size() - 1) : sink.texts().value(i);
    }

    // Control, watchdog and status come before upload because it is handed them at construction,
    // and they must outlive it.
    Tarnic control;
    // Time passes only when a test calls tick, so a timeout can be tested without waiting.
    shell::ManualTickSource watchdog;
    QHash<int, QString> status;
    AuthorityUpload upload;
};

} // namespace

// A record goes out with a 001 in any case. A missing or an empty one is replaced by "||||", while
// an existing number is sent unchanged.
TEST(Upload, PlaceholderControlNumberAndImage)
{
    struct Case
    {
        const char* control;
        bool present;
        const char* sent;
    } cases[] = {{"", false, "||||"}, {"", true, "||||"}, {"n79021164", true, "n79021164"}};
    for (const Case& c : cases) {
        Uploading u;
        // The 001 is handed in when the 100 is already there, yet it must be Item(1) below, so it
        // may not simply stay at the end.
        if (c.present)
            u.state.editrecord->append(QStringLiteral("001"), QString(), QString::fromUtf8(c.control),
                                       QStringLiteral("usmarc"), QStringLiteral("nothing"));
        ASSERT_TRUE(u.submit(1, 1));
        EXPECT_EQ(u.state.editrecord->Item(1)->id(), QStringLiteral("001"));
        EXPECT_EQ(u.state.editrecord->Item(1)->content().toStdString(), c.sent);
        // With edit status 1 the expected upload action is 2.
        EXPECT_EQ(u.state.uploadaction, 2);
        // Written from the record after submit, so the 001 that submit may have put in is part of
        // the measured length.
        const QByteArray written = writeIso2709(QStringLiteral("unicode"), QStringLiteral("gfusmarc"),
                                                *u.state.editrecord);
        // Two bytes more than the writer's output; the image itself begins with the two-byte mark
        // FE FF.
        EXPECT_EQ(u.state.uploadlength, written.size() + 2);
        EXPECT_TRUE(u.state.uploadimage.startsWith("\xFE\xFF"));
        // The terminator's code unit, high byte first.
        EXPECT_EQ(u.state.uploadimage.right(2), QByteArray("\x00\x1D", 2));
        EXPECT_EQ(u.status.value(1), QStringLiteral("正在上载"));
        // The event loop has not run since submit, so no answer can have ended the upload yet, and
        // the watchdog must be counting already.
        EXPECT_TRUE(u.upload.running());
        EXPECT_TRUE(u.watchdog.running(0));
        EXPECT_EQ(u.control.Server(), QStringLiteral("127.0.0.1"));
    }
}

TEST(Upload, QuestionOptionsAndHostTests)
{
    // Each case overwrites one setting of an otherwise valid host. Language 1 passes with UCS-2
    // and is refused by a GBK host; language 2 passes with UTF-8 but not with plain "unicode".
    // Language 0 passes with UCS-2, and an empty language setting refuses nothing in the case
    // given.
    struct Case
    {
        const char* setting;
        const char* value;
        int language;
        bool sent;
        const char* message;
    } cases[] = {
        {"URL", "", 0, false, "没找到主机名"},
        {"port", "abc", 0, false, "没找到端口号"},
        {"port", "", 0, false, "没找到端口号"},
        {"language", "GBK", 1, false, "主机不支持当前语言"},
        {"language", "unicode", 2, false, "主机不支持当前语言"},
        {"language", "unicode(UCS-2)", 1, true, "是否提交记录?"},
        {"language", "unicode(UTF-8)", 2, true, "是否提交记录?"},
        {"language", "unicode(UCS-2)", 0, true, "是否提交记录?"},
        {"language", "", 1, true, "是否提交记录?"},
    };
    for (const Case& c : cases) {
        Uploading u;
        u.host(QString::fromUtf8(c.setting), QString::fromUtf8(c.value));
        EXPECT_EQ(u.submit(c.language), c.sent) << c.setting << "=" << c.value;
        // When the upload starts, the question is still the last message, so this also proves that
        // no complaint followed it.
        EXPECT_EQ(u.message().toStdString(), c.message) << c.setting << "=" << c.value;
        EXPECT_EQ(u.upload.running(), c.sent);
    }
    Uploading noHost;
    // Clears the name of the host itself. The address and port are still stored, but without the
    // name they can't be looked up.
    noHost.store.writeSetting(platform::kClientKey, QStringLiteral("normhost"), QStringLiteral("hostname"),
                              QString());
    EXPECT_FALSE(noHost.submit());
    EXPECT_EQ(noHost.message(), QStringLiteral("没找到规范主机名"));

    Uploading no;
    // Queued before submit, which asks its question while it runs.
    no.sink.queueAnswer(Answer::No);
    EXPECT_FALSE(no.submit());
    EXPECT_EQ(no.state.editrecord->count(), 1); // no placeholder either

    Uploading cancelled;
    // Here the question is passed and the options are what stops the upload. The record keeps its
    // one field, so the 001 may not be put in until the options are known.
    EXPECT_FALSE(cancelled.upload.submit([] { return UploadOptions{}; }));
    EXPECT_FALSE(cancelled.upload.running());
    EXPECT_EQ(cancelled.state.editrecord->count(), 1);
    // Without a dialog connected the answer is "cancelled".
    EXPECT_FALSE(cancelled.upload.submit({}));
}

TEST(Upload, OneAtATimeAndTooLargeRecords)
{
    Uploading u;
    ASSERT_TRUE(u.submit());
    // The first upload has had no answer and still runs, so the second is refused with a message
    // and not queued.
    EXPECT_FALSE(u.submit());
    EXPECT_EQ(u.message(), QStringLiteral("正在上载，请等待上一次提交完成"));

    Uploading large;
    // Twelve 670 fields of 9002 characters make 108024, over the record limit of 99999, while each
    // stays under the field limit of 9999. That way the message about the whole record is the one
    // tested.
    large.state.editrecord->append(QStringLiteral("670"), QStringLiteral("  "),
                                   QStringLiteral("|a") + QString(9000, QLatin1Char('x')),
                                   QStringLiteral("usmarc"), QStringLiteral("nothing"));
    for (int i = 0; i < 11; ++i)
        large.state.editrecord->append(QStringLiteral("670"), QStringLiteral("  "),
                                       QStringLiteral("|a") + QString(9000, QLatin1Char('y')),
                                       QStringLiteral("usmarc"), QStringLiteral("nothing"));
    EXPECT_FALSE(large.submit());
    EXPECT_FALSE(large.upload.running());
    EXPECT_EQ(large.message(), QStringLiteral("marc记录出错：记录超过99999字节"));
    EXPECT_TRUE(large.control.Server().isEmpty()); // refused before connecting

    // What stopped the writer is named: a field too long, or a character the encoding lacks.
    struct Case
    {
        const char* name;
        QString note;
        int language;
        const char* shown;
    };
    // "|a" and 10000 letters pass the field limit of 9999 on their own. The Thai letter has no GBK
    // code, so with language 0 the message names both the field and the character.
    const Case cases[] = {
        {"long field", QString(10000, QLatin1Char('z')), 2, "marc记录出错：字段670超过9999字节"},
        {"character", QStringLiteral("泰文ก字"), 0, "marc记录出错：字段670的字符“ก”不能以GBK编码保存"},
    };
    for (const Case& c : cases) {
        Uploading refused;
        refused.state.editrecord->append(QStringLiteral("670"), QStringLiteral("  "),
                                         QStringLiteral("|a") + c.note, QStringLiteral("usmarc"),
                                         QStringLiteral("nothing"));
        // The encoding is chosen by the language argument, which is why each case brings its own.
        EXPECT_FALSE(refused.submit(c.language)) << c.name;
        EXPECT_EQ(refused.message(), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_FALSE(refused.upload.running()) << c.name;
    }
}

// Calls the upload's event methods in the order a session would: connected, Init answer, update
// answer. Each stage may end the upload, and the same final state is expected however it ends.
TEST(Upload, SessionEvents)
{
    struct Case
    {
        // Any value but 0 ends the session at once, and the other columns of that case except the
        // message and the result are not used.
        int connectError;
        bool initResult;
        int initError;
        int esStatus;
        int updateStatus;
        const char* message;
        // The expected state.uploaded, which is true just for a complete success and false for a
        // partial one.
        bool uploaded;
    } cases[] = {
        {61, true, 0, 0, 0, "连接失败", false},
        {0, false, 0, 0, 0, "连接中断\n拒绝", false},
        {0, true, 5, 0, 0, "连接中断\n拒绝", false},
        {0, true, 0, 1, 1, "提交完成", true},
        {0, true, 0, 1, 0, "提交完成", true},
        {0, true, 0, 1, 2, "上载部分成功\n部分\n记录有误", false},
        {0, true, 0, 0, 3, "上载失败\n部分\n记录有误", false},
        {0, true, 0, 0, 1, "上载失败\n部分\n记录有误", false},
    };
    for (const Case& c : cases) {
        Uploading u;
        ASSERT_TRUE(u.submit());
        u.upload.onConnected(c.connectError);
        if (c.connectError == 0) {
            EXPECT_EQ(u.status.value(2), QStringLiteral("127.0.0.1连接成功"));
            // Still running after a successful step, because the server may fall silent at the
            // next one.
            EXPECT_TRUE(u.watchdog.running(0));
            u.upload.onInitResponse(c.initResult, c.initError, QStringLiteral("拒绝"));
        }
        if (c.connectError == 0 && c.initResult && c.initError == 0) {
            EXPECT_EQ(u.status.value(2), QStringLiteral("127.0.0.1初始化成功"));
            EXPECT_TRUE(u.watchdog.running(0));
            // Both error texts are passed in the successful cases too, where the message must not
            // show them.
            u.upload.onESResponse(c.esStatus, QStringLiteral("部分"), c.updateStatus, QStringLiteral("记录有误"),
                                  0, QString());
        }
        EXPECT_EQ(u.message().toStdString(), c.message);
        EXPECT_FALSE(u.watchdog.running(0)) << c.message;
        EXPECT_FALSE(u.upload.running());
        // Panel 1 has to leave the uploading text after a failure just as after a success.
        EXPECT_EQ(u.status.value(1), QStringLiteral("浏览状态"));
        EXPECT_EQ(u.state.uploaded, c.uploaded);
        // A late answer of an ended upload changes nothing.
        const int shown = int(u.sink.shown.size());
        u.upload.onESResponse(1, QString(), 1, QString(), 0, QString());
        EXPECT_EQ(int(u.sink.shown.size()), shown);
    }
}

// Ten ticks without an answer are tolerated and the eleventh ends the upload with the connection
// message, even though the connection itself had succeeded.
TEST(Upload, WatchdogGivesUpAtTheEleventhTick)
{
    Uploading u;
    ASSERT_TRUE(u.submit());
    u.upload.onConnected(0);
    for (int i = 0; i < 10; ++i)
        u.watchdog.tick(0);
    EXPECT_TRUE(u.upload.running());
    // The question is still the last message, so the ten ticks have shown nothing to the user.
    EXPECT_EQ(u.message(), QStringLiteral("是否提交记录?"));
    u.watchdog.tick(0);
    EXPECT_EQ(u.message(), QStringLiteral("连接失败"));
    EXPECT_FALSE(u.upload.running());
    EXPECT_FALSE(u.watchdog.running(0));
    EXPECT_EQ(u.status.value(1), QStringLiteral("浏览状态"));
}

namespace {

// The control's events reach the upload as the window forwards them.
void wire(Uploading& u)
{
    // The lambdas keep a reference to u. The control sending the signals is a member of u, so its
    // connections end with it.
    QObject::connect(&u.control, &Tarnic::OnConnected, [&u](int e) { u.upload.onConnected(e); });
    // The signal carries ten arguments, and the upload needs the last three: the result, the error
    // code and the message.
    QObject::connect(&u.control, &Tarnic::OnInitResponse,
                     [&u](const QString&, const QString&, const QString&, const QString&, const QString&,
                          const QString&, const QString&, bool r, int e,
                          const QString& m) { u.upload.onInitResponse(r, e, m); });
    QObject::connect(&u.control, &Tarnic::OnESResponse,
                     [&u](int es, const QString& ee, int us, const QString& ue, int e, const QString& m) {
                         u.upload.onESResponse(es, ee, us, ue, e, m);
                     });
}

// Waits for a condition without a fixed sleep.
bool waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    // The 60 seconds are a limit for a hanging test. Events are processed here because the network
    // answers arrive through the event loop, and a sleep would hold them back.
    while (!done() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asked once more, so a condition met during the last round still counts even if the time has
    // run out.
    return done();
}

// Waits for a signal without a fixed sleep.
bool waitFor(QSignalSpy& spy, int count = 1)
{
    QElapsedTimer timer;
    timer.start();
    // One wait returns after any new signal or after 200 ms, so the loop goes on until enough have
    // come. Signals recorded before the call count too.
    while (spy.count() < count && timer.elapsed() < 60000)
        spy.wait(200);
    return spy.count() >= count;
}

} // namespace

// Uploads a record with a known 001, then searches for that number over a second connection. The
// success message alone would not prove that the server stored the record.
TEST(Upload, ToZebraAndFoundByItsControlNumber)
{
    ZebraServer server;
    ZebraServer::Options options;
    // The test sets no database name for the upload, so the server must offer the one the upload
    // uses by itself, the same one searched below.
    options.databases = {{QStringLiteral("cnmarc-authority"), {}}};
    QUILLON_START_PEER(server, ZebraServer, options);
    Uploading u;
    // Written once the server has started, and before submit reads the host settings.
    u.host(QStringLiteral("port"), QString::number(server.port()));
    u.host(QStringLiteral("updatepackage"), QStringLiteral("1.2.840.10003.9.5.1.1"));
    u.state.editrecord->append(QStringLiteral("001"), QString(), QStringLiteral("qnauth1"),
                               QStringLiteral("usmarc"), QStringLiteral("nothing"));
    // Created before submit, since a spy misses whatever was sent before it existed.
    QSignalSpy answered(&u.control, &Tarnic::OnESResponse);
    wire(u);
    ASSERT_TRUE(u.submit());
    ASSERT_TRUE(waitFor(answered)) << u.sink.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(u.message(), QStringLiteral("提交完成")) << u.sink.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(u.state.uploaded);

    // A separate control, so the search does not depend on the upload's session. Connect, Init and
    // Search each wait for the answer to the step before.
    Tarnic search;
    search.setServer(QStringLiteral("127.0.0.1"));
    search.setPort(server.port());
    QSignalSpy searchConnected(&search, &Tarnic::OnConnected);
    QSignalSpy searchInit(&search, &Tarnic::OnInitResponse);
    QSignalSpy found(&search, &Tarnic::OnSearchResponse);
    ASSERT_TRUE(search.Connect());
    ASSERT_TRUE(waitFor(searchConnected));
    ASSERT_TRUE(search.Init(QString(), QString(), QString(), false, 1));
    ASSERT_TRUE(waitFor(searchInit));
    ASSERT_TRUE(search.Search(QString(), QStringLiteral("Set1"), QStringLiteral("cnmarc-authority"),
                              QStringLiteral("qnauth1/12")));
    ASSERT_TRUE(waitFor(found));
    // The second argument of the search answer must be 1: one record found.
    EXPECT_EQ(found.first().at(1).toInt(), 1);
}

// Against the scripted target: the update names the authority database, the
// record syntax and the package, and carries the image byte for byte; a
// partial answer and a refused Init are shown with the server's texts.
TEST(Upload, TheScriptedTargetSeesTheImageAndItsAnswersAreShown)
{
    struct Case
    {
        const char* name;
        bool initResult;
        // In a case with an accepted Init, 0 selects the refusal with an error condition in the
        // script below. With a refused Init it is not used.
        int updateStatus;
        const char* message;
        bool uploaded;
    } cases[] = {
        {"accepted", true, 1, "提交完成", true},
        {"partial", true, 2, "上载部分成功\npartly\nbad record", false},
        {"failed", true, 3, "上载失败\npartly\nbad record", false},
        {"refused Init", false, 0, "连接中断", false},
        // A refusal with a condition names the server, the condition and its meaning.
        {"refused with a condition", true, 0,
         "上载失败\r127.0.0.1返回错误消息：\r错误代码224：扩展服务：立即执行失败；附加信息：update_record failed",
         false},
    };
    for (const Case& c : cases) {
        // The script has to be complete before submit, because the target plays it as the requests
        // come in.
        FakeTarget target;
        TargetPdus::InitResponse init;
        init.result = c.initResult;
        target.expectPdu(TargetPdus::InitRequestTag).reply(TargetPdus::initResponse(init));
        // After a refused Init no update request follows. Expecting one anyway would leave
        // waitForScript waiting for its full time.
        if (c.initResult) {
            TargetPdus::EsResponse es;
            es.updateStatus = c.updateStatus;
            if (c.updateStatus == 0) {
                es.esStatus = 3;
                // This answer has no task package to carry an update status, so the upload has to
                // explain the failure from the condition 224 and its added text.
                es.taskPackage = false;
                es.esError = "update_record failed";
                es.esErrorCondition = 224;
            } else if (c.updateStatus != 1) {
                es.esError = "partly";
                es.updateError = "bad record";
            }
            target.expectPdu(TargetPdus::ExtendedServicesRequestTag).reply(TargetPdus::esResponse(es));
        }
        Uploading u;
        u.host(QStringLiteral("port"), QString::number(target.port()));
        wire(u);
        // Language 1 is what gives the image that starts with FE FF, checked further down.
        ASSERT_TRUE(u.submit(1, 1)) << c.name;
        ASSERT_TRUE(target.waitForScript(60000)) << c.name << target.failures().join(u'\n').toStdString();
        // The script is done once the target has answered, but that answer still has to reach the
        // control and pass through the event loop. Without this second wait the checks could run
        // too early.
        ASSERT_TRUE(waitUntil([&] { return !u.upload.running(); })) << c.name;
        // Only the beginning is compared, so further text may follow the expected part.
        EXPECT_TRUE(u.message().startsWith(QString::fromUtf8(c.message)))
            << c.name << ": " << u.message().toStdString();
        EXPECT_EQ(u.state.uploaded, c.uploaded) << c.name;
        EXPECT_FALSE(u.watchdog.running(0)) << c.name;
        if (!c.initResult) {
            EXPECT_EQ(target.receivedPdus().size(), 1) << c.name; // nothing sent after the refusal
            continue;
        }
        // The Init request is at 0, so the update request is at 1.
        const QByteArray update = target.receivedPdus().at(1);
        EXPECT_TRUE(update.contains(u.state.uploadimage)) << c.name;
        EXPECT_TRUE(u.state.uploadimage.startsWith("\xFE\xFF")) << c.name;
        EXPECT_TRUE(update.contains("cnmarc-authority")) << c.name;
        EXPECT_TRUE(update.contains(TargetPdus::oid("1.2.840.10003.5.10"))) << c.name;
        EXPECT_TRUE(update.contains(TargetPdus::oid("1.2.840.10003.9.5"))) << c.name;
    }
}

// Notices in the authority server's Init answer are handled as the
// bibliographic upload's are, through the window's hosted control: the
// connection is recorded for asking again, the notice window opens, and the
// upload goes on to its own answer.
TEST(Upload, ServerNoticesOfTheInitAreHandledAndTheUploadGoesOn)
{
    FakeTarget target;
    TargetPdus::InitResponse init;
    // The notice's name and its link are joined by the character 1F. In a C++ literal a hex escape
    // goes on as long as hex digits follow, so it matters that the next letter is an h.
    init.otherInfo = {
        TargetPdus::externalItem("1.2.840.10003.100", {TargetPdus::contextText(127, "New books\x1fhttp://x/1")})};
    target.expectPdu(TargetPdus::InitRequestTag)
        .reply(TargetPdus::initResponse(init))
        .expectPdu(TargetPdus::ExtendedServicesRequestTag)
        .reply(TargetPdus::esResponse({}));
    // Built from the plain window and not from Uploading, because the control must be the one
    // owned by the host. The host settings and the record are therefore set up again here.
    authoritytest::Window w;
    w.store.writeSetting(platform::kClientKey, QStringLiteral("normhost"), QStringLiteral("hostname"),
                         QStringLiteral("auth"));
    w.store.writeSetting(platform::kClientKey, QStringLiteral("Hosts\\auth"), QStringLiteral("URL"),
                         QStringLiteral("127.0.0.1"));
    w.store.writeSetting(platform::kClientKey, QStringLiteral("Hosts\\auth"), QStringLiteral("port"),
                         QString::number(target.port()));
    w.opening.takehandover(*makeRecord(QStringLiteral("usmarc"), {{"100", "1 ", "|aTolkien, J. R. R."}}),
                           QStringLiteral("usmarc"));
    shell::LoginState login;
    shell::LocalStore closedStore{QStringLiteral("authority-notices")};
    shell::NoticeState notices;
    QObject window;
    int shown = 0;
    shell::WindowFactory windows;
    // Counts the openings in place of showing a window.
    windows.setNoticeWindow([&shown](QWidget*) { ++shown; });
    // The host works on the stores, the login and the notices declared above, so they must live as
    // long as it does.
    shell::TarnicHost host(&window, {w.store, w.sink, login, closedStore, notices, windows});
    shell::ManualTickSource watchdog;
    // Upload and host share one control, so an Init answer reaches both: the host for the notices,
    // the upload for its next step.
    AuthorityUpload upload(w.ctx, host.control(), watchdog, [](int, const QString&) {});
    Tarnic& control = host.control();
    // The same forwarding as in wire, which can't be used here because it takes an Uploading.
    QObject::connect(&control, &Tarnic::OnConnected, [&upload](int e) { upload.onConnected(e); });
    QObject::connect(&control, &Tarnic::OnInitResponse,
                     [&upload](const QString&, const QString&, const QString&, const QString&, const QString&,
                               const QString&, const QString&, bool r, int e,
                               const QString& m) { upload.onInitResponse(r, e, m); });
    QObject::connect(&control, &Tarnic::OnESResponse,
                     [&upload](int es, const QString& ee, int us, const QString& ue, int e, const QString& m) {
                         upload.onESResponse(es, ee, us, ue, e, m);
                     });
    ASSERT_TRUE(upload.submit([] { return UploadOptions{false, 0, 2}; }));
    ASSERT_TRUE(target.waitForScript(60000)) << target.failures().join(u'\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return !upload.running(); }));
    // One notice in the Init answer opens one window, and its name is stored without the link.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(notices.notifyNames, QStringList{QStringLiteral("New books")});
    // What is recorded for asking again is the server's address from the host settings, not the
    // link inside the notice.
    EXPECT_EQ(w.store.readSetting(platform::kClientKey, shell::kNoticeSection, QStringLiteral("NotifyURL")),
              QStringLiteral("127.0.0.1"));
    // The upload's own answer has to be the last message, so handling the notice neither ended the
    // upload nor covered its result.
    EXPECT_EQ(w.sink.texts().last(), QStringLiteral("提交完成"));
    EXPECT_TRUE(w.state.uploaded);
}
