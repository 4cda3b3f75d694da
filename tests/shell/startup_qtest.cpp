// Start-up of the program in a temporary folder: the single-instance rule, the
// pending update, the database-folder check, the housekeeping in the local
// store, the main window's caption, menus and first search window.

#include "support/ShellTestEnvironment.h"

#include "shell/ChildWindow.h"
#include "shell/LocalStore.h"
#include "shell/MDIMainForm.h"
#include "shell/MainWindowLoad.h"
#include "shell/ResultWindow.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellState.h"
#include "shell/StartUp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSqlDatabase>
#include <QtTest>

#include <sys/stat.h>

using namespace shell;
using shell::testing::ShellTestEnvironment;

namespace {

// Section names below platform::kClientKey. The doubled backslash is one backslash in the stored
// name, so these are nested sections.
const QString kVersion = QStringLiteral("ConOnline\\Version");
const QString kPutTime = QStringLiteral("ConOnline\\PutTime");

// Reads from the client key unless the caller names another; the dbpath checks must pass
// platform::kInstallKey, because that value is kept there. QString's comparison treats null and
// empty alike, so a check against QString() accepts both.
QString setting(ShellTestEnvironment& env, const QString& section, const QString& name,
                const QString& key = platform::kClientKey)
{
    return env.settings().readSetting(key, section, name);
}

// Sets a flag of the version section ("append": an update is pending,
// "UpFile": a new updater is staged).
void setVersionFlag(ShellTestEnvironment& env, const QString& name)
{
    env.settings().writeSetting(platform::kClientKey, kVersion, name, QStringLiteral("T"));
}

// The parent folder is made first, because opening a QFile creates the file but not its folders.
// WriteOnly truncates what was there, and the bytes are flushed when f goes out of scope, so a
// start run afterwards finds the whole file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The bytes of a file; a file that cannot be read gives a text no test expects.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A child that, like an editor whose user cancels the save question, will
// not close while refuse is set.
class RefusingChild : public ChildWindow
{
public:
    RefusingChild() : ChildWindow(Kind::Catalog) {}
    bool refuse = true;

protected:
    // An ignored close event leaves the window open, which is how the refusal reaches whoever
    // asked for the close. With refuse cleared the event takes ChildWindow's normal path, so one
    // object can play both halves of updaterCloseRequestEndsTheProgram.
    void closeEvent(QCloseEvent* event) override
    {
        if (refuse)
            event->ignore();
        else
            ChildWindow::closeEvent(event);
    }
};

// A search window larger than the main window's own size, as the real one is.
class WideSearchWindow : public ResultWindow
{
public:
    // One constant gives the window its minimum and is also passed to setResultWindowMinimumSize,
    // so the room kept in advance and the window that later fills it agree on 900 by 300.
    static inline const QSize kMinimum{900, 300};
    WideSearchWindow() { setMinimumSize(kMinimum); }
};

// What a start left on the screen: the main window's size and its children's places.
struct ShownStart
{
    QSize mainWindow;
    QList<QRect> children;
};

// Records the children in the order subWindowList gives them, so comparing two results checks
// their number and order as well as their places. The values are copies and outlive the main
// window they came from.
ShownStart shownStart(MDIMainForm* main)
{
    ShownStart shown{main->size(), {}};
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
        shown.children.append(sub->geometry());
    return shown;
}

// A message sink that, while a message is "on screen", lets the updater ask
// the program to close, and keeps the answers it got.
class CloseRequestingSink : public platform::MessageSink
{
public:
    // The test builds the sink before it points startEnv.messages at it. The copy kept here
    // therefore still holds the former messages value and does not refer back to the sink.
    explicit CloseRequestingSink(const StartUpEnvironment& env) : m_env(env) {}
    QList<platform::SingleInstance::CloseAnswer> answers;

    // The close request is made inside show(), so start-up is still waiting for this message when
    // the answer is recorded. Returning Yes then accepts the reset of the database folder, which
    // lets the same run carry on to a running program.
    platform::Answer show(const QString&, platform::Buttons, platform::Icon, const QString&) override
    {
        answers.append(shell::testing::requestCloseWhileServing(m_env, 5000));
        return platform::Answer::Yes;
    }

private:
    StartUpEnvironment m_env;
};

// A search window that takes the program's store while it loads, as the real
// one's record commands do.
class StoreTakingWindow : public ResultWindow
{
public:
    // Static because the window is created by a factory during start-up and the test gets no
    // pointer to it beforehand. It outlives a single window, so a test must set it to null before
    // the run.
    static inline LocalStore* taken = nullptr;

protected:
    void onLoad() override
    {
        ResultWindow::onLoad();
        // Keeps the address, not the contents: at this moment the store need not be open, and the
        // test later checks that start-up opened this same object rather than replacing it.
        taken = &programLocalStore();
    }
};

} // namespace

