// The submit command of a cataloguing window through its workflow: the
// questions of 099 $b, the ISBN and ISSN walk, the upload action and encoding
// it leaves for the session, submitting as an update with the 099 put back,
// a record too long for the server, and whole submits against the scripted
// target and a real Zebra.

#include "SubmitCommandTestSupport.h"
#include "UnionServerAnswers.h"

#include "record/Iso2709Reader.h"
#include "submit/SessionTexts.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/ZebraServer.h"

using namespace sessiontest;
using platform::Answer;

namespace {

// Drives the submit command through its workflow and checks what the user is asked, how the record
// under edit looks afterwards and which bytes leave for the server. A CommandWorld brings together
// the configuration text, the record, the queued answers and the recorded messages; build() makes
// the workflow, so the record and the contexts are settled before it. The tests with an empty
// configuration stop at a question or at the missing target. Those that upload put the port of a
// running server into the configuration, click, and then wait, because the upload goes on after
// the click has returned.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// Sixteen characters: "MRV " and twelve digits. In an answer such as "1MRV 000000000042上载成功" the
// flag 1 comes first, the next sixteen characters are the number and the rest is the server's
// text.
const QString kNumber = QStringLiteral("MRV 000000000042");
// With no upload target configured the command ends up at this text. The tests with an empty
// configuration take it as the sign that the command got past its questions.
const QString kNoTargetSection = QStringLiteral("请设置上载设置");

// The field definitions that let the test records' fields through to the union server.
QString definitions()
{
    // One section per tag here and one per subfield below. A test record with a field or subfield
    // outside these two lists needs a new entry, or it does not reach the union server.
    QString text;
    for (const char* tag : {"001", "099", "100", "101", "105", "200", "210", "215", "330", "606", "690"})
        text += QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\%1]\nfield=%1\n")
                    .arg(QLatin1String(tag));
    // The last character is the subfield code: "200\|a" gives a section ending in 200\|a with the
    // line subfield=a.
    for (const char* sub : {"099\\|a", "099\\|b", "100\\|a", "101\\|a", "105\\|a", "200\\|a", "210\\|a", "210\\|c",
                            "210\\|d", "215\\|a", "215\\|d", "330\\|a", "606\\|a", "690\\|a", "690\\|v"})
        text += QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\%1]\nsubfield=%2\n")
                    .arg(QLatin1String(sub), QString(QLatin1String(sub)).right(1));
    return text;
}

// The port must come from a target that already exists. The language=GBK and defaultlan=GBK
// written here are also search texts for the test that swaps them, so a change of spelling here
// has to be made there too.
QString unionConfig(quint16 port, const QString& more = QString())
{
    return hostConfig(QStringLiteral("union"), port, QStringLiteral("language=GBK\n") + more)
           + QStringLiteral("[QuillcatClient\\defaulthost1]\nhostname=union\n"
                            "[QuillcatClient\\defaulthost1\\cndatabase]\ndatabasename=cnbooks\n"
                            "[QuillcatClient\\myapp\\uploadtarget]\ndefaulthost1=True\ndefaultlan=GBK\n")
           + definitions();
}

using submittest::accepted;
using submittest::unionInit;

