// The sessions against real Zebras on 127.0.0.1 (Extended Services update of
// the final package): a MARC 21 record in negotiated UTF-8 and a CNMARC one in
// GBK stored and found again by 001 byte for byte, a second insert refused,
// a modification replacing the record, a password file with the menu's test
// login, the same upload through a SOCKS5 proxy, and a record chained to a
// local Zebra with the control number the union server returned (sent again
// as an insert when the local Zebra lacks it), the shipped package refused
// with its diagnostic explained and a changed one taken by the open session,
// and a UCS-2 update read and answered.

#include "SessionTestSupport.h"

#include "submit/SessionTexts.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/Microsocks.h"
#include "tests/z39_50_control/peers/ZebraServer.h"

#include <QDir>
#include <QFile>

using namespace sessiontest;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

const QString kUpdatePackage = QStringLiteral("updatepackage=1.2.840.10003.9.5.1.1\n");

QString zebraHost(const QString& name, quint16 port, const QString& language, const QString& more = QString())
{
    return hostConfig(name, port,
                      QStringLiteral("language=") + language + QLatin1Char('\n') + kUpdatePackage + more);
}

QString unionSections(const QString& host)
{
    return QStringLiteral("[QuillcatClient\\defaulthost1]\nhostname=") + host
           + QStringLiteral("\n[QuillcatClient\\defaulthost1\\usdatabase]\ndatabasename=Default\n"
                            "[QuillcatClient\\defaulthost1\\cndatabase]\ndatabasename=Default\n");
}

// The record stored under the number, as Zebra sends it (no negotiation).
QByteArray fetchBy001(quint16 port, const QByteArray& number)
{
    Tarnic ctl;
    QByteArray found;
    bool done = false;
    QObject::connect(&ctl, &Tarnic::OnConnected, [&](int error) {
        if (error != 0 || !ctl.Init(QString(), QString(), QString(), false, 1))
            done = true;
    });
    QObject::connect(&ctl, &Tarnic::OnInitResponse,
                     [&](const QString&, const QString&, const QString&, const QString&, const QString&,
                         const QString&, const QString&, bool, int, const QString&) {
                         ctl.Search(QStringLiteral("s"), QStringLiteral("s"), QStringLiteral("Default"),
                                    QLatin1Char('"') + QString::fromLatin1(number)
                                        + QStringLiteral("\"/12////100/"));
                     });
    QObject::connect(&ctl, &Tarnic::OnSearchResponse,
                     [&](const QString&, int count, int, bool, int, const QString&, const QString&) {
                         if (count != 1 || !ctl.FullPresent(QStringLiteral("s"), QStringLiteral("s"), 1, 1))
                             done = true;
                     });
    QObject::connect(&ctl, &Tarnic::OnPresentResponse, [&](const QString&, int, int, int, const QString&) {
        try {
            found = ctl.RecordBytes();
        } catch (const TarnicError&) {
        }
        done = true;
    });
    ctl.setServer(QStringLiteral("127.0.0.1"));
    ctl.setPort(port);
    ctl.Connect();
    FakeTarget::waitUntil([&] { return done; }, kPatience);
    return found;
}

class SessionZebraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!ZebraServer::available())
            GTEST_SKIP() << "Zebra is not installed";
    }
    static bool uploaded(SessionWorld& w, const submit::SubmitSession::UploadStart& start)
    {
        const qsizetype before = w.messages.texts().size();
        if (!w.session->startUpload(start))
            return false;
        return w.waitFor([&] {
            return !w.state.upload.unionbusy && !w.state.upload.localbusy && w.messages.texts().size() > before;
        });
    }
};

