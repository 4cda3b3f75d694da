// The login dialog's rules: local login against table_user with the right
// check and the forced change of the initial administrator password, the
// remote prompt with its three tries, cancel and the close box.

#include "support/ShellTestEnvironment.h"

#include "shell/LocalStore.h"
#include "shell/LoginLogic.h"
#include "shell/MainWindowLoad.h"
#include "shell/MDIMainForm.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/frmLogin.h"

#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

using namespace shell;
using shell::testing::ShellTestEnvironment;
using Step = LoginLogic::Step;

// Most tests drive LoginLogic directly and read the outcome from its returned Step, the login
// state and the recorded messages; the later ones click through a real frmLogin. QtTest runs
// initTestCase() once and init() and cleanup() around each test, so a test may change passwords or
// close the store without touching the next one.
class LoginTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void localLoginSetsTheUserButKeepsNoPassword();
    void loginWorksOnTheStateItIsGiven();
    void localLoginRefusals();
    void rightCheck();
    void legacyClearPasswordLogsInOnceAndIsHashed();
    void initialAdministratorPasswordMustBeChanged();
    void remoteMismatchesEndAfterThree();
    void remoteConfirmed();
    void cancelClearsTheRemotePair();
    void closeBoxAsksInLocalMode();
    void dialogLayoutByMode();
    void remotePromptThroughTheDialog();
    void administratorChangesThePasswordInTheDialog();
    void aLocalLoginShowsInTheMainWindow();

private:
    // Rebuilt by init() for each test, so messages and settings of one test never reach another.
    std::unique_ptr<ShellTestEnvironment> m_env;
    QTemporaryDir m_template; // the users are hashed once, then copied per test
};

// Three users cover the cases: the administrator with the initial password, editor with right 1
// and checker with right 2. The tests rely on these names, passwords and rights, so a change here
// has to be followed there.
void LoginTest::initTestCase()
{
    QVERIFY(ShellTestEnvironment::createLocalStore(m_template.path()));
    LocalStore db(QStringLiteral("template"));
    QVERIFY(db.open(m_template.path()));
    QVERIFY(db.users().seedAdministrator(kDefaultAdminPassword));
    QVERIFY(db.users().add(QStringLiteral("editor"), QStringLiteral("e-pass"), 1) != 0);
    QVERIFY(db.users().add(QStringLiteral("checker"), QStringLiteral("c-pass"), 2) != 0);
    // Closed before init() copies the file, so that the copies are not taken from a store still in
    // use.
    db.close();
}

// A failing QVERIFY here makes QtTest skip the test function, so no test runs on a half-prepared
// store.
void LoginTest::init()
{
    // Comes first because the folder the store is copied into belongs to it. Several tests also
    // count on empty login fields at their start.
    m_env = std::make_unique<ShellTestEnvironment>();
    // QFile::copy() refuses to overwrite, so the user data folder must not hold a store yet. The
    // path is joined without a separator, so userDataFolder() has to end in one.
    QVERIFY(
        QFile::copy(m_template.filePath(LocalStore::kFileName), m_env->userDataFolder() + LocalStore::kFileName));
    auto db = std::make_shared<LocalStore>();
    QVERIFY(db->open(m_env->userDataFolder()));
    // Tests that close or query state.localDb work on this same object, and through it on this
    // test's copy of the file.
    shellState().localDb = db;
    shellState().folders.databaseFolder = m_env->userDataFolder();
}

void LoginTest::cleanup()
{
    m_env.reset();
}

void LoginTest::localLoginSetsTheUserButKeepsNoPassword()
{
    ShellState& state = shellState();
    state.login.localmode = true;
    // Lets editor in although its right is only 1; rightCheck() shows the same login refused when
    // this is false.
    state.login.norightcheck = true;
    LoginLogic login(m_env->settings(), m_env->messages(), shellState().login, programLocalStore());
    QCOMPARE(login.okLocal(QStringLiteral("editor"), QStringLiteral("e-pass")), Step::Close);
    QCOMPARE(state.login.loginresult, QStringLiteral("True"));
    QCOMPARE(state.login.loginuser, QStringLiteral("editor"));
    QCOMPARE(state.login.loginright, 1);
    // Id 1 is the administrator's, as initialAdministratorPasswordMustBeChanged() checks, so an
    // added user has to get a higher one.
    QVERIFY(state.login.loginuserid > 1);
    QVERIFY(state.login.isLocalUserLoggedIn());
    QVERIFY(m_env->messages().shown.isEmpty());
}