// Qt Test runs the private slots as test functions in the order they are declared. They share no
// members: each builds its own ShellTestEnvironment, and a StartUp declared after it is destroyed
// before it.
class StartUpTest : public QObject
{
    Q_OBJECT
private slots:
    void secondInstanceIsRefused();
    void startWithoutItsInstanceFolderSaysSoAndEnds();
    void pendingUpdateWindowComesFirst();
    void unfinishedUpdateEndsTheProgram();
    void mainWindowCaptionMenusAndFirstSearchWindow();
    void emptyDbPathUsesTheSeededUserDataFolder();
    void firstStartMakesTheStoreAndItsFoldersTheUsersAlone();
    void databaseFolderCheckEndsAfterTheFourthFailure();
    void databaseFolderResetByYes();
    void searchHistoryTrimmedToThirty();
    void administratorSeededOnce();
    void stagedUpdaterInstalled();
    void stagedUpdaterMissingOnlyClearsTheFlag();
    void unrememberedPasswordsReset();
    // Not a test of its own: Qt Test finds it by the _data suffix and calls it to fill the table
    // that scheduleDefaults then runs through row by row.
    void scheduleDefaults_data();
    void scheduleDefaults();
    void colourSettings();
    void updaterCloseRequestEndsTheProgram();
    void closeRequestDuringAStartUpMessageIsRefused();
    void exitCommandEndsTheProgram();
    void firstSearchWindowKeepsTheStoreStartUpOpens();
    void firstSearchWindowOpensOnceTheMainWindowShows();
    void startPictureShowsWhenTheInstallationShipsOne();
    void endOfStartUpClosesTheStore();
};

// Both StartUp objects get the same environment values, and the first stays alive while the second
// runs; that overlap is what makes the second one a refused instance.
void StartUpTest::secondInstanceIsRefused()
{
    ShellTestEnvironment env;
    StartUpEnvironment startEnv = env.startUpEnvironment();
    StartUp first(startEnv);
    QCOMPARE(first.run(), StartUp::Outcome::Running);
    // Cleared so that the count below covers the second start's messages alone.
    env.messages().shown.clear();
    StartUp second(startEnv);
    QCOMPARE(second.run(), StartUp::Outcome::SecondInstance);
    QCOMPARE(env.messages().shown.size(), 1);
    QCOMPARE(env.messages().shown[0].text, QStringLiteral("程序已经运行，不能再次装载。"));
    QCOMPARE(env.messages().shown[0].title, QStringLiteral("Quillon"));
    QCOMPARE(env.messages().shown[0].icon, platform::Icon::Warning);
    // The refusal must not disturb the instance already running.
    QVERIFY(first.mainWindow()->isVisible());
}

// An instance folder that others may enter (or that is no folder) could hold
// a lock or socket another account placed: the start says so and ends before
// it touches anything, rather than run without them.
void StartUpTest::startWithoutItsInstanceFolderSaysSoAndEnds()
{
    ShellTestEnvironment env;
    StartUpEnvironment startEnv = env.startUpEnvironment();
    QVERIFY(QDir().mkpath(startEnv.instanceFolder));
    // The folder has to exist before its permissions can be changed, hence the mkpath above. The
    // current bits are kept and read and enter for others are added, so the owner's access is not
    // what makes the start fail.
    QVERIFY(QFile::setPermissions(startEnv.instanceFolder, QFile::permissions(startEnv.instanceFolder)
                                                               | QFileDevice::ReadOther | QFileDevice::ExeOther));
    StartUp startUp(startEnv);
    QCOMPARE(startUp.run(), StartUp::Outcome::InstanceUnavailable);
    QCOMPARE(env.messages().shown.size(), 1);
    const auto& shown = env.messages().shown[0];
    // The fixed beginning and the folder's path are checked separately, which leaves the wording
    // of the reason free. The actual text is printed when a check fails.
    QVERIFY2(shown.text.startsWith(QStringLiteral("无法建立程序的运行标志：")), qPrintable(shown.text));
    QVERIFY2(shown.text.contains(startEnv.instanceFolder), qPrintable(shown.text));
    QCOMPARE(shown.title, QStringLiteral("Quillon"));
    QCOMPARE(startUp.mainWindow(), nullptr);
    // Ending early must also leave nothing behind that looks like a running instance under this
    // name and folder.
    QVERIFY(!platform::SingleInstance::isRunning(startEnv.instanceName, startEnv.instanceFolder));
}

// An update that finishes lets the start go on. The callback takes the place of the update window
// and reports from inside the run whether a main window was already there.
void StartUpTest::pendingUpdateWindowComesFirst()
{
    ShellTestEnvironment env;
    setVersionFlag(env, QStringLiteral("append"));
    StartUpEnvironment startEnv = env.startUpEnvironment();
    // Starts as true so that the check below fails if the callback is never called, instead of
    // passing by accident.
    bool mainWindowExisted = true;
    int shown = 0;
    startEnv.showPendingUpdate = [&] {
        ++shown;
        mainWindowExisted = shellState().windows.mainWindow != nullptr;
        // Takes the flag away, as a finished update leaves it, and the true that follows tells
        // start-up to continue.
        env.settings().deleteSetting(platform::kClientKey, kVersion, QStringLiteral("append"));
        return true;
    };
    StartUp startUp(startEnv);
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    QCOMPARE(shown, 1);
    QVERIFY(!mainWindowExisted);
    QVERIFY(startUp.mainWindow()->isVisible());
}