// The configuration is empty and the answer is No, so the first text tells the two outcomes apart:
// the question of the action code, or the missing target when nothing was asked.
TEST(SubmitCommand, TheActionCodeAsksItsQuestion)
{
    struct Case
    {
        const char* name;
        const char* field099; // nullptr: no 099
        // Set on the record's origin before build(). With the same code u it turns the question
        // about updating into one about overwriting.
        bool replaced;
        const char* question; // nullptr: none is asked
    };
    // The two overwrite rows differ in the number alone: "MRV 00000000042m" is sixteen characters
    // long as well, but ends in a lower-case m, which makes it a second-level record instead of a
    // brief one. Without a union number, u asks about a new record.
    const Case cases[] = {
        {"no 099", nullptr, false, nullptr},
        {"099 without code or number", "|axyz", false, nullptr},
        {"099 with a number and no code", "|aMRV 000000000042", false, "是否要新增馆藏？"},
        {"number in lower case", "|amrvb000000000042", false, "是否要新增馆藏？"},
        {"n", "|aMRV 000000000042|bn", false, "是否要新增记录？"},
        {"N as n", "|aMRV 000000000042|bN", false, "是否要新增记录？"},
        {"u of a union record", "|aMRV 000000000042|bu", false, "是否要更新原记录？"},
        {"U as u", "|aMRV 000000000042|bU", false, "是否要更新原记录？"},
        {"u of a new record", "|axyz|bu", false, "是否要新增记录？"},
        {"u over a replaced brief record", "|aMRV 000000000042|bu", true, "是否要覆盖简编记录？"},
        {"u over a replaced second-level record", "|aMRV 00000000042m|bu", true, "是否要覆盖二级库记录？"},
        {"m", "|aMRV 000000000042|bm", false, "是否要合并记录？"},
        {"d", "|aMRV 000000000042|bd", false, "是否要删除记录？"},
    };
    for (const Case& c : cases) {
        std::vector<editortest::FieldSpec> fields = {{"000", "", "nam0 22"}, {"200", "1 ", "|a书名"}};
        if (c.field099)
            fields.push_back({"099", "  ", c.field099});
        CommandWorld w(QString(), {});
        w.showFields(QStringLiteral("cnmarc"), fields);
        w.state.origin.replaced = c.replaced;
        w.build();
        // No has to stop the command at the question; the check for exactly one text below would
        // fail if it went on to the targets.
        w.messages.queueAnswer(Answer::No);
        EXPECT_FALSE(w.uploads().busy()) << c.name;
        w.workflow->mnuSubmit_Click();
        ASSERT_FALSE(w.messages.texts().isEmpty()) << c.name;
        // Without a question the command goes on to the targets, which are not set.
        EXPECT_EQ(w.messages.texts().first(), c.question ? QString::fromUtf8(c.question) : kNoTargetSection)
            << c.name;
        if (c.question) {
            EXPECT_EQ(w.messages.texts().size(), 1) << c.name;
        }
        // The merge request stays set even though the question was answered No. The expected value
        // is picked by the row's name, so renaming the row "m" changes what is checked.
        EXPECT_EQ(w.state.upload.uploadstate, QString::fromLatin1(c.name) == QLatin1String("m")
                                                  ? editor::UploadFollowUp::MergeRequested
                                                  : editor::UploadFollowUp::None)
            << c.name;
        EXPECT_GT(w.window.focus, 0) << c.name;
    }
}

// The walk through 010 and 011 comes before the question of the action code: the row with a union
// number and no code sees the ISSN question first and stops there.
TEST(SubmitCommand, IsbnAndIssnWalk)
{
    struct Case
    {
        const char* name;
        std::vector<editortest::FieldSpec> fields;
        // Taken in the order of the questions. The notice of an empty ISBN uses up no answer: its
        // row shows two texts and queues one No.
        QList<Answer> answers;
        QStringList messages;  // up to the stop (the continue question answered No)
        const char* isbnAfter; // the first 010 afterwards
    };
    const QString cont = QStringLiteral("是否继续提交数据？");
    // The check digit decides. For 978711121382 the sum with weights 1 and 3 in turn is 94, so the
    // last digit must be 6: 9787111213826 is valid and 9787111213820 is wrong. A number moved to
    // $z stays there even when the user then declines to continue.
    const Case cases[] = {
        {"a valid ISBN asks nothing",
         {{"010", "  ", "|a9787111213826"}},
         {},
         {kNoTargetSection},
         "|a9787111213826"},
        {"an empty $a", {{"010", "  ", "|a|b精装"}}, {Answer::No}, {QStringLiteral("ISBN为空"), cont}, "|a|b精装"},
        {"a wrong ISBN moved to $z",
         {{"010", "  ", "|a9787111213820"}},
         {Answer::Yes, Answer::No},
         {QStringLiteral("是否将错误的ISBN9787111213820移至|z?"), cont},
         "|z9787111213820"},
        {"a wrong ISBN kept still asks to continue",
         {{"010", "  ", "|a9787111213820"}},
         {Answer::No, Answer::No},
         {QStringLiteral("是否将错误的ISBN9787111213820移至|z?"), cont},
         "|a9787111213820"},
        {"only the first $a of a field",
         {{"010", "  ", "|a9787111213826|a123"}},
         {},
         {kNoTargetSection},
         "|a9787111213826|a123"},
        {"a union number without code skips the ISBN, not the ISSN",
         {{"010", "  ", "|a123"}, {"011", "  ", "|a1234"}, {"099", "  ", "|aMRV 000000000042"}},
         {Answer::No, Answer::No},
         {QStringLiteral("是否将错误的ISSN1234移至|z?"), cont},
         "|a123"},
        {"continuing after a problem",
         {{"010", "  ", "|a"}},
         {Answer::Yes, Answer::Yes},
         {QStringLiteral("ISBN为空"), cont, kNoTargetSection},
         "|a"},
    };
    for (const Case& c : cases) {
        std::vector<editortest::FieldSpec> fields = {{"000", "", "nam0 22"}};
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        CommandWorld w(QString(), {});
        w.showFields(QStringLiteral("cnmarc"), fields);
        w.build();
        for (Answer a : c.answers)
            w.messages.queueAnswer(a);
        w.workflow->mnuSubmit_Click();
        QStringList shown = w.messages.texts();
        // Texts after the expected ones are cut off, so a row checks the beginning of the
        // dialogue. A missing text still fails, as the list is then shorter than expected.
        if (shown.size() > c.messages.size())
            shown = shown.mid(0, c.messages.size());
        EXPECT_EQ(shown, c.messages) << c.name;
        EXPECT_EQ(w.value("010"), QString::fromUtf8(c.isbnAfter)) << c.name;
    }
}