TEST_F(SessionZebraTest, Marc21InUtf8AndCnmarcInGbkAreStoredByteForByte)
{
    struct Case
    {
        const char* name;
        const char* format;
        const char* language;
        const char* charset;
        QByteArray encoding;
        std::initializer_list<editortest::FieldSpec> fields;
        int langgroup;
    };
    const Case cases[] = {
        {"MARC 21 in UTF-8",
         "usmarc",
         "unicode(UTF-8)",
         "utf-8",
         "",
         {{"000", "", "nam a  "}, {"001", "", "zq1"}, {"245", "10", "|a上载测试 café"}},
         1},
        {"CNMARC in GBK",
         "cnmarc",
         "GBK",
         "GBK",
         "GBK",
         {{"000", "", "nam0 22"}, {"001", "", "zq2"}, {"200", "1 ", "|a中文上载"}},
         0},
    };
    for (const Case& c : cases) {
        ZebraServer zebra;
        ZebraServer::Options options;
        options.records = {MarcFixture::makeRecord(' ', {{"001", "seed"},
                                                         {"245", "10\x1f"
                                                                 "aseed"}})};
        options.encoding = c.encoding;
        options.recordEncoding = c.encoding;
        ASSERT_TRUE(zebra.start(options)) << zebra.lastError().toStdString();
        SessionWorld w(zebraHost(QStringLiteral("zebra"), zebra.port(), QString::fromLatin1(c.language))
                           + unionSections(QStringLiteral("zebra")),
                       c.fields, QString::fromLatin1(c.format));
        w.state.kind.langgroup = c.langgroup;
        w.start();
        w.prepare(QString::fromLatin1(c.charset));
        const QByteArray sent = w.state.upload.uploadbytes;
        ASSERT_TRUE(uploaded(w, {QStringLiteral("zebra"), true, QString()})) << c.name;
        EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("提交完成")}) << c.name;
        EXPECT_EQ(w.statistics("up_success"), 1) << c.name;
        EXPECT_EQ(fetchBy001(zebra.port(), c.fields.begin()[1].content), sent) << c.name;

        // A second insert of the same 001 is refused; a modification replaces it.
        ASSERT_TRUE(uploaded(w, {QStringLiteral("zebra"), true, QString()})) << c.name;
        EXPECT_EQ(w.statistics("up_failed"), 1) << c.name;
        EXPECT_NE(w.messages.texts().last(), QStringLiteral("提交完成")) << c.name;
        w.state.editrecord->Item(3)->setContent(QStringLiteral("|a修改后的题名"));
        w.prepare(QString::fromLatin1(c.charset), 2);
        const QByteArray modified = w.state.upload.uploadbytes;
        ASSERT_TRUE(uploaded(w, {QStringLiteral("zebra"), true, QString()})) << c.name;
        EXPECT_EQ(w.messages.texts().last(), QStringLiteral("提交完成")) << c.name;
        EXPECT_EQ(fetchBy001(zebra.port(), c.fields.begin()[1].content), modified) << c.name;
    }
}