// The counterpart of pendingUpdateWindowComesFirst: the callback returns false and leaves the flag
// set, so run() ends with UpdatePending after a single showing and before a main window is
// created.
void StartUpTest::unfinishedUpdateEndsTheProgram()
{
    ShellTestEnvironment env;
    setVersionFlag(env, QStringLiteral("append"));
    StartUpEnvironment startEnv = env.startUpEnvironment();
    int shown = 0;
    startEnv.showPendingUpdate = [&] {
        ++shown;
        return false;
    };
    StartUp startUp(startEnv);
    QCOMPARE(startUp.run(), StartUp::Outcome::UpdatePending);
    QCOMPARE(shown, 1);
    QVERIFY(startUp.mainWindow() == nullptr);
}

void StartUpTest::mainWindowCaptionMenusAndFirstSearchWindow()
{
    ShellTestEnvironment env;
    StartUp startUp(env.startUpEnvironment());
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    MDIMainForm* main = startUp.mainWindow();
    QCOMPARE(main->windowTitle(), QStringLiteral("Quillon V3.3.2"));
    // An ordinary first start asks and reports nothing; a message here would mean that one of the
    // checks had failed.
    QVERIFY(env.messages().shown.isEmpty());

    // Pairs of an action's object name and its caption. The names are the keys other code passes
    // to menuItem(), so renaming one breaks the lookup even when the menu looks unchanged.
    const QList<QPair<const char*, const char*>> items = {
        {"mnuSession", "文件"},
        {"mnuNew", "查询"},
        {"mnumodule", "编目"},
        {"mnuOriginEdit", "原编(缺省模板)"},
        {"mnuFileLoad", "打开记录"},
        {"mnuPrintSetup", "打印设置"},
        {"mnuExit", "退出"},
        {"mnuOption", "选项"},
        {"mnuOptionTool", "工具条"},
        {"mnuOptionStatus", "状态条"},
        {"mnuOptionSetting", "设置"},
        {"mnuSettingHost", "主机与数据库"},
        {"mnuSettingAttribute", "属性设置"},
        {"mnuSettingMarc", "marc设置"},
        {"mnuWindow", "窗体"},
        {"mnuhelp", "帮助"},
    };
    for (const auto& [name, caption] : items) {
        QAction* item = main->menuItem(QString::fromLatin1(name));
        // A missing item stops the test here, with its name as the message, before the pointer is
        // used.
        QVERIFY2(item, name);
        QCOMPARE(item->text(), QString::fromUtf8(caption));
    }
    // Hidden items still exist and can be found by name; they are just not visible.
    QVERIFY(!main->menuItem(QStringLiteral("mnuPrintSetup"))->isVisible());
    QVERIFY(!main->menuItem(QStringLiteral("mnuSettingAttribute"))->isVisible());
    QStringList topLevel;
    for (QAction* a : main->menuBar()->actions())
        topLevel << a->text();
    QCOMPARE(topLevel, (QStringList{QStringLiteral("文件"), QStringLiteral("选项"), QStringLiteral("窗体"),
                                    QStringLiteral("帮助")}));
    QStringList underFile;
    // Collects object names, not captions, and takes in hidden actions too: mnuPrintSetup is
    // expected in third place although it is not shown. The template and record items are absent
    // because they are not direct entries of this menu.
    for (QAction* a : main->menuItem(QStringLiteral("mnuSession"))->menu()->actions())
        underFile << a->objectName();
    QCOMPARE(underFile, (QStringList{QStringLiteral("mnuNew"), QStringLiteral("mnumodule"),
                                     QStringLiteral("mnuPrintSetup"), QStringLiteral("mnuExit")}));

    ShellState& state = shellState();
    // The list has two entries after one window because the first search window goes in slot 1.
    // The slot number appears again in the title and, as text, in the tag; a false entry in free
    // marks the slot as taken.
    QCOMPARE(state.windows.resultWindows.windows.size(), 2);
    QVERIFY(state.windows.resultWindows.windows[1]);
    QCOMPARE(state.windows.resultWindows.windows[1]->windowTitle(), QStringLiteral("查找窗体1"));
    QCOMPARE(state.windows.resultWindows.windows[1]->tag(), QStringLiteral("1"));
    QVERIFY(!state.windows.resultWindows.free[1]);
    QCOMPARE(state.texts.messageTexts[0], QStringLiteral("4"));
    QCOMPARE(state.texts.messageTexts[59], QStringLiteral("读取文件出错"));
    QCOMPARE(state.texts.labelTexts[75], QStringLiteral("集成性资源(IS)"));
    QVERIFY(state.login.loginuser.isEmpty());
    QCOMPARE(state.login.loginuserid, 0);

    // "查询" opens the next search window in slot 2.
    main->menuItem(QStringLiteral("mnuNew"))->trigger();
    // Slot 1 is taken, so the list grows from two entries to three and the new window is numbered
    // 2. The main window then holds two children.
    QCOMPARE(state.windows.resultWindows.windows.size(), 3);
    QCOMPARE(state.windows.resultWindows.windows[2]->windowTitle(), QStringLiteral("查找窗体2"));
    QCOMPARE(state.windows.resultWindows.windows[2]->winstate, QStringLiteral("select"));
    QCOMPARE(main->mdiArea()->subWindowList().size(), 2);
}