// GoogleTest makes a new fixture for each test, so scripts and received PDUs do not carry over
// from one test to the next.
class SubmitCommandTarget : public ::testing::Test
{
protected:
    FakeTarget target;
};

// A union record without a code goes as holdings: no rules, action 2, GBK.
TEST_F(SubmitCommandTarget, AUnionRecordIsSentAsAModification)
{
    CommandWorld w(unionConfig(target.port()), {{"000", "", "nam0 22"},
                                                {"001", "", "MRV 000000000042"},
                                                {"099", "  ", "|aMRV 000000000042"},
                                                {"200", "1 ", "|a书名"}});
    w.build();
    ASSERT_TRUE(w.workflow->available(QStringLiteral("mnuSubmit")));
    ASSERT_TRUE(w.workflow->available(QStringLiteral("mnulogremote")));
    // The whole script is laid down before the click. The target plays it in order: it waits for
    // the Init, answers, waits for the update, and answers with flag, number and text.
    target.expectPdu(TargetPdus::InitRequestTag)
        .reply(unionInit())
        .expectPdu(TargetPdus::ExtendedServicesRequestTag)
        .reply(accepted(QStringLiteral("1") + kNumber + QStringLiteral("上载成功")));
    // No answer is queued for the holdings question; the sink's own answer lets the submit go on.
    w.workflow->mnuSubmit_Click();
    EXPECT_TRUE(w.uploads().busy());
    ASSERT_TRUE(target.waitForScript(kPatience)) << w.messages.texts().join(u'|').toStdString();
    // A finished script means that the target has sent its last reply, not that the client has
    // worked it through. The results are read only after busy() has fallen.
    ASSERT_TRUE(w.waitFor([&] { return !w.uploads().busy(); }));
    EXPECT_EQ(w.messages.texts().first(), QStringLiteral("是否要新增馆藏？"));
    EXPECT_EQ(w.state.upload.uploadaction, 2);
    EXPECT_EQ(w.state.upload.uploadcharset, QStringLiteral("GBK"));
    // PDU 0 is the Init and PDU 1 the update, which must carry the prepared bytes unchanged.
    EXPECT_TRUE(target.receivedPdus().at(1).contains(w.state.upload.uploadbytes));
    EXPECT_TRUE(w.chooser.calls.isEmpty());
    EXPECT_EQ(w.statistics("up_success"), 1);
    EXPECT_TRUE(w.workflow->available(QStringLiteral("mnuSubmit")));
}

