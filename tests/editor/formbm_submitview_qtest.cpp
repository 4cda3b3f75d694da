// The real cataloguing window as its upload sessions see it, offscreen: a
// scripted workflow stands in for the sessions (which need servers) and talks
// to the window only through SubmitContext::view, as the sessions do. The
// status panels show the mode and connection texts, the toolbar picture
// changes between the shipped busy and idle icons, the login dialog's answer
// (or its cancel) reaches the session, the returned record's file dialog is
// the window's, the enables follow available() when the workflow says they
// changed, and a window closed while a session is busy asks first and drops
// its sessions before its parts go. With QUILLON_SCREENSHOT_DIR set the
// uploading window is kept as editor-Formbm-uploading.png.

#include "FormbmGridSupport.h"

#include "editor/SubmitView.h"
#include "editor/SubmitWorkflow.h"
#include "editor/EditorState.h"
#include "tests/config/Screenshot.h"

#include <QFile>
#include <QLabel>
#include <QSet>

#include <optional>

using namespace editor;
using namespace gridqtest;

namespace {

// What the test learns of the sessions after their window went.
struct DropLog
{
    int dropped = 0;
    bool busyWhenDropped = false;
    bool partsThere = false;
};

// What a session does through the window, by the commands that start it.
class ScriptedSessions : public SubmitWorkflow
{
public:
    ScriptedSessions(SubmitContext& context, DropLog& log) : m_ctx(context), m_log(log) {}

    bool available(const QString& command) const override { return enabled.contains(command); }

    void mnuSubmit_Click() override
    {
        // As a session that connected and waits for the server's answer.
        m_ctx.state.upload.unionbusy = true;
        m_ctx.view->setModeText(QStringLiteral("正在上载"));
        m_ctx.view->setConnectionText(QStringLiteral("127.0.0.1已连接"));
        m_ctx.view->showNetworkPicture(QStringLiteral("dnet.ico"));
    }
    void mnulogremote() override
    {
        login = m_ctx.view->askLogin(QStringLiteral("请输入union的用户名和口令:"), QStringLiteral("cat01"));
        asked = true;
    }
    void dropSessions() override
    {
        ++m_log.dropped;
        m_log.busyWhenDropped = m_ctx.state.upload.unionbusy;
        // The window's parts are still there when its sessions go: the session
        // may put its picture back and read the record.
        m_ctx.view->showNetworkPicture(QStringLiteral("dunnet.ico"));
        m_log.partsThere = m_ctx.state.editrecord && m_ctx.state.editrecord->count() > 0;
        m_ctx.state.upload.unionbusy = false;
    }

    // The session's answer came: back to browsing.
    void finish()
    {
        m_ctx.state.upload.unionbusy = false;
        m_ctx.view->setModeText(QStringLiteral("浏览状态"));
        m_ctx.view->showNetworkPicture(QStringLiteral("dunnet.ico"));
    }

    SubmitContext& context() { return m_ctx; }

    QSet<QString> enabled{QStringLiteral("mnuSubmit"), QStringLiteral("tool:submit"),
                          QStringLiteral("mnulogremote"), QStringLiteral("tool:login")};
    std::optional<SubmitLogin> login;
    bool asked = false;

private:
    SubmitContext& m_ctx;
    DropLog& m_log;
};

QString panel(Formbm& w, int number)
{
    auto* label = w.findChild<QLabel*>(QStringLiteral("StatusBar1Panel%1").arg(number));
    return label ? label->text() : QStringLiteral("<no panel>");
}

QLabel* picture(Formbm& w)
{
    return w.findChild<QLabel*>(QStringLiteral("pic2"));
}

QImage shippedIcon(const char* name)
{
    return QImage(QStringLiteral(QUILLON_PROGRAM_FOLDER) + QLatin1String(name))
        .convertToFormat(QImage::Format_ARGB32);
}

QImage shown(Formbm& w)
{
    return picture(w)->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class FormbmSubmitViewTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_sessions = nullptr;
        m_drops = DropLog();
        m_world = std::make_unique<World>();
        m_world->services.makeSubmitWorkflow = [this](SubmitContext& context) {
            auto sessions = std::make_unique<ScriptedSessions>(context, m_drops);
            m_sessions = sessions.get();
            return sessions;
        };
        // The program folder holds the icons the build ships.
        for (const char* name : {"dnet.ico", "dunnet.ico"})
            QVERIFY(QFile::copy(QStringLiteral(QUILLON_PROGRAM_FOLDER) + QLatin1String(name),
                                m_world->env.programFolder() + QLatin1String(name)));
    }
    void cleanup()
    {
        m_world.reset();
        shell::shellState().login = shell::LoginState();
    }
    void panelsAndPictureFollowTheUpload();
    void loginAnswerReachesTheSession_data();
    void loginAnswerReachesTheSession();
    void returnedRecordFileIsTheWindowsSaveDialog_data();
    void returnedRecordFileIsTheWindowsSaveDialog();
    void enablesFollowTheWorkflowWhenItSaysSo();
    void closeWhileUploadingAsksAndDropsTheSessions();

private:
    std::unique_ptr<World> m_world;
    ScriptedSessions* m_sessions = nullptr;
    DropLog m_drops;
};