// The test stores no dbpath itself. After the start, the folder in the shell state and the dbpath
// value under the install key must both name the user data folder, and the store file must lie in
// it.
void StartUpTest::emptyDbPathUsesTheSeededUserDataFolder()
{
    ShellTestEnvironment env;
    StartUp startUp(env.startUpEnvironment());
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    QCOMPARE(shellState().folders.databaseFolder, env.userDataFolder());
    QCOMPARE(setting(env, QStringLiteral("dbpath"), QStringLiteral("dbpath"), platform::kInstallKey),
             env.userDataFolder());
    // Folder paths here end in a slash, so the file name is appended directly.
    QVERIFY(QFile::exists(env.userDataFolder() + LocalStore::kFileName));
    QVERIFY(shellState().localDb && shellState().localDb->isOpen());
}

// The local store holds the users' password hashes: on a first start the
// folders made for it are 0700 and the store 0600, whatever the umask.
void StartUpTest::firstStartMakesTheStoreAndItsFoldersTheUsersAlone()
{
    ShellTestEnvironment env;
    StartUpEnvironment startEnv = env.startUpEnvironment();
    // A path several levels below the temporary root, so that start-up has to make the parents as
    // well and the mode of each can be checked.
    startEnv.userDataFolder = env.root() + QStringLiteral("home/.local/share/quillon/");
    // With this umask, default creation would give 0755 for folders (0777 without 022) and 0644
    // for files (0666 without 022). The expected 0700 and 0600 can therefore only come from modes
    // that are set on purpose.
    const mode_t umask = ::umask(022);
    StartUp startUp(startEnv);
    // The outcome is stored and compared only after the umask is put back. A failing QCOMPARE
    // returns from the function at once, and the changed umask would then stay with the process
    // for later tests.
    const StartUp::Outcome outcome = startUp.run();
    ::umask(umask);
    QCOMPARE(outcome, StartUp::Outcome::Running);
    const auto modeOf = [](const QString& path) {
        struct stat st
        {};
        // The mask 07777 keeps the special bits along with the permissions, so an unexpected one
        // shows up too. If stat fails the result is 0, which matches neither expected mode.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(0);
    };
    for (const char* folder : {"home", "home/.local", "home/.local/share", "home/.local/share/quillon"})
        QCOMPARE(modeOf(env.root() + QLatin1String(folder)), mode_t(0700));
    QCOMPARE(modeOf(startEnv.userDataFolder + LocalStore::kFileName), mode_t(0600));
}

void StartUpTest::databaseFolderCheckEndsAfterTheFourthFailure()
{
    ShellTestEnvironment env;
    // Written without a trailing slash on purpose: the question must show the path with one, while
    // the stored value must come out as it went in.
    const QString wrong = env.root() + QStringLiteral("nowhere");
    env.settings().writeSetting(platform::kInstallKey, QStringLiteral("dbpath"), QStringLiteral("dbpath"), wrong);
    // Three refusals for three questions. The fourth failed check no longer asks but warns and
    // ends, which makes four messages in all.
    for (int i = 0; i < 3; ++i)
        env.messages().queueAnswer(platform::Answer::No);
    StartUp startUp(env.startUpEnvironment());
    QCOMPARE(startUp.run(), StartUp::Outcome::BadDatabaseFolder);
    const auto& shown = env.messages().shown;
    QCOMPARE(shown.size(), 4);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(shown[i].text, QStringLiteral("对不起，可能用户设定的临时目录的路径[") + wrong
                                    + QStringLiteral("/]有误\r\n是否允许将临时目录的路径设为默认值？"));
        QCOMPARE(shown[i].title, QStringLiteral("系统提示"));
        QCOMPARE(shown[i].buttons, platform::Buttons::YesNo);
    }
    QCOMPARE(shown[3].text, QStringLiteral("不正常的路径设置无法使系统正常工作，系统将退出。"));
    QCOMPARE(shown[3].title, QStringLiteral("系统警告"));
    // A dbpath without its trailing "/" is used with one, but not rewritten.
    QCOMPARE(setting(env, QStringLiteral("dbpath"), QStringLiteral("dbpath"), platform::kInstallKey), wrong);
    // Here the main window object already exists when the start is abandoned, unlike after an
    // unfinished update, so the test asks for its visibility and not for a null pointer.
    QVERIFY(!startUp.mainWindow()->isVisible());
}

// The first No makes start-up check the same wrong folder again; the Yes to the second question
// switches to the user data folder. That gives exactly two messages, and this time the stored
// dbpath is rewritten.
void StartUpTest::databaseFolderResetByYes()
{
    ShellTestEnvironment env;
    env.settings().writeSetting(platform::kInstallKey, QStringLiteral("dbpath"), QStringLiteral("dbpath"),
                                env.root() + QStringLiteral("nowhere/"));
    env.messages().queueAnswer(platform::Answer::No);
    env.messages().queueAnswer(platform::Answer::Yes);
    StartUp startUp(env.startUpEnvironment());
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    QCOMPARE(env.messages().shown.size(), 2);
    QCOMPARE(shellState().folders.databaseFolder, env.userDataFolder());
    QCOMPARE(setting(env, QStringLiteral("dbpath"), QStringLiteral("dbpath"), platform::kInstallKey),
             env.userDataFolder());
    QVERIFY(shellState().localDb->isOpen());
}