// The host's language decides that upload's encoding; the setting stays.
TEST_F(SubmitCommandTarget, TheHostLanguageSetsOnlyThisUpload)
{
    // Both texts are swapped inside the finished configuration: the host speaks unicode(UTF-8)
    // while the user's setting is ucs-2. The upload is then expected in utf-8, so neither the
    // setting nor GBK can have decided it.
    CommandWorld w(unionConfig(target.port())
                       .replace(QStringLiteral("language=GBK"), QStringLiteral("language=unicode(UTF-8)"))
                       .replace(QStringLiteral("defaultlan=GBK"), QStringLiteral("defaultlan=ucs-2")),
                   {{"000", "", "nam0 22"}, {"099", "  ", "|aMRV 000000000042"}, {"200", "1 ", "|a书名"}});
    w.build();
    target.expectPdu(TargetPdus::InitRequestTag)
        .reply(unionInit())
        .expectPdu(TargetPdus::ExtendedServicesRequestTag)
        .reply(accepted(QStringLiteral("1") + kNumber + QStringLiteral("上载成功")));
    w.workflow->mnuSubmit_Click();
    ASSERT_TRUE(target.waitForScript(kPatience));
    EXPECT_EQ(w.state.upload.uploadcharset, QStringLiteral("utf-8"));
    // Read back from the settings, since writing the upload's utf-8 there would change the
    // encoding of later submits.
    EXPECT_EQ(w.settings.readSetting(platform::kInstallKey, QStringLiteral("uploadtarget"),
                                     QStringLiteral("defaultlan")),
              QStringLiteral("ucs-2"));
}

// A record the writer refuses is named with what stopped it, and nothing is sent.
TEST_F(SubmitCommandTarget, ARecordThatCannotBeWrittenIsRefusedBeforeConnecting)
{
    struct Case
    {
        const char* name;
        QString note;
        // How many 330 fields with this note are appended to the record.
        int notes;
        const char* shown;
    };
    // ISO 2709 gives a field's length four digits in the directory and the record's length five in
    // the leader, hence 9,999 and 99,999. Twelve notes of 9,000 bytes come to 108,000 before tags
    // and separators are counted. The Thai letter has no place in GBK.
    const Case cases[] = {
        // 60,000 Chinese characters are twice that in GBK: one field over 9,999 bytes.
        {"long field", QString(60000, QChar(0x4e2d)), 1, "marc记录出错：字段330超过9999字节"},
        // Twelve notes of 9,000 bytes: each fits, the record does not.
        {"long record", QString(9000, QLatin1Char('x')), 12, "marc记录出错：记录超过99999字节"},
        {"character", QStringLiteral("泰文ก字"), 1, "marc记录出错：字段330的字符“ก”不能以GBK编码保存"},
    };
    for (const Case& c : cases) {
        // A target for each row, so that the check for no received PDUs speaks of this row's
        // submit.
        FakeTarget t;
        CommandWorld w(unionConfig(t.port()),
                       {{"000", "", "nam0 22"}, {"099", "  ", "|aMRV 000000000042"}, {"200", "1 ", "|a书名"}});
        for (int i = 0; i < c.notes; ++i)
            w.state.editrecord->append(QStringLiteral("330"), QStringLiteral("  "), QStringLiteral("|a") + c.note,
                                       QStringLiteral("cnmarc"), QStringLiteral("nothing"));
        w.build();
        w.workflow->mnuSubmit_Click();
        EXPECT_TRUE(w.messages.texts().contains(QString::fromUtf8(c.shown)))
            << c.name << ' ' << w.messages.texts().join(u'|').toStdString();
        // The text with the exact cause stands in for the general one; the user must not get both.
        EXPECT_FALSE(w.messages.texts().contains(submit::texts::kRecordTooLong)) << c.name;
        EXPECT_FALSE(w.uploads().busy()) << c.name;
        EXPECT_TRUE(t.receivedPdus().isEmpty()) << c.name;
    }
}