void LoginTest::loginWorksOnTheStateItIsGiven()
{
    // Its own users and store: the program-wide ones stay closed and untouched.
    shellState().localDb->close();
    LoginState own;
    own.localmode = true;
    own.norightcheck = true;
    // A second store on the same file. With the program-wide one closed, a login that went there
    // instead would return StayOpen, as the end of localLoginRefusals() shows.
    LocalStore store(QStringLiteral("ownLogin"));
    QVERIFY(store.open(m_env->userDataFolder()));
    LoginLogic login(m_env->settings(), m_env->messages(), own, store);
    QCOMPARE(login.okLocal(QStringLiteral("editor"), QStringLiteral("e-pass")), Step::Close);
    QCOMPARE(own.loginuser, QStringLiteral("editor"));
    QCOMPARE(own.loginresult, QStringLiteral("True"));
    // The login has succeeded, so a value here would mean that the logic wrote to the global state
    // instead of the one passed in.
    QVERIFY(shellState().login.loginuser.isEmpty());
    QVERIFY(shellState().login.loginresult.isEmpty());
    QVERIFY(m_env->messages().shown.isEmpty());
}

// Refusals come in three kinds: an empty field, a wrong name or password, and a closed store. Each
// leaves the dialog open with one message, and the same LoginLogic is used throughout so that a
// hidden try counter would show.
void LoginTest::localLoginRefusals()
{
    ShellState& state = shellState();
    state.login.localmode = true;
    state.login.norightcheck = true;
    LoginLogic login(m_env->settings(), m_env->messages(), shellState().login, programLocalStore());
    QCOMPARE(login.okLocal(QString(), QStringLiteral("x")), Step::StayOpen);
    QCOMPARE(login.okLocal(QStringLiteral("editor"), QString()), Step::StayOpen);
    // Each try costs a slow hash; three show that wrong tries are not counted.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(login.okLocal(QStringLiteral("editor"), QStringLiteral("wrong")), Step::StayOpen);
    QCOMPARE(login.okLocal(QStringLiteral("nobody"), QStringLiteral("e-pass")), Step::StayOpen);
    // Two empty-field messages, then four for three wrong passwords and one unknown name, six in
    // all. The unknown name gets the same text as a wrong password, so the message does not tell
    // which names exist.
    QStringList expected{QStringLiteral("请填写用户名和口令"), QStringLiteral("请填写用户名和口令")};
    for (int i = 0; i < 4; ++i)
        expected << QStringLiteral("错误的用户名或口令");
    QCOMPARE(m_env->messages().texts(), expected);
    // No lock-out: the right password still works.
    QCOMPARE(login.okLocal(QStringLiteral("editor"), QStringLiteral("e-pass")), Step::Close);
    state.localDb->close();
    // Emptied so that the count below covers only the message for the closed store.
    m_env->messages().shown.clear();
    QCOMPARE(login.okLocal(QStringLiteral("editor"), QStringLiteral("e-pass")), Step::StayOpen);
    QCOMPARE(m_env->messages().shown.size(), 1);
}

void LoginTest::rightCheck()
{
    ShellState& state = shellState();
    state.login.localmode = true;
    state.login.norightcheck = false;
    // A marker: if a refused login wrote the user before checking the right, this value would be
    // gone.
    state.login.loginuser = QStringLiteral("before");
    LoginLogic login(m_env->settings(), m_env->messages(), shellState().login, programLocalStore());
    // The password is correct, so only the right can refuse: editor has 1 and is turned away,
    // while checker with 2 passes below.
    QCOMPARE(login.okLocal(QStringLiteral("editor"), QStringLiteral("e-pass")), Step::StayOpen);
    QCOMPARE(m_env->messages().texts(), QStringList{QStringLiteral("权限不够")});
    QCOMPARE(state.login.loginuser, QStringLiteral("before"));
    QCOMPARE(login.okLocal(QStringLiteral("checker"), QStringLiteral("c-pass")), Step::Close);
    QCOMPARE(state.login.loginright, 2);
}