void StartUpTest::searchHistoryTrimmedToThirty()
{
    ShellTestEnvironment env;
    // The store file must be there before the test can open it and fill it ahead of the start.
    QVERIFY(ShellTestEnvironment::createLocalStore(env.userDataFolder()));
    QStringList stamps;
    {
        // The seeding store has a name of its own and is closed before start-up runs, so it stays
        // apart from the program's store that opens the same file.
        LocalStore db(QStringLiteral("seed"));
        QVERIFY(db.open(env.userDataFolder()));
        // Dates repeat, so the order needs the time as well.
        for (int i = 0; i < 35; ++i) {
            // Days run from 01 to 28 and then start again: rows 0 and 28 both fall on 20260101, at
            // 10:00:00 and 10:00:28. The zero padding gives stamps of equal length, so sorting
            // them as text sorts them by time.
            const QString date = QStringLiteral("202601%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
            const QString time = QStringLiteral("10:00:%1").arg(i, 2, 10, QLatin1Char('0'));
            QVERIFY(db.searchHistory().record(
                {QStringLiteral("ISBN"), QStringLiteral("term%1").arg(i), QStringLiteral("db"), date, time}));
            stamps << date + time;
        }
        db.close();
    }
    std::sort(stamps.begin(), stamps.end(), std::greater<QString>());
    // The five oldest of the 35 drop out: both rows of the 1st, both of the 2nd, and row 2 on the
    // 3rd. Row 30, also on the 3rd but 28 seconds later, stays; a trim by date alone could not
    // tell those two apart.
    stamps = stamps.mid(0, 30);
    StartUp startUp(env.startUpEnvironment());
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    QStringList kept;
    for (const SearchHistoryRow& row : shellState().localDb->searchHistory().rows())
        kept << row.cdate + row.ctime;
    // Sorted the same way as the expected stamps, so the order in which rows() returns them does
    // not matter.
    std::sort(kept.begin(), kept.end(), std::greater<QString>());
    QCOMPARE(kept, stamps);
}

// Two starts on the same store. The braces destroy the first StartUp before the second one runs;
// otherwise the second would be turned away as another instance.
void StartUpTest::administratorSeededOnce()
{
    ShellTestEnvironment env;
    {
        StartUp startUp(env.startUpEnvironment());
        QCOMPARE(startUp.run(), StartUp::Outcome::Running);
        const QList<LocalUser> users = shellState().localDb->users().all();
        QCOMPARE(users.size(), 1);
        QCOMPARE(users[0].userid, 1);
        QCOMPARE(users[0].username, QStringLiteral("admin"));
        QCOMPARE(users[0].userright, 2);
        QVERIFY(shellState().localDb->users().verifyLogin(QStringLiteral("admin"), kDefaultAdminPassword));
        // A second user makes the later count meaningful: two means admin and cat were kept and
        // nothing was added. The call returns a nonzero value on success.
        QVERIFY(shellState().localDb->users().add(QStringLiteral("cat"), QStringLiteral("pw"), 1) != 0);
        shellState().localDb->close();
    }
    // Drops what the first run left in the shared state, so that the second start has to read the
    // users back from the store file.
    resetShellState();
    StartUp again(env.startUpEnvironment());
    QCOMPARE(again.run(), StartUp::Outcome::Running);
    QCOMPARE(shellState().localDb->users().all().size(), 2);
}

// Start-up replaces the program folder's online with the copy staged in ontemp, removes the
// staging folder and clears the flag, all within run().
void StartUpTest::stagedUpdaterInstalled()
{
    ShellTestEnvironment env;
    writeFile(env.programFolder() + QStringLiteral("online"), "old");
    writeFile(env.programFolder() + QStringLiteral("ontemp/online"), "new updater");
    setVersionFlag(env, QStringLiteral("UpFile"));
    StartUp startUp(env.startUpEnvironment());
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    QCOMPARE(readFile(env.programFolder() + QStringLiteral("online")), QByteArray("new updater"));
    QVERIFY(!QFileInfo::exists(env.programFolder() + QStringLiteral("ontemp")));
    QVERIFY(!env.settings()
                 .readSection(platform::kClientKey, kVersion)
                 .contains(qMakePair(QStringLiteral("UpFile"), QStringLiteral("T"))));
    // The check above rules out a flag that is still T; this one also rules out any other text
    // left in its place.
    QCOMPARE(setting(env, kVersion, QStringLiteral("UpFile")), QString());
}

// The flag is set but no ontemp folder exists. The updater in place must survive unchanged, and
// the start goes on without a message.
void StartUpTest::stagedUpdaterMissingOnlyClearsTheFlag()
{
    ShellTestEnvironment env;
    writeFile(env.programFolder() + QStringLiteral("online"), "old");
    setVersionFlag(env, QStringLiteral("UpFile"));
    StartUp startUp(env.startUpEnvironment());
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    QCOMPARE(readFile(env.programFolder() + QStringLiteral("online")), QByteArray("old"));
    QCOMPARE(setting(env, kVersion, QStringLiteral("UpFile")), QString());
    QVERIFY(env.messages().shown.isEmpty());
}

void StartUpTest::unrememberedPasswordsReset()
{
    ShellTestEnvironment env;
    auto& s = env.settings();
    // Hosts are found in two steps: this section lists their names, and each name has a section of
    // its own under Hosts that holds its flags. A host missing from the listing would not be a
    // fair test case.
    const QString listing = QStringLiteral("Hosts\\HostListing");
    for (const char* host : {"keeps", "forgets", "unset"})
        s.writeSetting(platform::kClientKey, listing, QString::fromLatin1(host), QString::fromLatin1(host));
    s.writeSetting(platform::kClientKey, QStringLiteral("Hosts\\keeps"), QStringLiteral("mempasswd"),
                   QStringLiteral("True"));
    s.writeSetting(platform::kClientKey, QStringLiteral("Hosts\\forgets"), QStringLiteral("mempasswd"),
                   QStringLiteral("False"));
    // All three begin with checkpasswd on, so a False afterwards is the work of the reset. Only
    // "keeps" has mempasswd set to True; "unset" has no such value and must be treated like
    // "forgets".
    for (const char* host : {"keeps", "forgets", "unset"})
        s.writeSetting(platform::kClientKey, QStringLiteral("Hosts\\") + QString::fromLatin1(host),
                       QStringLiteral("checkpasswd"), QStringLiteral("True"));
    // The step is called directly, without a whole start and with a null last argument, so the
    // change count below reflects this step alone.
    MainWindowLoad load(env.startUpEnvironment(), env.settings(), env.messages(), shellState(), nullptr);
    load.resetUnrememberedPasswords();
    QCOMPARE(setting(env, QStringLiteral("Hosts\\keeps"), QStringLiteral("checkpasswd")), QStringLiteral("True"));
    QCOMPARE(setting(env, QStringLiteral("Hosts\\forgets"), QStringLiteral("checkpasswd")),
             QStringLiteral("False"));
    QCOMPARE(setting(env, QStringLiteral("Hosts\\unset"), QStringLiteral("checkpasswd")), QStringLiteral("False"));
    // Once off, the flags are left as they are: the next start writes nothing.
    const quint64 written = env.settings().changeCount();
    load.resetUnrememberedPasswords();
    QCOMPARE(env.settings().changeCount(), written);
    QCOMPARE(setting(env, QStringLiteral("Hosts\\keeps"), QStringLiteral("checkpasswd")), QStringLiteral("True"));
}

// The defaults are expected only for version 3.3.2, and only while OnTime is not already True. An
// empty onTime means the value is left out of the settings, not stored as empty text.
void StartUpTest::scheduleDefaults_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("onTime");
    QTest::addColumn<bool>("written");
    QTest::newRow("3.3.2, no schedule") << "3.3.2"
                                        << "" << true;
    QTest::newRow("3.3.2, schedule off") << "3.3.2"
                                         << "False" << true;
    QTest::newRow("3.3.2, schedule on") << "3.3.2"
                                        << "True" << false;
    QTest::newRow("other version") << "3.3.3"
                                   << "" << false;
}