TEST_F(SessionZebraTest, PasswordFileTestLoginAndProxy)
{
    ZebraServer zebra;
    ZebraServer::Options options;
    options.userName = QStringLiteral("cat");
    options.password = QStringLiteral("secret");
    ASSERT_TRUE(zebra.start(options)) << zebra.lastError().toStdString();
    SessionWorld w(zebraHost(QStringLiteral("zebra"), zebra.port(), QStringLiteral("unicode(UTF-8)"),
                             QStringLiteral("checkuser=False\nusername=cat\ncheckpasswd=False\nmempasswd=True\n"))
                       + unionSections(QStringLiteral("zebra")),
                   {{"000", "", "nam a  "}, {"001", "", "zq3"}, {"245", "10", "|aproxy"}},
                   QStringLiteral("usmarc"));
    w.state.kind.langgroup = 1;
    w.start();

    // A wrong password: the Init is refused and nothing is remembered.
    w.window.logins = {editor::SubmitLogin{QStringLiteral("cat"), QStringLiteral("wrong")}};
    w.session->mnulogremote();
    ASSERT_TRUE(w.waitFor([&] { return !w.messages.texts().isEmpty(); }));
    EXPECT_TRUE(w.hostValue("zebra", "NewUser").isEmpty());
    EXPECT_FALSE(w.state.upload.remotelogin);
    ASSERT_TRUE(w.waitFor([&] { return w.session->tag(1) == Tag::NotConnected; }));

    // The right one is remembered (the host keeps passwords) and closes at once.
    w.window.logins = {editor::SubmitLogin{QStringLiteral("cat"), QStringLiteral("secret")}};
    w.session->mnulogremote();
    ASSERT_TRUE(w.waitFor([&] { return !w.hostValue("zebra", "NewUser").isEmpty(); }));
    EXPECT_EQ(w.hostValue("zebra", "NewPasswd"), QStringLiteral("secret"));
    EXPECT_FALSE(w.state.upload.remotelogin);
    ASSERT_TRUE(
        w.waitFor([&] { return w.session->tag(1) == Tag::NotConnected && w.session->submitControlsEnabled(); }));

    // The upload logs in with it through the proxy, asking nothing.
    Microsocks proxy;
    if (Microsocks::available()) {
        ASSERT_TRUE(proxy.start(QStringLiteral("p"), QStringLiteral("q"))) << proxy.lastError().toStdString();
        ASSERT_TRUE(editortest::importSettings(
            w.settings, w.dir.path(),
            QStringLiteral("[QuillcatClient\\proxy]\nproxy protocal=Yes\nproxy server=127.0.0.1\nport=%1\n"
                           "user name=p\npassword=q\n")
                .arg(proxy.port())));
    }
    w.prepare(QStringLiteral("utf-8"));
    w.window.prompts.clear();
    ASSERT_TRUE(uploaded(w, {QStringLiteral("zebra"), true, QString()}));
    EXPECT_EQ(w.messages.texts().last(), QStringLiteral("提交完成"));
    EXPECT_TRUE(w.window.prompts.isEmpty());
    EXPECT_EQ(w.session->control(1).UseProxy(), Microsocks::available());
    // The account that worked is now the host's, the temporary one is gone.
    EXPECT_TRUE(w.hostValue("zebra", "NewUser").isEmpty());
    EXPECT_EQ(w.hostValue("zebra", "checkpasswd"), QStringLiteral("True"));
}

// The union server's copy reaches the local Zebra under the union's number,
// as a new record there whether the union took an insert or a replace: a
// replace of a record the local server lacks is sent again as an insert.
TEST_F(SessionZebraTest, ChainedRecordCarriesTheControlNumber)
{
    for (int action : {1, 2}) {
        FakeTarget unionServer;
        ZebraServer local;
        ZebraServer::Options options;
        options.encoding = "GBK";
        options.recordEncoding = "GBK";
        ASSERT_TRUE(local.start(options)) << local.lastError().toStdString();
        const QString config =
            hostConfig(QStringLiteral("union"), unionServer.port(), QStringLiteral("language=GBK\n"))
            + zebraHost(QStringLiteral("local"), local.port(), QStringLiteral("GBK"))
            + unionSections(QStringLiteral("union"))
            + QStringLiteral("[QuillcatClient\\localehost]\nhostname=local\n"
                             "[QuillcatClient\\localehost\\cndatabase]\ndatabasename=Default\n");
        SessionWorld w(config, {{"000", "", "nam0 22"}, {"200", "1 ", "|a联合上载"}});
        w.start();
        w.prepare(QStringLiteral("GBK"), action);
        w.state.upload.uploadtargetflags = targets(
            {submit::TargetUnionServer, submit::TargetLocalServer, submit::TargetReturnToServer});
        w.window.file.clear(); // the returned-record file is not wanted
        TargetPdus::EsResponse es;
        es.esError = gbk(QStringLiteral("1MRV 000000000099上载成功"));
        unionServer.expectPdu(TargetPdus::InitRequestTag)
            .reply(TargetPdus::initResponse())
            .expectPdu(TargetPdus::ExtendedServicesRequestTag)
            .reply(TargetPdus::esResponse(es));
        // Step 13's host is named too: the local server still gets the record only once.
        ASSERT_TRUE(w.session->startUpload({QStringLiteral("union"), true, QStringLiteral("local")})) << action;
        ASSERT_TRUE(w.waitFor([&] {
            return w.messages.texts().contains(QStringLiteral("提交完成")) && !w.session->busy();
        })) << action
            << ' ' << w.messages.texts().join(u'|').toStdString();
        EXPECT_FALSE(w.messages.texts().join(u'|').contains(QStringLiteral("上载失败"))) << action;
        EXPECT_EQ(w.messages.texts().count(QStringLiteral("提交完成")), 1) << action;
        EXPECT_TRUE(w.messages.texts().contains(QStringLiteral("上载本地服务器"))) << action;
        const QByteArray stored = fetchBy001(local.port(), "MRV 000000000099");
        EXPECT_FALSE(stored.isEmpty()) << action;
        EXPECT_TRUE(stored.contains("\x1f"
                                    "aMRV 000000000099"))
            << action;
        EXPECT_EQ(w.statistics("up_success"), 2) << action;
    }
}