// Follows one row through its change: it is inserted with a readable password, the first login
// accepts that and replaces it with a hash, and the second login has to succeed against the hash.
void LoginTest::legacyClearPasswordLogsInOnceAndIsHashed()
{
    ShellState& state = shellState();
    QSqlQuery q(state.localDb->database());
    // Written by plain SQL because the row must hold the password as readable text; the fixed id 9
    // lets the later query find it again.
    QVERIFY(q.exec(QStringLiteral(
        "INSERT INTO table_user (userid, username, password, userright) VALUES (9, 'old', 'clear-pw', 1)")));
    state.login.localmode = true;
    state.login.norightcheck = true;
    LoginLogic login(m_env->settings(), m_env->messages(), shellState().login, programLocalStore());
    QCOMPARE(login.okLocal(QStringLiteral("old"), QStringLiteral("clear-pw")), Step::Close);
    QCOMPARE(state.login.loginuserid, 9);
    // next() must move the query onto the row before value(0) can be read.
    QVERIFY(q.exec(QStringLiteral("SELECT password FROM table_user WHERE userid = 9")) && q.next());
    const QString stored = q.value(0).toString();
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains(QStringLiteral("clear-pw")));
    LoginLogic again(m_env->settings(), m_env->messages(), shellState().login, programLocalStore());
    QCOMPARE(again.okLocal(QStringLiteral("old"), QStringLiteral("clear-pw")), Step::Close);
    // The stored text must not work as a password itself. A check that still compared the column
    // directly, as for a readable entry, would let it in.
    QCOMPARE(again.okLocal(QStringLiteral("old"), stored), Step::StayOpen);
}

void LoginTest::initialAdministratorPasswordMustBeChanged()
{
    ShellState& state = shellState();
    state.login.localmode = true;
    state.login.norightcheck = false;
    LoginLogic login(m_env->settings(), m_env->messages(), shellState().login, programLocalStore());
    // The name and password are right, yet the login is not finished: the user stays unset until
    // changePassword() accepts a new password. That call takes no user name, so it depends on this
    // one having come first on the same object.
    QCOMPARE(login.okLocal(QStringLiteral("admin"), kDefaultAdminPassword), Step::ChangePassword);
    QVERIFY(state.login.loginuser.isEmpty());
    QCOMPARE(login.changePassword(QStringLiteral("new-1"), QStringLiteral("new-2")), Step::ChangePassword);
    // Both entries agree, but they repeat the initial password, so the change is asked for again.
    QCOMPARE(login.changePassword(kDefaultAdminPassword, kDefaultAdminPassword), Step::ChangePassword);
    QCOMPARE(login.changePassword(QStringLiteral("s3cret"), QStringLiteral("s3cret")), Step::Close);
    QCOMPARE(state.login.loginuser, QStringLiteral("admin"));
    QCOMPARE(state.login.loginuserid, 1);
    // Asks the store itself, to show that the new password was saved and not just accepted by the
    // dialog logic.
    QVERIFY(!state.localDb->users().verifyLogin(QStringLiteral("admin"), kDefaultAdminPassword));
    QVERIFY(state.localDb->users().verifyLogin(QStringLiteral("admin"), QStringLiteral("s3cret")));
    // The new password logs in at once.
    LoginLogic again(m_env->settings(), m_env->messages(), shellState().login, programLocalStore());
    QCOMPARE(again.okLocal(QStringLiteral("admin"), QStringLiteral("s3cret")), Step::Close);
}