void StartUpTest::scheduleDefaults()
{
    QFETCH(QString, version);
    QFETCH(QString, onTime);
    QFETCH(bool, written);
    ShellTestEnvironment env;
    env.settings().writeSetting(platform::kClientKey, kVersion, QStringLiteral("Version"), version);
    if (!onTime.isEmpty())
        env.settings().writeSetting(platform::kClientKey, kPutTime, QStringLiteral("OnTime"), onTime);
    StartUpEnvironment startEnv = env.startUpEnvironment();
    // A fixed clock makes the expected texts exact: 09:05:30 becomes hour "9" and minute "5",
    // without leading zeros, and the seconds are not stored.
    startEnv.now = [] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 30)); };
    MainWindowLoad(startEnv, env.settings(), env.messages(), shellState(), nullptr).writeScheduleDefaults();
    const platform::SettingPairs values = env.settings().readSection(platform::kClientKey, kPutTime);
    if (!written) {
        // Nothing may have been added: the section holds either no value or just the OnTime that
        // the test itself put there.
        QCOMPARE(values.size(), onTime.isEmpty() ? 0 : 1);
        return;
    }
    // Comparing the whole section also catches extra values. In the "schedule off" row the stored
    // OnTime of False must have been turned into True.
    const platform::SettingPairs expected = {
        {"OnTime", "True"},    {"TimeSel", "True"},   {"TimeWeek", "False"}, {"TimeDate", "False"},
        {"TimeTime", "False"}, {"TimeSelvalue", "7"}, {"TimeTimehour", "9"}, {"TimeTimeminute", "5"},
    };
    QCOMPARE(values, expected);
}

// One colour is stored, as text, and must arrive as the number 255. The unrelated name with a
// value that is no number must not disturb the start, and the colours not stored here come out
// with their default values.
void StartUpTest::colourSettings()
{
    ShellTestEnvironment env;
    env.settings().writeSetting(platform::kInstallKey, QStringLiteral("colorset"), QStringLiteral("selbackcolor"),
                                QStringLiteral("255"));
    env.settings().writeSetting(platform::kInstallKey, QStringLiteral("colorset"), QStringLiteral("other"),
                                QStringLiteral("x"));
    StartUp startUp(env.startUpEnvironment());
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    const EditorColours& c = shellState().colours;
    QCOMPARE(c.selbackcolor, 255);
    QCOMPARE(c.unmodifycolor, 16631739);
    QCOMPARE(c.zdcolor, 0xC0C0C0);
}