// The code n becomes u just for the bytes that are sent. The record in the window must show its
// old 099 as soon as the call returns, while the answer is still on its way.
TEST_F(SubmitCommandTarget, MarkRecordUpdatedSendsUAndPutsThe099Back)
{
    // A fuller record than in the other tests, because an update passes the rules before it is
    // sent. If they refuse it, the check text printed at the wait below names the reason.
    CommandWorld w(unionConfig(target.port()), {{"000", "", "nam0 1 "},
                                                {"001", "", "MRV 000000000042"},
                                                {"099", "  ", "|aMRV 000000000042|bn"},
                                                {"100", "  ", "|a20260309d2026    em y0chiy50      ea"},
                                                {"101", "0 ", "|achi"},
                                                {"105", "  ", "|ay   z   000yy"},
                                                {"200", "1 ", "|a书名"},
                                                {"210", "  ", "|a北京|c出版社|d2026"},
                                                {"215", "  ", "|a100页|d26cm"},
                                                {"606", "0 ", "|a历史"},
                                                {"690", "  ", "|aK20|v5"}});
    w.build();
    // The update rules: the chooser settles the document type (full level by 001).
    w.chooser.queueChoice(0, 0, 0);
    target.expectPdu(TargetPdus::InitRequestTag)
        .reply(unionInit())
        .expectPdu(TargetPdus::ExtendedServicesRequestTag)
        .reply(accepted(QStringLiteral("1") + kNumber + QStringLiteral("记录更新成功")));
    w.workflow->markrecordupdated();
    // The record under edit has its 099 back until the server's answer marks it.
    EXPECT_EQ(w.value("099"), QStringLiteral("|aMRV 000000000042|bn"));
    ASSERT_FALSE(w.chooser.calls.isEmpty());
    EXPECT_EQ(w.chooser.calls.first().mode, QStringLiteral("sel001"));
    // The question belongs to code u. With the n that stands in the window it would have been the
    // one about a new record, so this shows that the changed 099 was read.
    EXPECT_EQ(w.messages.texts().first(), QStringLiteral("是否要更新原记录？"));
    // Waits for the Init and the update to arrive, not for the end of the upload: the bytes in the
    // state are what is looked at next.
    ASSERT_TRUE(w.waitFor([&] { return target.receivedPdus().size() == 2; }))
        << w.messages.texts().join(u'|').toStdString() << w.state.checks.checktext.toStdString();
    // The 099 in the window is already back, so the u can be seen only by reading the sent bytes
    // again, in the encoding and format they were written in.
    const ColfieldPtr sent = readIso2709(QStringLiteral("GBK"), QStringLiteral("cnmarc"), false,
                                         w.state.upload.uploadbytes);
    ASSERT_TRUE(sent);
    bool hasU = false;
    for (const FieldPtr& f : sent->fields())
        if (f->id() == QLatin1String("099"))
            hasU = f->content().endsWith(QLatin1String("|bu"));
    EXPECT_TRUE(hasU);
}

// "xyz" is no union number, so there is no server record to update: no question, no text, and 099
// keeps its n.
TEST_F(SubmitCommandTarget, MarkRecordUpdatedOnANewRecordSubmitsNothing)
{
    CommandWorld w(unionConfig(target.port()),
                   {{"000", "", "nam0 22"}, {"099", "  ", "|axyz|bn"}, {"200", "1 ", "|a书名"}});
    w.build();
    w.workflow->markrecordupdated();
    EXPECT_EQ(w.value("099"), QStringLiteral("|axyz|bn"));
    EXPECT_TRUE(w.messages.texts().isEmpty());
    EXPECT_FALSE(w.uploads().busy());
}

// Without the editor context or a view there is nothing to submit with.
TEST(SubmitCommand, WithoutTheWindowsPiecesSubmittingStaysDisabled)
{
    {
        // Without the editor just the submit is off; the remote log stays available.
        CommandWorld w(QString(), {{"000", "", "nam0 22"}});
        w.submitContext.editor = nullptr;
        w.build();
        EXPECT_FALSE(w.workflow->available(QStringLiteral("mnuSubmit")));
        EXPECT_TRUE(w.workflow->available(QStringLiteral("mnulogremote")));
    }
    // Without a view the workflow makes no session, which is why session() is null here and the
    // tool button and the notification are off too.
    CommandWorld bare(QString(), {{"000", "", "nam0 22"}});
    bare.submitContext.view = nullptr;
    bare.build();
    EXPECT_EQ(bare.workflow->session(), nullptr);
    EXPECT_FALSE(bare.workflow->available(QStringLiteral("tool:USubmit")));
    EXPECT_FALSE(bare.workflow->viewNotifyAvailable());
}