// Only filled-in confirmations that differ are counted. Here the empty one costs nothing, then
// "P", "q" and "r" are mismatches one, two and three, and the third returns Close with the login
// still refused.
void LoginTest::remoteMismatchesEndAfterThree()
{
    ShellState& state = shellState();
    state.login.localmode = false;
    state.login.loginok = false;
    LoginLogic login(m_env->settings(), m_env->messages(), shellState().login, programLocalStore());
    // Nothing has been entered yet: in remote mode constructing LoginLogic already sets the
    // refusal, so a prompt that ends without a confirmed pair reads as failed.
    QCOMPARE(state.login.loginresult, QStringLiteral("False"));
    // An empty confirmation is no mismatch.
    QCOMPARE(login.okRemote(QStringLiteral("u"), QStringLiteral("p"), QString()), Step::StayOpen);
    // Differs only in case, which is enough for a mismatch.
    QCOMPARE(login.okRemote(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("P")), Step::StayOpen);
    QCOMPARE(login.okRemote(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("q")), Step::StayOpen);
    QCOMPARE(login.okRemote(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("r")), Step::Close);
    // Four messages for four calls: the third mismatch shows the farewell text in place of the
    // usual request, not in addition to it.
    QCOMPARE(m_env->messages().texts(),
             (QStringList{QStringLiteral("请填写用户名和口令"), QStringLiteral("请填写用户名和口令"),
                          QStringLiteral("请填写用户名和口令"),
                          QStringLiteral("你已经3次将用户名和口令输入错误，欢迎你下次登录!")}));
    QVERIFY(!state.login.loginok);
    QCOMPARE(state.login.loginresult, QStringLiteral("False"));
    // A new showing allows three more tries.
    LoginLogic next(m_env->settings(), m_env->messages(), shellState().login, programLocalStore());
    // The count lives in the LoginLogic object, so a new one starts from zero even though the
    // login state is shared.
    QCOMPARE(next.okRemote(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("x")), Step::StayOpen);
}

void LoginTest::remoteConfirmed()
{
    ShellState& state = shellState();
    state.login.localmode = false;
    LoginLogic login(m_env->settings(), m_env->messages(), shellState().login, programLocalStore());
    QCOMPARE(login.okRemote(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("p")), Step::Close);
    QVERIFY(state.login.loginok);
    QCOMPARE(state.login.loginresult, QStringLiteral("True"));
    QCOMPARE(state.login.remoteuser, QStringLiteral("u"));
    QCOMPARE(state.login.remotepassword, QStringLiteral("p"));
    // The remote pair is kept apart from the local user; confirming it must not look like a local
    // login.
    QVERIFY(state.login.loginuser.isEmpty());
}

// All three remote fields are filled beforehand, so the checks prove that cancel() resets them and
// not that they were empty anyway.
void LoginTest::cancelClearsTheRemotePair()
{
    ShellState& state = shellState();
    state.login.localmode = true;
    state.login.remoteuser = QStringLiteral("u");
    state.login.remotepassword = QStringLiteral("p");
    state.login.loginok = true;
    LoginLogic login(m_env->settings(), m_env->messages(), shellState().login, programLocalStore());
    login.cancel();
    QVERIFY(state.login.remoteuser.isEmpty() && state.login.remotepassword.isEmpty());
    QCOMPARE(state.login.loginresult, QStringLiteral("False"));
    QVERIFY(!state.login.loginok);
}

void LoginTest::closeBoxAsksInLocalMode()
{
    ShellState& state = shellState();
    state.login.localmode = true;
    state.login.loginresult.clear();
    LoginLogic login(m_env->settings(), m_env->messages(), shellState().login, programLocalStore());
    // Answers are queued before the call because mayClose() asks its question and needs the reply
    // at once. A No leaves the matter open, so the next call asks again; a Yes is remembered.
    m_env->messages().queueAnswer(platform::Answer::No);
    QVERIFY(!login.mayClose());
    m_env->messages().queueAnswer(platform::Answer::Yes);
    QVERIFY(login.mayClose());
    QCOMPARE(state.login.loginresult, QStringLiteral("False"));
    QCOMPARE(m_env->messages().texts(),
             (QStringList{QStringLiteral("暂放弃登录？"), QStringLiteral("暂放弃登录？")}));
    QVERIFY(login.mayClose()); // decided: no further question
    QCOMPARE(m_env->messages().shown.size(), 2);
}

void LoginTest::dialogLayoutByMode()
{
    // The mode has to be set before the dialog is built, as the constructor lays it out
    // accordingly.
    shellState().login.localmode = true;
    frmLogin local(m_env->services());
    QCOMPARE(local.windowTitle(), QStringLiteral("登录客户端临时库"));
    QCOMPARE(local.txtusername->text(), QStringLiteral("admin"));
    // The dialog is never shown, so isVisible() would be false for every field; isHidden() tells
    // which ones were hidden on purpose.
    QVERIFY(local.Label1->isHidden() && local.txtPassword2->isHidden());
    QCOMPARE(local.lblusername->text(), QStringLiteral("用户姓名："));
    QCOMPARE(local.txtPassword->echoMode(), QLineEdit::Password);

    shellState().login.localmode = false;
    frmLogin remote(m_env->services());
    QCOMPARE(remote.windowTitle(), QStringLiteral("登录远程服务器"));
    QVERIFY(!remote.Label1->isHidden() && !remote.txtPassword2->isHidden());
    QCOMPARE(remote.txtPassword2->echoMode(), QLineEdit::Password);
}

