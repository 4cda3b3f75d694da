// The windows that the shell's logic opens through the window factory, so that
// the logic links no widgets: the shell's registration gives a Z39.50 host
// without a prompt of its own the login dialog in remote mode (on the host's
// window), server notices the notice window, and without a registered dialog
// the logic asks nobody.

#include "support/ShellTestEnvironment.h"

#include "shell/FormNotify.h"
#include "shell/ServerNotices.h"
#include "shell/ShellState.h"
#include "shell/TarnicHost.h"
#include "shell/frmLogin.h"
#include "z39_50_control/Tarnic.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace shell;
using shell::testing::ShellTestEnvironment;

namespace {
// Drives the shell's logic until it opens a window through the factory, and answers that window
// from a polling timer. A test that expects a window arms the timer first, because the call it
// then makes may not return until the modal dialog is closed, and afterwards checks what the
// dialog was given and what came back from it. The timer and its flag are shared by the test
// functions, so cleanup has to disarm the timer before the environment goes.
const QString kHost = QStringLiteral("union");
constexpr int kPatience = 10000;
} // namespace

class RegisteredWindowsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hostAsksThroughTheLoginDialogOnItsWindow();
    void hostWithoutARegisteredDialogAsksNobody();
    void noticesOpenTheNoticeWindow();

private:
    // Answers the first modal dialog of type Dialog with act, polling until it comes.
    template <typename Dialog>
    void answerModal(std::function<void(Dialog*)> act)
    {
        // The handler connected below stays until cleanup, so arming twice in one test would leave
        // both handlers running.
        m_answered = false;
        connect(&m_typist, &QTimer::timeout, this, [this, act] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || m_answered)
                return;
            // Set before act runs, because act may spin the event loop and let the timer fire
            // again on the same dialog.
            m_answered = true;
            act(dialog);
        });
        m_typist.start(20);
    }
    // Stores a host whose name and password still need asking; the stored name is what the dialog
    // should propose.
    void writeUnconfirmedHost()
    {
        const QString section = QStringLiteral("Hosts\\") + kHost;
        m_env->settings().writeSetting(platform::kClientKey, section, QStringLiteral("checkuser"),
                                       QStringLiteral("False"));
        m_env->settings().writeSetting(platform::kClientKey, section, QStringLiteral("checkpasswd"),
                                       QStringLiteral("False"));
        m_env->settings().writeSetting(platform::kClientKey, section, QStringLiteral("username"),
                                       QStringLiteral("stored"));
    }

    std::unique_ptr<ShellTestEnvironment> m_env;
    QTimer m_typist;
    bool m_answered = false;
};

void RegisteredWindowsTest::init()
{
    m_env = std::make_unique<ShellTestEnvironment>();
}

void RegisteredWindowsTest::cleanup()
{
    // Stopping and disconnecting first keeps a late tick from calling a handler that holds
    // references to a finished test's locals.
    m_typist.stop();
    m_typist.disconnect();
    m_env.reset();
}

void RegisteredWindowsTest::hostAsksThroughTheLoginDialogOnItsWindow()
{
    writeUnconfirmedHost();
    QWidget window;
    auto* host = new TarnicHost(&window, m_env->services());
    QWidget* dialogParent = nullptr;
    QString proposed;
    answerModal<frmLogin>([&](frmLogin* login) {
        dialogParent = login->parentWidget();
        proposed = login->txtusername->text();
        login->txtusername->setText(QStringLiteral("cat01"));
        login->txtPassword->setText(QStringLiteral("pw-7"));
        login->txtPassword2->setText(QStringLiteral("pw-7"));
        login->cmdOK->click();
    });
    // Returns after the dialog was answered, so the values captured by reference are filled for
    // the checks below.
    QCOMPARE(host->applyHostLogin(kHost), TarnicHost::Login::Ready);
    QVERIFY(m_answered);
    QCOMPARE(dialogParent, &window);
    QCOMPARE(proposed, QStringLiteral("stored"));
    QCOMPARE(host->control().UserName(), QStringLiteral("cat01"));
    QCOMPARE(host->control().Password(), QStringLiteral("pw-7"));
}

void RegisteredWindowsTest::hostWithoutARegisteredDialogAsksNobody()
{
    writeUnconfirmedHost();
    // The services stay the same except for this empty factory, which is declared ahead of host so
    // that it outlives it.
    const WindowFactory none;
    ProgramServices services = m_env->services();
    QObject window;
    TarnicHost host(&window, ProgramServices{services.settings, services.messages, services.login, services.store,
                                             services.notices, none});
    // With no dialog to open, the login ends as cancelled instead of waiting; no answer is armed
    // here.
    QCOMPARE(host.applyHostLogin(kHost), TarnicHost::Login::Cancelled);
}

void RegisteredWindowsTest::noticesOpenTheNoticeWindow()
{
    QVERIFY(m_env->openProgramLocalStore());
    Tarnic control;
    control.setServer(QStringLiteral("union.example"));
    control.setPort(210);
    answerModal<FormNotify>([](FormNotify* window) { window->reject(); });
    handleServerNotice(control, QStringLiteral("新书通报") + QChar(0x1F) + QStringLiteral("http://x/1"), true,
                       m_env->services());
    // Runs the event loop for up to 10 seconds, which covers a window that opens only after the
    // handler has returned.
    QTRY_VERIFY_WITH_TIMEOUT(m_answered, kPatience);
}

QTEST_MAIN(RegisteredWindowsTest)
#include "registeredwindows_qtest.moc"
