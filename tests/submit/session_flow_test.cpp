// The paths of the upload sessions around the answer: the returned record kept
// in a file, a merge loading the merged record, a cancelled login, a local host
// that cannot take the record, a record too long to send, a failure inside an
// event, events and ticks held back while a dialog of another event is open,
// the notice session, the menu login without a union host, and one
// connection of two failing while the other uploads.

#include "SessionTestSupport.h"

#include "platform/core/VbRuntime.h"
#include "submit/SessionTexts.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

using namespace sessiontest;

namespace {

// Runs during static initialisation, so the environment is registered before any test starts.
// GoogleTest takes ownership of the object; the pointer exists to give the call a place at
// namespace scope and must not be deleted.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// The control number the fake server assigns. serverRecord spells the same number out in its 001,
// so the two have to be changed together.
const QString kNumber = QStringLiteral("MRV 000000000042");
constexpr int kUnion = submit::SubmitSession::kUnionTimer;

// The host's language is the upload's character set unless more names another.
QString unionConfig(quint16 port, const QString& charset, const QString& more)
{
    // A language line in more suppresses the default one, so the host section does not get the key
    // twice. With "language=unicode(UTF-8)" in more, for example, charset is left out of the text.
    const QString language = more.contains(QLatin1String("language="))
                                 ? QString()
                                 : QStringLiteral("language=") + charset + u'\n';
    return hostConfig(QStringLiteral("union"), port, language + more)
           + QStringLiteral("[QuillcatClient\\defaulthost1]\nhostname=union\n"
                            "[QuillcatClient\\defaulthost1\\cndatabase]\ndatabasename=cnbooks\n");
}

// The book has no 001, so a number found there after an upload must have come from the server's
// answer. The list's backing array lives as long as this namespace-scope object, so tests can pass
// it on freely.
const std::initializer_list<editortest::FieldSpec> kBook = {{"000", "", "nam0 22"}, {"200", "1 ", "|a书名|f作者"}};

// Builds a record as the server would return it: ISO 2709 bytes in the given character set, passed
// through uploadImage. The same charset has to go to recordFromImage when a test turns the image
// back.
QByteArray serverRecord(const QString& charset, const char* title)
{
    const ColfieldPtr r = editortest::makeRecord(
        QStringLiteral("cnmarc"), {{"000", "", "nam0 22"}, {"001", "", "MRV 000000000042"}, {"200", "1 ", title}});
    return record::uploadImage(charset, writeIso2709(charset, QStringLiteral("cnmarc"), *r));
}

// The answer text starts with 1 for an accepted record, followed by the number and a message:
// "1MRV 000000000042上载成功". It is encoded in GBK whatever character set the upload uses. An empty
// record stands for an answer that returns none.
QByteArray acceptedWith(const QByteArray& record)
{
    TargetPdus::EsResponse es;
    es.esError = gbk(QStringLiteral("1") + kNumber + QStringLiteral("上载成功"));
    es.record = record;
    return TargetPdus::esResponse(es);
}

// Joins one fake union server and one editor world. The target is declared first because its port
// goes into the settings the world is built from, and so it also outlives the world on
// destruction. A test adjusts the state, queues the answers and then calls run().
struct Uploading
{
    FakeTarget target;
    std::unique_ptr<SessionWorld> w;
    explicit Uploading(const QString& charset = QStringLiteral("GBK"), const QString& more = QString())
        : w(std::make_unique<SessionWorld>(unionConfig(target.port(), charset, more), kBook))
    {
        w->prepare(charset);
    }
    // Queues the login and one upload answer, and must be called before run(). A further upload on
    // a connection that is still open sends no second login, so such a test queues the extended
    // services request by itself.
    void answerWith(const QByteArray& es)
    {
        target.expectPdu(TargetPdus::InitRequestTag)
            .reply(TargetPdus::initResponse())
            .expectPdu(TargetPdus::ExtendedServicesRequestTag)
            .reply(es);
    }
    // Starts the session on the first call and reuses it afterwards, so a test may also call
    // start() beforehand. It waits for the server's script to end and then for unionbusy to clear,
    // since the last reply still has to be handled by the session. False means the upload did not
    // start or a wait ran out.
    bool run()
    {
        if (!w->session)
            w->start();
        return w->session->startUpload({QStringLiteral("union"), true, QString()})
               && target.waitForScript(kPatience)
               && SessionWorld::waitFor([this] { return !w->state.upload.unionbusy; });
    }
};

TEST(SessionFlowTest, ReturnedRecordsAreAppendedWithOneMark)
{
    Uploading u(QStringLiteral("ucs-2"));
    u.w->state.upload.uploadtargetflags[submit::TargetReturnToServer] = true;
    const QString file = u.w->dir.path() + QStringLiteral("/submit/kept.opu");
    // The name the window hands back when the session asks for a file. Tests that leave it empty
    // get the behaviour of a cancelled dialog.
    u.w->window.file = file;
    const QByteArray first = serverRecord(QStringLiteral("ucs-2"), "|a一");
    const QByteArray second = serverRecord(QStringLiteral("ucs-2"), "|a二");
    u.answerWith(acceptedWith(first));
    ASSERT_TRUE(u.run());
    // Only the upload request is expected here: the connection and login of the first run are
    // still in use, so another login request would not fit the script.
    u.target.expectPdu(TargetPdus::ExtendedServicesRequestTag).reply(acceptedWith(second));
    ASSERT_TRUE(u.run());
    EXPECT_EQ(u.w->window.filters.first(), QStringLiteral(" unicode(UCS-2) Text (*.opu)|*.opu"));
    EXPECT_EQ(u.w->window.fileFolders.first(), u.w->dir.path() + QStringLiteral("/submit/"));
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The expected bytes are FF FE, the first record, then the second. The byte order mark belongs
    // to the start of the file; one written again between the records would make the comparison
    // fail.
    EXPECT_EQ(kept.readAll(), QByteArray("\xFF\xFE", 2) + record::recordFromImage(QStringLiteral("ucs-2"), first)
                                  + record::recordFromImage(QStringLiteral("ucs-2"), second));
}

TEST(SessionFlowTest, AnAcceptedNumberIsKeptWithoutTheFile)
{
    struct Case
    {
        const char* name;
        QByteArray record;
        bool asked;
    };
    // The asked column separates a dialog that was shown and cancelled from one that did not
    // appear. The first case returns a usable record and gets the dialog. The other two have
    // nothing to save: no bytes, or three bytes, which cannot be whole two-byte units. The
    // explicit length 3 keeps the final zero byte, at which a plain literal would end.
    const Case cases[] = {
        {"dialog cancelled", serverRecord(QStringLiteral("GBK"), "|a一"), true},
        {"no record returned", QByteArray(), false},
        {"odd UTF-16 record", QByteArray("\xFE\xFF\x00", 3), false},
    };
    for (const Case& c : cases) {
        // Only the odd record is three bytes long, so its size is enough to pick the case that has
        // to run in UCS-2.
        Uploading u(c.record.size() == 3 ? QStringLiteral("ucs-2") : QStringLiteral("GBK"));
        u.w->state.upload.uploadtargetflags[submit::TargetReturnToServer] = true;
        u.answerWith(acceptedWith(c.record));
        ASSERT_TRUE(u.run()) << c.name;
        EXPECT_EQ(u.w->window.filters.size(), c.asked ? 1 : 0) << c.name;
        EXPECT_EQ(u.w->value("001"), kNumber) << c.name;
        EXPECT_TRUE(u.w->session->lastReturnedRecordFile().isEmpty()) << c.name;
    }
}

TEST(SessionFlowTest, MergedRecordComesIntoTheWindow)
{
    Uploading u;
    // The follow-up state is set before the upload, so the accepted answer leads on to fetching
    // the merged record. The state must have moved to MergeFetch by the end of the run.
    u.w->state.upload.uploadstate = editor::UploadFollowUp::MergeRequested;
    u.w->state.upload.maintaincontrolnumber = kNumber;
    int stamps = 0;
    u.w->hooks.stampcatalogingsource = [&](colfield&, bool, const QString&) { ++stamps; };
    TargetPdus::SearchResponse found;
    found.resultCount = 1;
    TargetPdus::PresentResponse merged;
    merged.records = {
        {"cnbooks", TargetPdus::kCnmarcOid, {}, serverRecord(QStringLiteral("GBK"), "|a合并后"), {}}};
    // The upload answer carries no record, so the merged text can only come from the second
    // connection, which logs in, searches and presents one record.
    u.answerWith(acceptedWith({}));
    u.target.expectConnection()
        .expectPdu(TargetPdus::InitRequestTag)
        .reply(TargetPdus::initResponse())
        .expectPdu(TargetPdus::SearchRequestTag)
        .reply(TargetPdus::searchResponse(found))
        .expectPdu(TargetPdus::PresentRequestTag)
        .reply(TargetPdus::presentResponse(merged));
    ASSERT_TRUE(u.run());
    EXPECT_EQ(u.w->state.upload.uploadstate, editor::UploadFollowUp::MergeFetch);
    EXPECT_EQ(stamps, 0); // a merge gets no stamp
    EXPECT_EQ(u.w->value("200"), QStringLiteral("|a合并后"));
    EXPECT_EQ(u.w->window.typeShown, 1);
    // The grid is checked apart from the record, because the merged content has to be shown to the
    // user as well as held in the state. The loop leaves out rows 0 and 1.
    QStringList shown;
    for (int row = 2; row < u.w->grid.rows(); ++row)
        shown << u.w->grid.text(row, editortest::ColContent);
    EXPECT_TRUE(shown.contains(QStringLiteral("|a合并后"))) << shown.join(u';').toStdString();
    EXPECT_TRUE(u.w->session->submitControlsEnabled());
}

TEST(SessionFlowTest, NothingStartsWhenTheUploadCannotGo)
{
    // A host that asks for a password: cancelling the login ends the submit.
    {
        // No login is queued in the window, so the prompt is answered as cancelled. The prompt
        // checked below holds the host's name and, after the bar, the configured user name.
        Uploading u(QStringLiteral("GBK"), QStringLiteral("checkuser=False\nusername=cat\n"));
        u.w->start();
        EXPECT_FALSE(u.w->session->startUpload({QStringLiteral("union"), true, QString()}));
        EXPECT_EQ(u.w->session->tag(1), Tag::LoginCancelled);
        EXPECT_EQ(u.w->window.prompts, QStringList{QStringLiteral("请输入union的用户名和口令:|cat")});
        EXPECT_FALSE(u.w->state.upload.unionbusy);
        EXPECT_FALSE(u.w->ticks.running(kUnion));
        EXPECT_EQ(u.target.connectionCount(), 0);
    }
    // A record over what the leader can count is refused before connecting.
    {
        Uploading u;
        u.w->start();
        // The ISO 2709 leader gives the record length in five digits, so 99999 is the largest it
        // can state and 100000 the first that does not fit. The bytes and the length are replaced
        // together to keep them in agreement.
        u.w->state.upload.uploadbytes = QByteArray(100000, 'x');
        u.w->state.upload.uploadlength = 100000;
        EXPECT_FALSE(u.w->session->startUpload({QStringLiteral("union"), true, QString()}));
        EXPECT_EQ(u.w->messages.texts(), QStringList{submit::texts::kRecordTooLong});
    }
    // A local host in another language cannot take the record.
    {
        // The upload is prepared in UTF-8 while the local host is set to GBK, so the languages
        // differ. The refusal has to come before localbusy is set, or the session would stay busy
        // with a connection that does not exist.
        Uploading u(QStringLiteral("utf-8"), QStringLiteral("language=unicode(UTF-8)\n"));
        ASSERT_TRUE(editortest::importSettings(u.w->settings, u.w->dir.path(),
                                               hostConfig(QStringLiteral("local"), u.target.port(),
                                                          QStringLiteral("language=GBK\n"))));
        u.w->start();
        EXPECT_FALSE(u.w->session->preparelocallogin(QStringLiteral("local")));
        EXPECT_EQ(u.w->messages.texts(), QStringList{QStringLiteral("主机不支持当前语言")});
        EXPECT_FALSE(u.w->state.upload.localbusy);
    }
}

TEST(SessionFlowTest, AnErrorInsideAnEventEndsThatSession)
{
    Uploading u;
    // This hook is called while the accepted answer is being handled, so the exception leaves from
    // the middle of a session event.
    u.w->hooks.stampcatalogingsource = [](colfield&, bool, const QString&) {
        throw vb::RuntimeError(vb::FileNotFound);
    };
    QStringList traced;
    u.w->hooks.trace = [&traced](const QString& line) { traced.append(line); };
    u.answerWith(acceptedWith({}));
    // run() returning true already shows that unionbusy was cleared in spite of the exception;
    // otherwise its last wait would run out.
    ASSERT_TRUE(u.run());
    // The trace gives the runtime error by number: vb::FileNotFound is 53, and its text is the
    // second message expected below.
    EXPECT_TRUE(traced.contains(QStringLiteral("error 53"))) << traced.join(QLatin1Char('\n')).toStdString();
    // The error's own message comes after the success the answer showed.
    EXPECT_EQ(u.w->messages.texts(),
              (QStringList{QStringLiteral("上载成功 记录控制号MRV 000000000042"), QStringLiteral("文件没找到")}));
    EXPECT_EQ(u.w->session->tag(1), Tag::NotConnected);
    EXPECT_TRUE(u.w->session->submitControlsEnabled());
    EXPECT_FALSE(u.w->ticks.running(kUnion));
}

TEST(SessionFlowTest, NoTickRunsInsideTheDialogOfAnEvent)
{
    Uploading u;
    TargetPdus::EsResponse refused;
    // A leading 0 marks a refusal, and the text names the number of the record already held. The
    // session then opens a second connection to fetch that record before it asks the user, which
    // is why search and present are scripted too.
    refused.esError = gbk(QStringLiteral("0请下载和维护库中的相同记录［MRV 000000000007］"));
    TargetPdus::SearchResponse found;
    found.resultCount = 1;
    TargetPdus::PresentResponse brief;
    brief.records = {{"cnbooks", TargetPdus::kCnmarcOid, {}, serverRecord(QStringLiteral("GBK"), "|a书名"), {}}};
    u.answerWith(TargetPdus::esResponse(refused));
    u.target.expectConnection()
        .expectPdu(TargetPdus::InitRequestTag)
        .reply(TargetPdus::initResponse())
        .expectPdu(TargetPdus::SearchRequestTag)
        .reply(TargetPdus::searchResponse(found))
        .expectPdu(TargetPdus::PresentRequestTag)
        .reply(TargetPdus::presentResponse(brief));
    bool busyInside = false;
    // The ticks are fired from within the dialog callback, while the event that opened it is still
    // on the stack. Eleven are used because the watchdog gives up at its eleventh tick, so ticks
    // handled at once would end the session here.
    u.w->hooks.askDuplicate = [&](const colfield&, const QString&) {
        // Eleven minutes pass while the cataloguer looks at the dialog.
        for (int n = 0; n < 11; ++n)
            u.w->ticks.tick(kUnion);
        // Both conditions must be read inside the callback; by the time run() returns, the session
        // has closed and unionbusy is false either way.
        busyInside = u.w->state.upload.unionbusy && u.w->messages.texts().isEmpty();
        // A default-constructed answer is what the dialog gives when it is cancelled.
        return submit::DuplicateAnswer{};
    };
    ASSERT_TRUE(u.run());
    EXPECT_TRUE(busyInside);
    // Cancelled: the session closes; the ticks that waited find no watchdog.
    EXPECT_TRUE(u.w->messages.texts().isEmpty());
    EXPECT_EQ(u.w->state.upload.uploadstate, editor::UploadFollowUp::DuplicateFetch);
    EXPECT_FALSE(u.w->ticks.running(kUnion));
}

TEST(SessionFlowTest, NoticeSessionAndMenuLoginWithoutHost)
{
    FakeTarget notices;
    // The settings hold only the institution section. That is enough for the notice session, and
    // it leaves the menu login at the end of the test without a union host to find.
    SessionWorld w(QStringLiteral("[QuillcatClient\\institution]\nNotifyURL=127.0.0.1\nNotifyPort=%1\n"
                                  "NotifyUsername=reader\n")
                       .arg(notices.port()),
                   kBook);
    w.window.logins = {editor::SubmitLogin{QStringLiteral("reader"), QStringLiteral("pw")}};
    w.start();
    EXPECT_TRUE(w.session->viewNotifyEnabled());
    notices.expectPdu(TargetPdus::InitRequestTag)
        .reply(TargetPdus::initResponse())
        .expectPdu(TargetPdus::CloseTag)
        .reply(TargetPdus::close(0));
    // The notice session shares the local timer with uploads to the local server, so the timer
    // must run during the session and stop once the server's Close has been handled.
    w.session->viewnotify();
    EXPECT_TRUE(w.state.upload.noticesession);
    EXPECT_TRUE(w.ticks.running(submit::SubmitSession::kLocalTimer));
    ASSERT_TRUE(notices.waitForScript(kPatience));
    ASSERT_TRUE(w.waitFor([&] { return !w.state.upload.noticesession; }));
    EXPECT_FALSE(w.ticks.running(submit::SubmitSession::kLocalTimer));
    EXPECT_TRUE(notices.receivedPdus().first().contains("reader"));

    // Without a default host the menu login has to stop at the message. A remotelogin left true
    // would claim a login that had not begun.
    w.session->mnulogremote();
    EXPECT_TRUE(w.messages.texts().contains(QStringLiteral("没找到缺省主机名")));
    EXPECT_FALSE(w.state.upload.remotelogin);
}

} // namespace