void FormbmSubmitViewTest::panelsAndPictureFollowTheUpload()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    QVERIFY(m_sessions);
    QVERIFY(!shippedIcon("dnet.ico").isNull());
    QCOMPARE(shown(*w), shippedIcon("dunnet.ico"));

    QAction* submit = w->command(QStringLiteral("mnuSubmit"));
    QVERIFY(submit && submit->isEnabled());
    submit->trigger();
    QCOMPARE(panel(*w, 1), QStringLiteral("正在上载"));
    QCOMPARE(panel(*w, 2), QStringLiteral("127.0.0.1已连接"));
    QCOMPARE(picture(*w)->property("picture").toString(), QStringLiteral("dnet.ico"));
    QCOMPARE(shown(*w), shippedIcon("dnet.ico"));
    QVERIFY(shown(*w) != shippedIcon("dunnet.ico"));
    QVERIFY(configtest::renderAndKeep(w, QStringLiteral("editor-Formbm-uploading")));

    m_sessions->finish();
    QCOMPARE(panel(*w, 1), QStringLiteral("浏览状态"));
    QCOMPARE(shown(*w), shippedIcon("dunnet.ico"));
}

void FormbmSubmitViewTest::loginAnswerReachesTheSession_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void FormbmSubmitViewTest::loginAnswerReachesTheSession()
{
    QFETCH(bool, confirm);
    QStringList prompts;
    m_world->env.windows().setRemoteLoginDialog([&](const QString& prompt, const QString& user, QObject*) {
        prompts << prompt + QLatin1Char('|') + user;
        if (confirm) {
            shell::shellState().login.remoteuser = QStringLiteral("cat02");
            shell::shellState().login.remotepassword = QStringLiteral("secret");
        }
        return confirm;
    });
    Formbm* w = m_world->open();
    QVERIFY(w);
    QVERIFY(w->runCommand(QStringLiteral("tool:login")) || w->runCommand(QStringLiteral("mnulogremote")));
    QVERIFY(m_sessions->asked);
    QCOMPARE(prompts, QStringList{QStringLiteral("请输入union的用户名和口令:|cat01")});
    QCOMPARE(m_sessions->login.has_value(), confirm);
    if (confirm) {
        QCOMPARE(m_sessions->login->userName, QStringLiteral("cat02"));
        QCOMPARE(m_sessions->login->password, QStringLiteral("secret"));
    }
    // The typed password went to the session only.
    QVERIFY(shell::shellState().login.remotepassword.isEmpty());
}

void FormbmSubmitViewTest::returnedRecordFileIsTheWindowsSaveDialog_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("chosen") << QStringLiteral("/tmp/upload/returned.opl");
    QTest::newRow("cancelled") << QString();
}

void FormbmSubmitViewTest::returnedRecordFileIsTheWindowsSaveDialog()
{
    QFETCH(QString, answer);
    ScriptedFileDialogs dialogs;
    if (!answer.isEmpty())
        dialogs.queue(answer);
    m_world->services.cataloguing.fileDialogs = &dialogs;
    Formbm* w = m_world->open();
    QVERIFY(w);
    const QString folder = m_world->env.userDataFolder() + QStringLiteral("submit/");
    const QString filter = QStringLiteral(" GBK Text (*.opl)| *.opl");
    QCOMPARE(m_sessions->context().view->askReturnedRecordFile(folder, filter), answer);
    m_world->services.cataloguing.fileDialogs = nullptr;
    QCOMPARE(dialogs.requests.size(), 1);
    const FileRequest& request = dialogs.requests.first();
    QCOMPARE(request.title, QStringLiteral("上载"));
    QCOMPARE(request.folder, folder);
    QCOMPARE(request.filter, filter);
    QVERIFY(request.save);
}

void FormbmSubmitViewTest::enablesFollowTheWorkflowWhenItSaysSo()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    const QStringList items{QStringLiteral("mnuSubmit"), QStringLiteral("submit"), QStringLiteral("mnulogremote"),
                            QStringLiteral("login")};
    for (const QString& item : items)
        QVERIFY2(w->command(item) && w->command(item)->isEnabled(), qPrintable(item));
    // While a session runs the workflow keeps its items off and says so.
    m_sessions->enabled.clear();
    m_sessions->context().commandsChanged();
    for (const QString& item : items)
        QVERIFY2(!w->command(item)->isEnabled(), qPrintable(item));
    QVERIFY(!w->runCommand(QStringLiteral("mnuSubmit")));
    m_sessions->enabled = {QStringLiteral("mnuSubmit")};
    m_sessions->context().commandsChanged();
    QVERIFY(w->command(QStringLiteral("mnuSubmit"))->isEnabled());
    QVERIFY(!w->command(QStringLiteral("login"))->isEnabled());
}

void FormbmSubmitViewTest::closeWhileUploadingAsksAndDropsTheSessions()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    QPointer<Formbm> window(w);
    QVERIFY(w->runCommand(QStringLiteral("mnuSubmit")));
    platform::ScriptedMessageSink& messages = m_world->env.messages();
    messages.shown.clear();

    messages.queueAnswer(platform::Answer::Cancel);
    w->close();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("现正在上载,是否退出")});
    QVERIFY(window && w->isVisible());
    QCOMPARE(m_drops.dropped, 0);
    QVERIFY(w->state().upload.unionbusy);

    messages.queueAnswer(platform::Answer::Ok);
    w->close();
    QCOMPARE(messages.texts().size(), 2);
    QCOMPARE(messages.texts().last(), QStringLiteral("现正在上载,是否退出"));
    QCOMPARE(m_drops.dropped, 1);
    QVERIFY(m_drops.busyWhenDropped);
    QVERIFY(m_drops.partsThere);
}

QTEST_MAIN(FormbmSubmitViewTest)
#include "formbm_submitview_qtest.moc"