void StartUpTest::updaterCloseRequestEndsTheProgram()
{
    ShellTestEnvironment env;
    const StartUpEnvironment startEnv = env.startUpEnvironment();
    StartUp startUp(startEnv);
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    int ended = 0;
    // Replaces the real ending with a counter, so the test process survives the close and can tell
    // whether the program would have ended.
    startUp.mainWindow()->endProgram = [&] { ++ended; };

    // An editor that will not close keeps the program running.
    auto* stubborn = new RefusingChild;
    startUp.mainWindow()->addChildWindow(stubborn);
    QCOMPARE(shell::testing::requestCloseWhileServing(startEnv), platform::SingleInstance::CloseAnswer::Refused);
    QCOMPARE(ended, 0);

    stubborn->refuse = false;
    // The same request succeeds once the child gives way, and the ending runs exactly once; the
    // refused attempt before it must not have counted.
    QCOMPARE(shell::testing::requestCloseWhileServing(startEnv), platform::SingleInstance::CloseAnswer::Closing);
    QCOMPARE(ended, 1);
}

void StartUpTest::closeRequestDuringAStartUpMessageIsRefused()
{
    ShellTestEnvironment env;
    env.settings().writeSetting(platform::kInstallKey, QStringLiteral("dbpath"), QStringLiteral("dbpath"),
                                env.root() + QStringLiteral("nowhere/"));
    StartUpEnvironment startEnv = env.startUpEnvironment();
    CloseRequestingSink sink(startEnv);
    // From here on start-up's questions go to this sink and not to the environment's recorder, so
    // no answer needs to be queued.
    startEnv.messages = &sink;
    StartUp startUp(startEnv);
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    // The database-folder question was open: no loop could end the program
    // then, so the asker hears "refused", and the program does go on.
    QCOMPARE(sink.answers.size(), 1);
    QCOMPARE(sink.answers[0], platform::SingleInstance::CloseAnswer::Refused);
    QVERIFY(startUp.mainWindow()->isVisible());
    QVERIFY(shellState().localDb->isOpen());

    // Once start-up is done, the same request closes it.
    int ended = 0;
    // Set only now because the main window does not exist until run() has created it.
    startUp.mainWindow()->endProgram = [&] { ++ended; };
    QCOMPARE(shell::testing::requestCloseWhileServing(startEnv), platform::SingleInstance::CloseAnswer::Closing);
    QCOMPARE(ended, 1);
}

void StartUpTest::firstSearchWindowKeepsTheStoreStartUpOpens()
{
    ShellTestEnvironment env;
    StoreTakingWindow::taken = nullptr;
    // The factory has to be in place before run(), since start-up creates the first search window
    // itself.
    env.windows().setResultWindow([] { return new StoreTakingWindow; });
    StartUp startUp(env.startUpEnvironment());
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    // The window loaded before the store was opened; what it took is the
    // store start-up opened, and a record saved through it lands there.
    QVERIFY(StoreTakingWindow::taken);
    QCOMPARE(StoreTakingWindow::taken, &programLocalStore());
    QVERIFY(StoreTakingWindow::taken->isOpen());
    MarcRow row;
    row.editid = QStringLiteral("1");
    row.marctype = QStringLiteral("usmarc");
    row.language = QStringLiteral("utf-8");
    // A minimal MARC record: a 24-byte leader, a field terminator that closes an empty directory,
    // and a record terminator. That makes 24 + 1 + 1 = 26 bytes, the length in the leader (00026),
    // with the data starting at 25 (00025).
    row.editmarc = QByteArrayLiteral("00026nam a2200025 a 4500\x1e\x1d");
    QVERIFY(StoreTakingWindow::taken->records().insert(row) > 0);
}