// With the shipped package Zebra refuses the update with Bib-1 221: shown with
// its meaning. A package set afterwards reaches the open session at the next upload.
TEST_F(SessionZebraTest, ARefusedPackageIsExplainedAndAChangedOneIsUsedAtOnce)
{
    ZebraServer zebra;
    ASSERT_TRUE(zebra.start()) << zebra.lastError().toStdString();
    SessionWorld w(hostConfig(QStringLiteral("zebra"), zebra.port(), QStringLiteral("language=unicode(UTF-8)\n"))
                       + unionSections(QStringLiteral("zebra")),
                   {{"000", "", "nam a  "}, {"001", "", "zq-package"}, {"245", "10", "|aPackage"}},
                   QStringLiteral("usmarc"));
    w.state.kind.langgroup = 1;
    w.start();
    w.prepare(QStringLiteral("utf-8"));
    ASSERT_TRUE(uploaded(w, {QStringLiteral("zebra"), true, QString()}));
    ASSERT_EQ(w.messages.texts().size(), 1);
    EXPECT_TRUE(w.messages.texts().first().startsWith(
        QStringLiteral("上载失败\r127.0.0.1返回错误消息：\r错误代码221：扩展服务：不支持该扩展服务类型")))
        << w.messages.texts().first().toStdString();
    EXPECT_EQ(w.statistics("up_failed"), 1);
    ASSERT_EQ(w.session->tag(1), Tag::Initialised);

    w.settings.writeSetting(platform::kClientKey, QStringLiteral("Hosts\\zebra"), QStringLiteral("updatepackage"),
                            QString::fromLatin1(Tarnic::kDatabaseUpdatePackage));
    ASSERT_TRUE(uploaded(w, {QStringLiteral("zebra"), true, QString()}));
    EXPECT_EQ(w.messages.texts().last(), QStringLiteral("提交完成"));
    EXPECT_EQ(w.statistics("up_success"), 1);
    EXPECT_FALSE(fetchBy001(zebra.port(), "zq-package").isEmpty());
}

// A UCS-2 session: the request's names go in UCS-2 as the negotiation agreed,
// so Zebra reads the whole update and answers it on the open session. (Zebra
// itself indexes no UTF-16 record: it answers, it does not store.)
TEST_F(SessionZebraTest, AUcs2UpdateIsReadAndAnswered)
{
    ZebraServer zebra;
    ASSERT_TRUE(zebra.start()) << zebra.lastError().toStdString();
    SessionWorld w(zebraHost(QStringLiteral("zebra"), zebra.port(), QStringLiteral("unicode(UCS-2)"))
                       + unionSections(QStringLiteral("zebra")),
                   {{"000", "", "nam a  "}, {"001", "", "zq-ucs2"}, {"245", "10", "|aUCS-2 上载"}},
                   QStringLiteral("usmarc"));
    w.state.kind.langgroup = 1;
    w.start();
    w.prepare(QStringLiteral("ucs-2"));
    ASSERT_TRUE(uploaded(w, {QStringLiteral("zebra"), true, QString()}));
    EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("提交完成")});
    EXPECT_EQ(w.statistics("up_success"), 1);
    EXPECT_EQ(w.session->tag(1), Tag::Initialised);
    QFile log(QDir(zebra.folder()).filePath(QStringLiteral("zebrasrv.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_FALSE(logged.contains("ODR error")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("Database Update (done)")) << logged.toStdString();
}

} // namespace