namespace {

// Flattens a record to "tag content" pairs joined by semicolons, such as "001 MRV 000000000042;200
// |a题名", so one comparison covers fields, order and content. Indicators are left out and are
// therefore not checked.
QString recordText(const colfield& record)
{
    QStringList parts;
    for (const FieldPtr& f : record.fields())
        parts << f->id() + QLatin1Char(' ') + f->content();
    return parts.join(QLatin1Char(';'));
}

// The union copy of a known record takes the editor's source fields and record
// status, only for an update with a region code, field keys and level "X".
TEST(SessionFlowTest, UnionCopyTakesTheEditorsSourceFields)
{
    struct Case
    {
        const char* name;
        const char* format;
        const char* region;
        bool keys;
        const char* status;
        const char* result;
    };
    // The first and last rows meet the conditions; the three between each break one of them and
    // must leave the copy as it was. In the CNMARC update 000 turns from nam0 to cam0, 801 takes
    // the editor's |b本馆, and 802 goes because the editor's record has none, while 905 keeps the
    // copy's |a其他. In the MARC 21 update 040 changes from OTHER to OWN.
    const Case cases[] = {
        {"CNMARC update", "cnmarc", "CN", true, "u",
         "000 cam0 22;001 MRV 000000000042;099 |aMRV 000000000042|bu;200 |a题名;801 |aCN|b本馆;905 |a其他"},
        {"no region code", "cnmarc", "", true, "u",
         "000 nam0 22;001 MRV 000000000042;099 |aMRV 000000000042|bu;200 |a题名;801 |aCN|b其他;802 |ax;905 |a其他"},
        {"no field keys", "cnmarc", "CN", false, "u",
         "000 nam0 22;001 MRV 000000000042;099 |aMRV 000000000042|bu;200 |a题名;801 |aCN|b其他;802 |ax;905 |a其他"},
        {"a new record", "cnmarc", "CN", true, "n",
         "000 nam0 22;001 MRV 000000000042;099 |aMRV 000000000042|bn;200 |a题名;801 |aCN|b其他;802 |ax;905 |a其他"},
        {"MARC 21 update", "usmarc", "CN", true, "u",
         "000 cam a  ;001 MRV 000000000042;040 |aOWN;099 |aMRV 000000000042|bu;245 |a题名"},
    };
    for (const Case& c : cases) {
        const QString format = QString::fromLatin1(c.format);
        const bool cn = format == QLatin1String("cnmarc");
        const QString status = QString::fromLatin1(c.status);
        SessionWorld w(QStringLiteral("[QuillcatClient\\institution]\nregioncode=")
                           + QString::fromLatin1(c.region),
                       {}, format);
        w.state.editrecord = cn ? editortest::makeRecord(format, {{"000", "", "cam0 22"},
                                                                  {"001", "", "MRV 000000000042"},
                                                                  {"099", "  ", "|aMRV 000000000042|bu"},
                                                                  {"200", "1 ", "|a题名"},
                                                                  {"801", " 0", "|aCN|b本馆"},
                                                                  {"905", "  ", "|a本馆"}})
                                : editortest::makeRecord(format, {{"000", "", "cam a  "},
                                                                  {"001", "", "MRV 000000000042"},
                                                                  {"040", "  ", "|aOWN"},
                                                                  {"099", "  ", "|aMRV 000000000042|bu"},
                                                                  {"245", "10", "|a题名"}});
        w.hooks.collectfieldkeys = [&] { return c.keys; };
        w.start();
        const QString number099 = QStringLiteral("|aMRV 000000000042|b") + status;
        // The copy differs from the editor's record in the fields under test, so the expected text
        // shows which side each one came from.
        const ColfieldPtr copy = cn ? editortest::makeRecord(format, {{"000", "", "nam0 22"},
                                                                      {"001", "", "MRV 000000000042"},
                                                                      {"099", "  ", "|aMRV 000000000042|b"},
                                                                      {"200", "1 ", "|a题名"},
                                                                      {"801", " 0", "|aCN|b其他"},
                                                                      {"802", "  ", "|ax"},
                                                                      {"905", "  ", "|a其他"}})
                                    : editortest::makeRecord(format, {{"000", "", "nam a  "},
                                                                      {"001", "", "MRV 000000000042"},
                                                                      {"040", "  ", "|aOTHER"},
                                                                      {"099", "  ", "|aMRV 000000000042|b"},
                                                                      {"245", "10", "|a题名"}});
        for (const FieldPtr& f : copy->fields())
            if (f->id() == QLatin1String("099"))
                f->setContent(number099);
        // The fields were split from the text before the status went in.
        const ColfieldPtr fresh = editortest::makeRecord(format, {});
        for (const FieldPtr& f : copy->fields())
            fresh->append(f->id(), f->indicator(), f->content(), format, QStringLiteral("nothing"));
        // The method is called directly, without a connection, and changes the record it is given
        // in place.
        w.session->prepareafterinit(*fresh);
        EXPECT_EQ(recordText(*fresh), QString::fromUtf8(c.result)) << c.name;
    }
}

// A local server that stays silent: its own watchdog gives up at its eleventh
// tick, the union's controls stay as they are, and the picture blinks until then.
TEST(SessionFlowTest, SilentLocalServerHasItsOwnWatchdog)
{
    FakeTarget silent;
    Uploading u;
    // run() passes no local host name, so the session has to find the server through the hostname
    // in the localehost section.
    ASSERT_TRUE(editortest::importSettings(
        u.w->settings, u.w->dir.path(),
        hostConfig(QStringLiteral("local"), silent.port(), QStringLiteral("language=GBK\n"))
            + QStringLiteral("[QuillcatClient\\localehost]\nhostname=local\n"
                             "[QuillcatClient\\localehost\\cndatabase]\ndatabasename=Default\n")));
    u.w->state.upload.uploadtargetflags = targets(
        {submit::TargetUnionServer, submit::TargetLocalServer, submit::TargetReturnToServer});
    // The server takes the login request and leaves it unanswered, so the local session can end
    // only through its watchdog.
    silent.expectPdu(TargetPdus::InitRequestTag).staySilent();
    u.answerWith(acceptedWith({}));
    ASSERT_TRUE(u.run());
    ASSERT_TRUE(SessionWorld::waitFor([&] { return silent.receivedPdus().size() == 1; }));
    EXPECT_TRUE(u.w->state.upload.localbusy);
    EXPECT_FALSE(u.w->ticks.running(kUnion));
    EXPECT_TRUE(u.w->ticks.running(submit::SubmitSession::kIconTimer));
    EXPECT_TRUE(u.w->session->submitControlsEnabled());
    // The union upload has already put its success message in the list. Remembering the count lets
    // the later check look at what the watchdog adds.
    const qsizetype shown = u.w->messages.texts().size();
    // Ticks are fired by hand, so no real time passes. Ten must leave the session busy and the
    // next one must end it, which pins the limit from both sides.
    for (int n = 0; n < 10; ++n)
        u.w->ticks.tick(submit::SubmitSession::kLocalTimer);
    EXPECT_TRUE(u.w->state.upload.localbusy);
    u.w->ticks.tick(submit::SubmitSession::kLocalTimer);
    EXPECT_FALSE(u.w->state.upload.localbusy);
    EXPECT_EQ(u.w->messages.texts().mid(shown), QStringList{QStringLiteral("连接失败")});
    EXPECT_EQ(u.w->session->tag(2), Tag::NotConnected);
    EXPECT_FALSE(u.w->ticks.running(submit::SubmitSession::kIconTimer));
}

// A test login whose connection the server drops before it answers is over:
// the next submit uploads without asking for a login again.
TEST(SessionFlowTest, ATestLoginTheServerDropsIsOver)
{
    Uploading u;
    u.w->start();
    // One login is queued, for the test login. The prompt count at the end must still be 1, which
    // shows that the submit did not ask again.
    u.w->window.logins = {editor::SubmitLogin{QStringLiteral("cat"), QStringLiteral("pw")}};
    u.target.expectPdu(TargetPdus::InitRequestTag).closeConnection();
    u.w->session->mnulogremote();
    ASSERT_TRUE(u.target.waitForScript(kPatience));
    // The controls went with the connection and came back with its end.
    ASSERT_TRUE(
        SessionWorld::waitFor([&] { return u.w->commandChanges >= 2 && u.w->session->submitControlsEnabled(); }));
    EXPECT_FALSE(u.w->state.upload.remotelogin);
    EXPECT_EQ(u.w->window.mode(), submit::texts::kIdle);

    // The server closed the first connection, so the upload needs a new one and the script has to
    // expect it before the login.
    u.target.expectConnection();
    u.answerWith(acceptedWith({}));
    ASSERT_TRUE(u.run());
    EXPECT_EQ(u.w->window.prompts.size(), 1);
    EXPECT_EQ(u.w->value("001"), kNumber);
}

// A port nothing listens on: a connection to it is refused at once.
quint16 refusingPort()
{
    // Listening without a port number lets the system choose a free one, and closing the socket
    // gives it up again. A result of 0 means that listening failed, so callers must check for it
    // before using the port.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// The local server of a record that goes to both cannot be reached while the
// union server still works on the upload: that connection alone ends, the
// submit controls stay with the union session and the window stays uploading.
TEST(SessionFlowTest, AFailedLocalConnectionLeavesTheUnionUploadAsItIs)
{
    const quint16 refused = refusingPort();
    ASSERT_NE(refused, 0);
    Uploading u;
    ASSERT_TRUE(editortest::importSettings(
        u.w->settings, u.w->dir.path(),
        hostConfig(QStringLiteral("local"), refused, QStringLiteral("language=GBK\n"))
            + QStringLiteral("[QuillcatClient\\localehost\\cndatabase]\ndatabasename=Default\n")));
    u.w->state.upload.uploadtargetflags = targets({submit::TargetUnionServer, submit::TargetLocalServer});
    // The union server takes the login and the record but does not answer the upload, which keeps
    // unionbusy true while the local connection fails.
    u.target.expectPdu(TargetPdus::InitRequestTag)
        .reply(TargetPdus::initResponse())
        .expectPdu(TargetPdus::ExtendedServicesRequestTag)
        .staySilent();
    u.w->start();
    // The third member names the local host, so this one call starts both connections.
    ASSERT_TRUE(u.w->session->startUpload({QStringLiteral("union"), true, QStringLiteral("local")}));
    // Waits for both sides: two requests at the union server mean the record has gone out, and a
    // cleared localbusy means the failure has been handled. Checking after just one of them would
    // depend on which came first.
    ASSERT_TRUE(SessionWorld::waitFor(
        [&] { return u.target.receivedPdus().size() == 2 && !u.w->state.upload.localbusy; }));
    EXPECT_EQ(u.w->messages.texts(), QStringList{submit::texts::kConnectFailed});
    EXPECT_EQ(u.w->session->tag(2), Tag::NotConnected);
    EXPECT_TRUE(u.w->state.upload.unionbusy);
    EXPECT_FALSE(u.w->session->submitControlsEnabled());
    EXPECT_EQ(u.w->window.mode(), submit::texts::kUploading);
    EXPECT_TRUE(u.w->ticks.running(kUnion));
}

} // namespace

namespace {

// The local server alone, on Tarnic1: its database is the local one, its
// answer is only reported (no control number), a refusal logs no row.
TEST(SessionFlowTest, LocalServerAloneIsOnlyReported)
{
    struct Case
    {
        const char* name;
        TargetPdus::EsResponse es;
        QStringList shown;
        int successes;
    };
    TargetPdus::EsResponse done{.taskPackage = false};
    TargetPdus::EsResponse refused{.updateStatus = 3, .updateError = "exists"};
    TargetPdus::EsResponse partly{.updateStatus = 2};
    TargetPdus::EsResponse numbered{.esError = "1MRV 000000000042 ok"};
    // The refusal shows the server's own text and then the general failure message, while a
    // partial success shows one message and counts as no success. The last row has the "1" and
    // number form that a union answer uses; here it must be shown unchanged, count as a success
    // and leave 001 empty.
    const Case cases[] = {
        {"done", done, {QStringLiteral("提交完成")}, 1},
        {"refused", refused, {QStringLiteral("exists"), QStringLiteral("上载失败")}, 0},
        {"partly", partly, {QStringLiteral("上载部分成功")}, 0},
        {"a text that looks like a number", numbered, {QStringLiteral("1MRV 000000000042 ok")}, 1},
    };
    for (const Case& c : cases) {
        // Each case gets its own server and world, so messages, statistics and the 001 cannot
        // carry over from the case before.
        FakeTarget local;
        SessionWorld w(hostConfig(QStringLiteral("local"), local.port(), QStringLiteral("language=GBK\n"))
                           + QStringLiteral("[QuillcatClient\\localehost\\cndatabase]\ndatabasename=localdb\n"),
                       kBook);
        w.start();
        w.prepare(QStringLiteral("GBK"));
        w.state.upload.uploadtargetflags = targets({submit::TargetLocalServer});
        local.expectPdu(TargetPdus::InitRequestTag)
            .reply(TargetPdus::initResponse())
            .expectPdu(TargetPdus::ExtendedServicesRequestTag)
            .reply(TargetPdus::esResponse(c.es));
        // The second member is false for the local server, where the union uploads pass true.
        ASSERT_TRUE(w.session->startUpload({QStringLiteral("local"), false, QString()})) << c.name;
        ASSERT_TRUE(local.waitForScript(kPatience)) << c.name;
        // The wait is on busy(), not on unionbusy as in Uploading::run(), because no union session
        // takes part.
        ASSERT_TRUE(w.waitFor([&] { return !w.session->busy(); })) << c.name;
        EXPECT_EQ(w.messages.texts(), c.shown) << c.name;
        EXPECT_EQ(w.statistics("up_success"), c.successes) << c.name;
        EXPECT_EQ(w.statistics("up_failed"), 0) << c.name;
        EXPECT_TRUE(w.value("001").isEmpty()) << c.name;
        // The last request received is the upload, so this shows that the database name from the
        // localehost settings went out with the record.
        EXPECT_TRUE(local.receivedPdus().last().contains("localdb")) << c.name;
        EXPECT_TRUE(w.session->submitControlsEnabled()) << c.name;
    }
}

} // namespace