void StartUpTest::firstSearchWindowOpensOnceTheMainWindowShows()
{
    ShellTestEnvironment env;
    env.windows().setResultWindow([] { return new WideSearchWindow; });
    // Tells start-up the window's minimum in advance, so the main window can be sized for a search
    // window that has not been created yet.
    env.windows().setResultWindowMinimumSize(WideSearchWindow::kMinimum);
    // The reference run opens the search window during start-up. The second run opens it later and
    // must end with the same main window size and the same child geometry.
    ShownStart before;
    {
        StartUp startUp(env.startUpEnvironment());
        QCOMPARE(startUp.run(), StartUp::Outcome::Running);
        // Sizes are read only once the window is really on screen, when its layout has settled.
        QVERIFY(QTest::qWaitForWindowExposed(startUp.mainWindow()));
        before = shownStart(startUp.mainWindow());
    }
    QCOMPARE(before.children.size(), 1);
    // Makes sure the comparison means something: the main window has room for the wide child
    // rather than cutting it off.
    QVERIFY(before.mainWindow.width() > WideSearchWindow::kMinimum.width());
    resetShellState();

    StartUpEnvironment startEnv = env.startUpEnvironment();
    // Postpones the first search window until after the main window has been shown; its slot is
    // reserved at once all the same.
    startEnv.openFirstSearchWindowWhenShown = true;
    StartUp startUp(startEnv);
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    MDIMainForm* main = startUp.mainWindow();
    ShellState& state = shellState();
    // The main window shows first, with room for the window and its slot kept.
    QVERIFY(main->isVisible());
    QCOMPARE(state.windows.resultWindows.windows.size(), 2);
    // The reserved slot counts as taken although no child window exists yet. Without this, the
    // command triggered below would receive slot 1 and its title.
    QVERIFY(!state.windows.resultWindows.free[1]);
    QVERIFY(main->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(main->size(), before.mainWindow);

    // "查询" meanwhile takes the next slot, not the kept one.
    main->menuItem(QStringLiteral("mnuNew"))->trigger();
    QCOMPARE(state.windows.resultWindows.windows.size(), 3);
    QCOMPARE(state.windows.resultWindows.windows[2]->windowTitle(), QStringLiteral("查找窗体2"));
    // Closed again so that the later comparison sees the first search window alone, as in the
    // reference run.
    main->mdiArea()->subWindowList().constFirst()->close();
    QTRY_VERIFY(main->mdiArea()->subWindowList().isEmpty());

    // Then the window comes by itself, where and as large as it was before.
    QTRY_VERIFY(state.windows.resultWindows.windows[1]);
    ResultWindow* first = state.windows.resultWindows.windows[1];
    QCOMPARE(first->windowTitle(), QStringLiteral("查找窗体1"));
    QCOMPARE(first->tag(), QStringLiteral("1"));
    // The late arrival must neither resize the main window nor land anywhere else than in the
    // reference run.
    QCOMPARE(shownStart(main).mainWindow, before.mainWindow);
    QCOMPARE(shownStart(main).children, before.children);
    QVERIFY(first->isVisible());
}

void StartUpTest::startPictureShowsWhenTheInstallationShipsOne()
{
    // StartUp offers no access to the picture, so it is looked up among the top-level widgets by
    // object name, and a hidden one does not count. The cast on the last return gives the lambda
    // the same return type on both paths.
    auto splash = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmImage") && w->isVisible())
                return w;
        }
        return static_cast<QWidget*>(nullptr);
    };
    {
        // First case: the splash is switched on but the program folder has no picture, so none may
        // appear. The braces end this start before the next environment is built.
        ShellTestEnvironment env;
        StartUpEnvironment startEnv = env.startUpEnvironment();
        startEnv.showSplash = true;
        StartUp startUp(startEnv);
        QCOMPARE(startUp.run(), StartUp::Outcome::Running);
        QVERIFY(!splash()); // no picture of its own: straight to work
    }
    ShellTestEnvironment env;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    // QImage::save does not create folders, so the program folder has to be made first.
    QVERIFY(QDir().mkpath(env.programFolder()));
    for (const char* name : {"new.jpg", "new1.jpg"})
        QVERIFY(picture.save(env.programFolder() + QLatin1String(name)));
    StartUpEnvironment startEnv = env.startUpEnvironment();
    startEnv.showSplash = true;
    StartUp startUp(startEnv);
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    QWidget* shown = splash();
    QVERIFY(shown);
    QVERIFY(startUp.mainWindow()->isVisible());
    // A key press dismisses the picture. Its disappearance is waited for, as it need not happen
    // within the key event, and the main window must stay visible throughout.
    QTest::keyClick(shown, Qt::Key_Space);
    QTRY_VERIFY(!splash());
    QVERIFY(startUp.mainWindow()->isVisible());
}

void StartUpTest::endOfStartUpClosesTheStore()
{
    ShellTestEnvironment env;
    // Kept outside the block so the store can be examined after StartUp has been destroyed. The
    // pointer stays valid because the shell state, not StartUp, owns the object.
    LocalStore* store = nullptr;
    {
        StartUp startUp(env.startUpEnvironment());
        QCOMPARE(startUp.run(), StartUp::Outcome::Running);
        store = shellState().localDb.get();
        QVERIFY(store->isOpen());
    }
    // Closed while Qt is still there; the object itself stays for the run.
    QCOMPARE(shellState().localDb.get(), store);
    QVERIFY(!store->isOpen());
    // Being closed is not enough: the connection name must also be gone from Qt's list of database
    // connections.
    QVERIFY(!QSqlDatabase::contains(LocalStore::kDefaultConnection));
}

void StartUpTest::exitCommandEndsTheProgram()
{
    ShellTestEnvironment env;
    StartUp startUp(env.startUpEnvironment());
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    int ended = 0;
    startUp.mainWindow()->endProgram = [&] { ++ended; };
    // 退出 ends the program through the main window's close, which closes the children first.
    startUp.mainWindow()->menuItem(QStringLiteral("mnuExit"))->trigger();
    QCOMPARE(ended, 1);
    QVERIFY(!startUp.mainWindow()->isVisible());
    // The slot is waited for because it may be released only after the close has returned, once
    // the event loop has run.
    QTRY_VERIFY(shellState().windows.resultWindows.free[1]);
}

// Supplies main() with a QApplication, which the windows need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(StartUpTest)
#include "startup_qtest.moc"