namespace {

// Runs body on the modal login dialog as soon as it is shown.
template <typename Body>
void onDialog(Body body)
{
    // Must be set up before the call that opens the dialog, since that call blocks: the timer
    // fires inside the dialog's own event loop. The body is copied because onDialog() has returned
    // by then, while variables it captures by reference stay alive in the waiting test.
    QTimer::singleShot(0, [body] {
        auto* dialog = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
        // A failure here leaves only the lambda, not the test function that is waiting for the
        // dialog.
        QVERIFY(dialog);
        body(dialog);
    });
}

} // namespace

void LoginTest::remotePromptThroughTheDialog()
{
    QString prompt;
    onDialog([&prompt](frmLogin* dialog) {
        // Read while the dialog is open, because it is gone once remoteLogin() returns. The user
        // name is not typed: it comes from the third argument, "cat01".
        prompt = dialog->Label1->text();
        dialog->txtPassword->setText(QStringLiteral("pw"));
        dialog->txtPassword2->setText(QStringLiteral("pw"));
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
    QVERIFY(frmLogin::remoteLogin(m_env->services(), QStringLiteral("请输入UNION的用户名和口令:"),
                                  QStringLiteral("cat01")));
    QCOMPARE(prompt, QStringLiteral("请输入UNION的用户名和口令:"));
    QCOMPARE(shellState().login.remoteuser, QStringLiteral("cat01"));
    QCOMPARE(shellState().login.remotepassword, QStringLiteral("pw"));
    // okRemote() by itself leaves "True", as remoteConfirmed() shows, so remoteLogin() must not
    // let that result remain after the prompt.
    QVERIFY(shellState().login.loginresult.isEmpty());
}

void LoginTest::administratorChangesThePasswordInTheDialog()
{
    bool changeShown = false;
    onDialog([&changeShown](frmLogin* dialog) {
        // Only the password is entered, since the dialog starts with "admin" as the user name.
        dialog->txtPassword->setText(kDefaultAdminPassword);
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        // Sampled between the two clicks: the first one turns the same dialog into the password
        // change, showing the second field and locking the user name. The second click then
        // confirms the new password and closes it.
        changeShown = !dialog->txtPassword2->isHidden() && !dialog->txtusername->isEnabled();
        dialog->txtPassword->setText(QStringLiteral("n3w"));
        dialog->txtPassword2->setText(QStringLiteral("n3w"));
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
    QVERIFY(frmLogin::localLogin(m_env->services(), false));
    QVERIFY(changeShown);
    QCOMPARE(shellState().login.loginuser, QStringLiteral("admin"));
    QVERIFY(shellState().localDb->users().verifyLogin(QStringLiteral("admin"), QStringLiteral("n3w")));
}

void LoginTest::aLocalLoginShowsInTheMainWindow()
{
    // Declared before the main window that is built on it, so that it is destroyed after it.
    const WindowFactory noDialogs;
    MDIMainForm main(noDialogs);
    shellState().windows.mainWindow = &main;
    // Empty before the login, so the text checked at the end can only come from it.
    QCOMPARE(main.statusText(), QString());
    onDialog([](frmLogin* dialog) {
        dialog->txtusername->setText(QStringLiteral("editor"));
        dialog->txtPassword->setText(QStringLiteral("e-pass"));
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
    // The true argument lets editor through with right 1; the administrator's test passes false.
    QVERIFY(frmLogin::localLogin(m_env->services(), true));
    QCOMPARE(main.statusText(), QStringLiteral("已登录客户端临时库：editor"));
    // The window is a local variable, so the global state must not keep its address beyond this
    // function.
    shellState().windows.mainWindow = nullptr;
}

// Supplies main() with a QApplication, which the dialogs need. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(LoginTest)
#include "login_qtest.moc"