// A new MARC 21 record, searched for before, through the rules and the
// chooser to a real Zebra as the local server; found there by 001.
TEST(SubmitCommandZebra, ANewMarc21RecordIsStoredAndFoundBy001)
{
    if (!ZebraServer::available())
        GTEST_SKIP() << "Zebra is not installed";
    ZebraServer zebra;
    ZebraServer::Options options;
    // The literal is split after \x1f because a is a hexadecimal digit and would be read as part
    // of the escape. The seed's 001 differs from the new record's, so it does not add to the count
    // at the end.
    options.records = {MarcFixture::makeRecord(' ', {{"001", "seed"},
                                                     {"245", "10\x1f"
                                                             "aseed"}})};
    ASSERT_TRUE(zebra.start(options)) << zebra.lastError().toStdString();
    // Built after the start because it holds the server's port. The upload goes to the local
    // host's database Default; UUSMARC stands under defaulthost1 and is the name the earlier
    // search is recorded with below.
    const QString config =
        hostConfig(QStringLiteral("zebra"), zebra.port(),
                   QStringLiteral("language=unicode(UTF-8)\nupdatepackage=1.2.840.10003.9.5.1.1\n"))
        + QStringLiteral("[QuillcatClient\\localehost]\nhostname=zebra\n"
                         "[QuillcatClient\\localehost\\usdatabase]\ndatabasename=Default\n"
                         "[QuillcatClient\\defaulthost1\\usdatabase]\ndatabasename=UUSMARC\n"
                         "[QuillcatClient\\myapp\\uploadtarget]\nlocalehost=True\ndefaultlan=utf-8\n");
    CommandWorld w(config,
                   {{"000", "", "nam a  "},
                    {"001", "", "zq-submit-1"},
                    {"008", "", "260309s2026    xx            000 0 eng d"},
                    {"245", "14", "|aThe history of China :|bfrom the beginning"}},
                   QStringLiteral("usmarc"));
    w.searched(QStringLiteral("\"history of china\"/4////1/"), QStringLiteral("UUSMARC"));
    w.build();
    w.chooser.queueChoice(1, 0, 0);
    w.workflow->mnuSubmit_Click();
    ASSERT_FALSE(w.chooser.calls.isEmpty()) << w.messages.texts().join(u'|').toStdString();
    // An upload that failed is no longer busy either, so the finishing text is waited for as well.
    ASSERT_TRUE(w.waitFor([&] {
        return !w.uploads().busy() && w.messages.texts().contains(QStringLiteral("提交完成"));
    })) << w.messages.texts().join(u'|').toStdString();
    EXPECT_EQ(w.state.upload.uploadaction, 1);
    EXPECT_EQ(w.statistics("up_success"), 1);

    // Found by 001: a second control of our own asks for it.
    Tarnic ctl;
    // -1 stands for no answer yet. A search that finds nothing gives 0, which ends the wait and
    // then fails the comparison with 1.
    int count = -1;
    // The steps hang on each other's events: connected, then Init, then the search, then the
    // count. After a connection error no Init is sent and the wait below runs out. The handlers
    // are in place before Connect().
    QObject::connect(&ctl, &Tarnic::OnConnected, [&](int error) {
        if (error == 0)
            ctl.Init(QString(), QString(), QString(), false, 1);
    });
    QObject::connect(&ctl, &Tarnic::OnInitResponse,
                     [&](const QString&, const QString&, const QString&, const QString&, const QString&,
                         const QString&, const QString&, bool, int, const QString&) {
                         ctl.Search(QStringLiteral("s"), QStringLiteral("s"), QStringLiteral("Default"),
                                    QStringLiteral("\"zq-submit-1\"/12////100/"));
                     });
    QObject::connect(&ctl, &Tarnic::OnSearchResponse,
                     [&](const QString&, int found, int, bool, int, const QString&, const QString&) {
                         count = found;
                     });
    ctl.setServer(QStringLiteral("127.0.0.1"));
    ctl.setPort(zebra.port());
    ctl.Connect();
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return count >= 0; }, kPatience));
    EXPECT_EQ(count, 1);
}

} // namespace
