// The shell's own windows driven offscreen on a local store made in a
// temporary folder: statistics, user administration, export selection, the
// about box, the local record viewer and the start picture. With
// QUILLON_SCREENSHOT_DIR set, each window filled with its fixture is saved
// there as a picture (docs/shell.md says how the documentation's are taken).

#include "support/ShellTestEnvironment.h"

#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/WindowsColor.h"
#include "record/Iso2709Writer.h"
#include "shell/Frmdata.h"
#include "shell/Frmuser.h"
#include "shell/LocalStore.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellState.h"
#include "shell/frmAbout.h"
#include "shell/frmImage.h"
#include "shell/frmoutput.h"
#include "shell/frmshow.h"
#include "tests/record/RecordTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

using namespace shell;
using shell::testing::ShellTestEnvironment;

namespace {

// An upper limit and not a delay: the waits return as soon as their condition holds, so a generous
// value costs time only when a test fails.
constexpr int kWaitMs = 30000;

// Saves the window as docs/screenshots wants it, when asked to.
void snap(QWidget& window, const char* name)
{
    // Without the variable the function returns before it shows anything, so an ordinary run
    // leaves the window's state as the test made it.
    const QString folder = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // The window has to be exposed before it is grabbed. A QVERIFY that fails in here marks the
    // test as failed but returns only from this helper, so the calling test goes on.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kWaitMs));
    QVERIFY(window.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"))));
}

// Records the pages the viewer asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name, given as the string "open", so it must remain a
    // slot that takes a QUrl, and renaming it means changing that string as well.
    void open(const QUrl& url) { urls << url; }
};

} // namespace

// Qt Test runs each private slot as a test of its own, with init() before it and cleanup() after
// it, so the tests share no store. What they do share is shellState(), which init() points at the
// new environment and logInAs() fills with a user.
class ShellDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void statisticsGridAndResizeRule();
    void statisticsUnknownNameLeavesTheGridEmpty();
    void statisticsNameTheUnloggedUserAndClose();
    void exportDialogOffersNoChoiceThatEverythingIgnores();
    void userGridShowsMasksAndWritesThroughTheRules();
    void userGridAddsAndDeletesRows();
    void userAdministrationAsksForTheCheckingRight();
    void exportDialogByRight();
    void exportDialogRefusesAHalfDateAndHandsOverTheSelection();
    void exportRefusesToOpenForNobody();
    void aboutBoxScrollsAndContinues();
    void aboutBoxWithoutSystemInformation();
    void recordViewerColoursDifferencesAndTogglesTheMemo();
    void splashPicksThePictureAndClosesOnItsTimer();
    void splashClosesOnAKeyOrAClick();

private:
    // Follows the pointer in the shell's state without a check, so it may be used only after
    // init() has opened the store.
    LocalStore& store() { return *shellState().localDb; }
    // Writes the login straight into the shell's state, with no password and no look at the store.
    // The id need not belong to a stored user. In these tests right 2 opens the wider choices and
    // right 1 does not.
    void logInAs(int userid, int right)
    {
        shellState().login.loginuserid = userid;
        shellState().login.loginuser = QStringLiteral("user%1").arg(userid);
        shellState().login.loginright = right;
    }
    // Returns the id of the editor, or 0 when the administrator could not be made.
    int addUsers();

    std::unique_ptr<ShellTestEnvironment> m_env;
};

void ShellDialogsTest::init()
{
    m_env = std::make_unique<ShellTestEnvironment>();
    // The store must be open before any test calls store(), and a failure here keeps the test
    // itself from running.
    QVERIFY(m_env->openProgramLocalStore());
    shellState().folders.programFolder = m_env->programFolder();
}

void ShellDialogsTest::cleanup()
{
    // The windows are locals of the test functions, so they are already gone when the environment
    // they refer to is destroyed.
    m_env.reset();
}

int ShellDialogsTest::addUsers()
{
    if (!store().users().seedAdministrator(QStringLiteral("admin-pass")))
        return 0;
    // The order of the additions matters: the grid tests expect the administrator, the checker and
    // the editor in rows 1, 2 and 3.
    store().users().add(QStringLiteral("checker"), QStringLiteral("c"), 2, QStringLiteral("校对"));
    return store().users().add(QStringLiteral("editor"), QStringLiteral("e"), 1, QStringLiteral("编目"));
}

void ShellDialogsTest::statisticsGridAndResizeRule()
{
    // Four uploads fall into three groups of user and server: the first user has two for books and
    // one for serials, the second user one for books. With the heading row that makes the four
    // rows checked below.
    for (const char* server :
         {"z3950.example.org:210/books", "z3950.example.org:210/books", "cat.example.net:2100/serials"})
        QVERIFY(store().statistics().add(QStringLiteral("001"), QStringLiteral("up_success"),
                                         QString::fromUtf8(server), QStringLiteral("编目员甲")));
    QVERIFY(store().statistics().add(QStringLiteral("002"), QStringLiteral("up_success"),
                                     QStringLiteral("z3950.example.org:210/books"), QStringLiteral("编目员乙")));
    Frmdata window(m_env->services());
    QCOMPARE(window.windowTitle(), QStringLiteral("日志统计窗体"));
    // Sets the name through the property system, while the other tests call the setter, so both
    // ways are covered. It must be set before load(), which reads it.
    window.setProperty("statisticstr", QStringLiteral("upsum"));
    window.load();
    const platform::GridModel* grid = window.griduser->grid();
    QCOMPARE(grid->rowTexts(0), (QStringList{QStringLiteral("用户名"), QStringLiteral("服务器与数据库"),
                                             QStringLiteral("上载记录数")}));
    QCOMPARE(grid->rows(), 4);
    QVERIFY(!grid->isEditable());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kWaitMs));
    window.resize(600, 400);
    QTRY_COMPARE_WITH_TIMEOUT(window.width(), 600, kWaitMs);
    // The grid follows the window less a fixed margin given in twips. At 15 twips to the pixel, 30
    // twips are 2 pixels and 450 are 30, so a window of 600 by 400 leaves a grid of 598 by 370.
    QCOMPARE(window.griduser->width(), 600 - platform::twipsToPixels(30));
    QCOMPARE(window.griduser->height(), 400 - platform::twipsToPixels(450));
    // While the window is minimized a resize must leave the grid alone, so its width still follows
    // from 600 and not from 500.
    window.setWindowState(Qt::WindowMinimized);
    window.resize(500, 300);
    QCOMPARE(window.griduser->width(), 600 - platform::twipsToPixels(30));
    window.setWindowState(Qt::WindowNoState);
    // Back in the normal state, a size not used before shows that the grid follows the window
    // again.
    window.resize(520, 320);
    QTRY_COMPARE_WITH_TIMEOUT(window.width(), 520, kWaitMs);
    QCOMPARE(window.griduser->width(), 520 - platform::twipsToPixels(30));
    QVERIFY(m_env->messages().shown.isEmpty());
    snap(window, "shell-statistics");
}

void ShellDialogsTest::statisticsUnknownNameLeavesTheGridEmpty()
{
    Frmdata window(m_env->services());
    window.setStatisticstr(QStringLiteral("up_failed"));
    window.load();
    // One row means the heading alone.
    QCOMPARE(window.griduser->grid()->rows(), 1);
    // With the store closed, even a known name has nothing to read. The list of messages compared
    // below holds a single text, so the unknown name before it was passed over in silence.
    store().close();
    window.setStatisticstr(QStringLiteral("downsum"));
    window.load();
    QCOMPARE(window.griduser->grid()->rows(), 1);
    QCOMPARE(m_env->messages().texts(), QStringList{QStringLiteral("数据库路径有误，请重新选择")});
}

void ShellDialogsTest::statisticsNameTheUnloggedUserAndClose()
{
    // A download while nobody was logged in to the local store has no user.
    QVERIFY(store().statistics().add(QStringLiteral("001"), QStringLiteral("down"), QStringLiteral("z:210/books"),
                                     QString()));
    Frmdata window(m_env->services());
    window.setStatisticstr(QStringLiteral("downsum"));
    window.load();
    // The empty user stored above is shown as kNobody, so the row does not start with a blank
    // cell.
    QCOMPARE(window.griduser->grid()->rowTexts(1),
             (QStringList{Frmdata::kNobody, QStringLiteral("z:210/books"), QStringLiteral("1")}));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kWaitMs));
    QVERIFY(window.cmdclose->isVisible());
    // The grid fills nearly the whole window, so the button needs room of its own: it may neither
    // lie under the grid nor reach outside the window.
    QVERIFY(!window.griduser->geometry().intersects(window.cmdclose->geometry()));
    QVERIFY(window.rect().contains(window.cmdclose->geometry()));
    QTest::mouseClick(window.cmdclose, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kWaitMs);
}

void ShellDialogsTest::exportDialogOffersNoChoiceThatEverythingIgnores()
{
    // Right 2 is needed, because the box for everything is hidden from a user with right 1.
    logInAs(1, 2);
    frmoutput dialog(m_env->services());
    const QList<QWidget*> ignored = {dialog.cboouttype, dialog.cbomarctype, dialog.optuser[0],
                                     dialog.optuser[1], dialog.optdate[0],  dialog.optdate[1]};
    // Checked before the click, so that a control disabled from the start cannot pass for one that
    // the box disabled.
    for (QWidget* w : ignored)
        QVERIFY(w->isEnabled());
    // click() acts as the user's click does and emits clicked(), which setChecked() would not.
    dialog.chkall->click();
    for (QWidget* w : ignored)
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(dialog.cbolanguage->isEnabled()); // the character set still applies
    QVERIFY(dialog.chkdel->isEnabled());
    dialog.chkall->click();
    for (QWidget* w : ignored)
        QVERIFY(w->isEnabled());
}

void ShellDialogsTest::userGridShowsMasksAndWritesThroughTheRules()
{
    const int editor = addUsers();
    QVERIFY(editor != 0);
    logInAs(1, 2);
    Frmuser window(m_env->services());
    window.load();
    QCOMPARE(window.windowTitle(), QStringLiteral("管理用户窗体"));
    platform::GridModel* grid = window.griduser->grid();
    QCOMPARE(grid->rowTexts(0).value(2), QStringLiteral("用户口令 "));
    QVERIFY(grid->isColHidden(0));
    QCOMPARE(grid->colWidth(1), 1700);
    QCOMPARE(grid->colWidth(4), 2400);
    QCOMPARE(grid->rowHeight(1), 300);
    QCOMPARE(grid->rows(), 4);
    for (int row = 1; row < grid->rows(); ++row)
        QCOMPARE(grid->text(row, 2), UserAdministration::kPasswordMask);
    // The edit role gives an empty text where the display gives the mask, so an editor opened on
    // the cell starts blank and the mask is not taken for a password.
    QCOMPARE(grid->data(grid->cellIndex(3, 2), Qt::EditRole).toString(), QString());

    // Eleven characters, one over the limit of ten. setData returns false, the message names the
    // rule, and the cell keeps the old name.
    QVERIFY(!grid->setData(grid->cellIndex(3, 1), QStringLiteral("01234567890")));
    QCOMPARE(m_env->messages().texts(), QStringList{QStringLiteral("用户名项不能多于10个字符")});
    QCOMPARE(grid->text(3, 1), QStringLiteral("editor"));
    // The right is read as a number and written back in plain form, so "2.0" becomes "2" in the
    // grid and 2 in the store.
    QVERIFY(grid->setData(grid->cellIndex(3, 3), QStringLiteral("2.0")));
    QCOMPARE(grid->text(3, 3), QStringLiteral("2"));
    QCOMPARE(store().users().find(editor)->userright, 2);
    // The cell shows the same mask before and after, so only a login with the new password proves
    // that it was stored.
    QVERIFY(grid->setData(grid->cellIndex(3, 2), QStringLiteral("fresh")));
    QCOMPARE(grid->text(3, 2), UserAdministration::kPasswordMask);
    QVERIFY(store().users().verifyLogin(QStringLiteral("editor"), QStringLiteral("fresh")));

    window.griduser->setCurrentCell(2, 3);
    QVERIFY(window.labuser->text().startsWith(QStringLiteral("用户权限项")));
    // Moving on to the last column leaves a hint that begins like the one for the right.
    window.griduser->setCurrentCell(2, 4);
    QVERIFY(window.labuser->text().startsWith(QStringLiteral("用户权限项")));
    snap(window, "shell-user-administration");
}

void ShellDialogsTest::userGridAddsAndDeletesRows()
{
    const int editor = addUsers();
    logInAs(1, 2);
    Frmuser window(m_env->services());
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kWaitMs));
    platform::GridModel* grid = window.griduser->grid();
    window.mnadd->trigger();
    // newRow() gives the row of the user being added and 0 when there is none. The new row is 4
    // here, after the heading and three users.
    const int row = window.newRow();
    QCOMPARE(row, 4);
    window.griduser->setCurrentCell(row, 1);
    QVERIFY(grid->setData(grid->cellIndex(row, 1), QStringLiteral("newbie")));
    QVERIFY(grid->setData(grid->cellIndex(row, 2), QStringLiteral("pw")));
    QVERIFY(grid->setData(grid->cellIndex(row, 3), QStringLiteral("1")));
    QCOMPARE(grid->text(row, 2), UserAdministration::kPasswordMask);
    // The grid needs the focus, as the key press below has to move its current cell.
    window.griduser->setFocus();
    // Leaving the row is what writes the new user: after the move up newRow() is 0 again and the
    // store accepts the login.
    QTest::keyClick(window.griduser, Qt::Key_Up);
    QCOMPARE(window.newRow(), 0);
    QVERIFY(store().users().verifyLogin(QStringLiteral("newbie"), QStringLiteral("pw")));

    window.griduser->setCurrentCell(3, 1);
    // Each row carries the id of its user. This makes sure that row 3 is the editor before the
    // deletion acts on the current row.
    QCOMPARE(grid->rowData(3).toInt(), editor);
    // The question is asked while the action runs, so the answer has to be queued before it.
    m_env->messages().queueAnswer(platform::Answer::Ok);
    window.mndelete->trigger();
    QVERIFY(!store().users().find(editor));
    // The heading and four users made five rows, and the deletion leaves four. The first column
    // must still be hidden afterwards.
    QCOMPARE(grid->rows(), 4);
    QVERIFY(grid->isColHidden(0));
    QCOMPARE(m_env->messages().texts(), QStringList{QStringLiteral("确定删除此项纪录 ")});

    // A new user typed and not left is written when the window closes; one the
    // store refuses keeps the window open.
    m_env->messages().shown.clear();
    window.mnadd->trigger();
    const int another = window.newRow();
    QVERIFY(grid->setData(grid->cellIndex(another, 1), QStringLiteral("nopass")));
    // close() returns false when the window turns the closing down. The row has a name but no
    // password, so the store refuses it and the user can still complete it.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QCOMPARE(m_env->messages().texts(), QStringList{QStringLiteral("用户名和密码输入重复或为空")});
    QVERIFY(grid->setData(grid->cellIndex(another, 2), QStringLiteral("pw2")));
    QVERIFY(window.close());
    QVERIFY(store().users().verifyLogin(QStringLiteral("nopass"), QStringLiteral("pw2")));
}

void ShellDialogsTest::userAdministrationAsksForTheCheckingRight()
{
    addUsers();
    logInAs(3, 1);
    // Declining to log in again must end the call without the window, so the question about the
    // right is the only message.
    m_env->messages().queueAnswer(platform::Answer::No);
    openUserAdministration(m_env->services(), nullptr);
    QCOMPARE(m_env->messages().texts(), QStringList{QStringLiteral("权限不够，是否重新登录？")});
    QVERIFY(QApplication::topLevelWidgets().size() < 2 || !QApplication::activeModalWidget());
}

void ShellDialogsTest::exportDialogByRight()
{
    logInAs(2, 1);
    {
        frmoutput dialog(m_env->services());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("导出对话框"));
        // The dialog is never shown in this block, so isVisible() would be false for every
        // control. isHidden() tells whether this one was hidden on purpose.
        QVERIFY(dialog.optuser[1]->isHidden());
        QVERIFY(dialog.chkall->isHidden());
        QCOMPARE(dialog.cboouttype->count(), 2);
        QCOMPARE(dialog.cbomarctype->currentText(), QStringLiteral("cnmarc"));
        QCOMPARE(dialog.cbolanguage->currentText(), QStringLiteral("GBK"));
        QVERIFY(dialog.picdate->isHidden());
    }
    // The first dialog has left its scope, and a new one is made after the login has changed. It
    // offers the other users' records, everything at once and a third output type.
    logInAs(1, 2);
    frmoutput dialog(m_env->services());
    QVERIFY(!dialog.optuser[1]->isHidden());
    QVERIFY(!dialog.chkall->isHidden());
    QCOMPARE(dialog.cboouttype->count(), 3);
    // The date fields appear only while the choice of a date range is on, and go again when the
    // first option is clicked.
    dialog.optdate[1]->click();
    QVERIFY(!dialog.picdate->isHidden());
    dialog.mskstart->setFocus();
    QTest::keyClicks(dialog.mskstart, QStringLiteral("20240101"));
    dialog.optuser[1]->setChecked(true);
    snap(dialog, "shell-export-selection");
    dialog.optdate[0]->click();
    QVERIFY(dialog.picdate->isHidden());
}

void ShellDialogsTest::exportDialogRefusesAHalfDateAndHandsOverTheSelection()
{
    logInAs(1, 2);
    MarcRow row;
    row.editid = QStringLiteral("1");
    row.marctype = QStringLiteral("usmarc");
    row.editstatus = 1;
    row.edittime = QStringLiteral("20240315");
    const qint64 id = store().records().insert(row);
    QVERIFY(id != 0);

    frmoutput dialog(m_env->services());
    dialog.cbomarctype->setCurrentText(QStringLiteral("usmarc"));
    dialog.cbolanguage->setCurrentText(QStringLiteral("unicode(UCS-2)"));
    dialog.optdate[1]->click();
    // Four digits of the eight that a date needs. The selection must be refused instead of being
    // read as a whole year.
    QTest::keyClicks(dialog.mskstart, QStringLiteral("2024"));
    dialog.OKButton->click();
    // A new dialog already has the result Rejected, so this alone proves little; the message and
    // outputok show that the button was handled and refused.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(m_env->messages().shown.size(), 1);
    QVERIFY(!dialog.results().outputok);

    // Emptied first, so that the eight digits do not follow the 2024 already typed.
    dialog.mskstart->clear();
    QTest::keyClicks(dialog.mskstart, QStringLiteral("20240301"));
    dialog.chkdel->setChecked(true);
    dialog.OKButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.results().outputok);
    QVERIFY(dialog.results().deleteafter);
    // The character set is handed over by its display name and not yet as a code such as
    // charsetCode gives.
    QCOMPARE(dialog.results().outputlanguage, QStringLiteral("unicode(UCS-2)"));
    // The selection is run against the store: the record was edited on 20240315, after the start
    // of 20240301, so it is the one counted.
    QCOMPARE(store().records().count(dialog.results().selection), 1);
    QCOMPARE(dialog.results().selection.fromDate, QStringLiteral("20240301"));
}

void ShellDialogsTest::exportRefusesToOpenForNobody()
{
    logInAs(0, 0);
    // logInAs has just set the name "user0", so it is cleared to leave nobody logged in.
    shellState().login.loginuser.clear();
    const ExportDialogResult result = showExportSelection(m_env->services(), nullptr);
    QVERIFY(!result.outputok);
    QCOMPARE(m_env->messages().shown.size(), 1);
}

void ShellDialogsTest::aboutBoxScrollsAndContinues()
{
    // Kept outside the block, because the second box is compared with the place where the first
    // one stopped. The position lives in aboutScroll() and outlasts the box.
    int stoppedAt = 0;
    {
        frmAbout box(m_env->settings(), m_env->messages());
        QCOMPARE(box.windowTitle(), QStringLiteral("About Quillon"));
        QCOMPARE(box.lblVersion->text(), QStringLiteral("版本： %1.%2.%3")
                                             .arg(QUILLON_TEST_VERSION_MAJOR)
                                             .arg(QUILLON_TEST_VERSION_MINOR)
                                             .arg(QUILLON_TEST_VERSION_PATCH));
        QCOMPARE(box.cmdSysInfo->text(), QStringLiteral("&System Info..."));
        QVERIFY(box.rtx->toPlainText().contains(QStringLiteral("系统设计及运行")));
        box.show();
        QTRY_VERIFY_WITH_TIMEOUT(aboutScroll().offset() >= 20, kWaitMs);
        // Stopped before the offset is read, or the text could move on between this reading and
        // the comparisons.
        box.scrollTimer->stop();
        stoppedAt = aboutScroll().offset();
        QCOMPARE(box.rtx->y(), platform::twipsToPixels(aboutScroll().top()));
        snap(box, "shell-about");
    }
    frmAbout again(m_env->settings(), m_env->messages());
    // No event loop has run since the box was made, so its timer cannot have moved the text yet.
    QCOMPARE(aboutScroll().offset(), stoppedAt);
    QCOMPARE(again.rtx->y(), platform::twipsToPixels(aboutScroll().top()));
    again.show();
    QTRY_VERIFY_WITH_TIMEOUT(aboutScroll().offset() > stoppedAt, kWaitMs);
}

void ShellDialogsTest::aboutBoxWithoutSystemInformation()
{
    frmAbout box(m_env->settings(), m_env->messages());
    QStringList started;
    // An empty path means that the program was not found. The launcher only notes what it is asked
    // to start, so the test starts nothing on the machine it runs on.
    box.logic().setFinder([](const QString&) { return QString(); });
    box.logic().setLauncher([&](const QString& p) {
        started << p;
        return true;
    });
    box.cmdSysInfo->click();
    QVERIFY(started.isEmpty());
    QCOMPARE(m_env->messages().texts(),
             QStringList{QStringLiteral("System Information Is Unavailable At This Time")});
}

void ShellDialogsTest::recordViewerColoursDifferencesAndTogglesTheMemo()
{
    using namespace recordtest;
    // The two records differ in one way per row: 000 is equal, 245 differs in its indicators, the
    // first 650 in its content, the second 650 is only in this record and 700 only in the checked
    // one.
    const auto edited = makeRecord(kUsmarc, {{"000", "", "nam a  "},
                                             {"245", "10", "|a中文题名|b副题名"},
                                             {"650", " 0", "|a图书馆编目"},
                                             {"650", " 0", "|a机读目录"}});
    const auto checked = makeRecord(kUsmarc, {{"000", "", "nam a  "},
                                              {"245", "00", "|a中文题名|b副题名"},
                                              {"650", " 0", "|a图书馆编目工作"},
                                              {"700", "1 ", "|a校对者"}});
    MarcRow row;
    row.marctype = kUsmarc;
    // Each record is written in its own character set, and the row's language has to name that
    // same set, or the viewer would read the bytes wrongly.
    row.editmarc = writeIso2709(QStringLiteral("ucs-2"), kUsmarc, *edited);
    row.language = QStringLiteral("unicode");
    row.checkmarc = writeIso2709(QStringLiteral("utf-8"), kUsmarc, *checked);
    row.checklan = QStringLiteral("utf-8");
    row.message = QStringLiteral("请核对主题词");
    for (const auto& [tag, caption] :
         {std::pair{"245", "题名与责任说明"}, std::pair{"650", "主题--论题"}, std::pair{"700", "个人名称"}})
        m_env->settings().writeSetting(platform::kInstallKey,
                                       QStringLiteral("configuration\\usmarc\\") + QLatin1String(tag),
                                       QStringLiteral("caption"), QString::fromUtf8(caption));

    frmshow window(row, m_env->settings(), m_env->messages());
    QCOMPARE(window.windowTitle(), QStringLiteral("记录对比窗体"));
    const platform::GridModel* grid = window.grid->grid();
    QCOMPARE(grid->cols(), 8);
    QCOMPARE(grid->fixedCols(), 1);
    QCOMPARE(grid->text(0, 3), QStringLiteral("内容"));
    QCOMPARE(grid->colWidth(3), 3600);
    // Three colours mark three kinds of difference: other indicators in row 2, other content in
    // row 3, and in rows 4 and 5 a field that one side lacks, marked on the side where it is
    // missing. Columns 1 to 3 hold the edited record's tag, indicators and content, and column 5
    // starts the checked one.
    QCOMPARE(grid->cellBackColor(2, 2), platform::colorFromWin(0x0000FFFF));
    QCOMPARE(grid->cellBackColor(3, 3), platform::colorFromWin(0x80000010));
    QCOMPARE(grid->cellBackColor(4, 5), platform::colorFromWin(0x000000FF));
    QCOMPARE(grid->text(5, 5), QStringLiteral("700"));
    QCOMPARE(grid->cellBackColor(5, 1), platform::colorFromWin(0x000000FF));
    // A cell of the equal field has no colour of its own, which an invalid QColor expresses.
    QVERIFY(!grid->cellBackColor(1, 3).isValid());
    QCOMPARE(grid->text(3, 0), QStringLiteral("主题--论题"));

    QCOMPARE(window.txtmemo->toPlainText(), QStringLiteral("请核对主题词"));
    QVERIFY(!window.txtmemo->isHidden());
    window.mnumemo->trigger();
    QVERIFY(window.txtmemo->isHidden());
    window.mnumemo->trigger();
    QVERIFY(!window.txtmemo->isHidden());
    snap(window, "shell-record-comparison");

    UrlCatcher catcher;
    // Installed before the help is asked for, so that file addresses reach the catcher and no
    // browser opens.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    window.mnuhelp->trigger();
    // The page does not exist yet, so the viewer shows a message and opens nothing.
    QVERIFY(catcher.urls.isEmpty());
    QCOMPARE(m_env->messages().shown.size(), 1);
    // An empty file is enough, as only the page's existence decides.
    QFile page(frmshow::helpPage());
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    window.mnuhelp->trigger();
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(frmshow::helpPage())});
    // The handler holds for the whole process, while the catcher is a local that ends with this
    // test.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void ShellDialogsTest::splashPicksThePictureAndClosesOnItsTimer()
{
    // The size of 40 by 30 serves as the picture's mark: it shows below which one was loaded.
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    QVERIFY(small.save(m_env->programFolder() + QStringLiteral("new1.jpg"), "JPG"));
    // The larger picture exists but cannot be decoded, which tests more than a missing file would.
    QFile broken(m_env->programFolder() + QStringLiteral("new.jpg"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    QWidget main;
    frmImage splash(m_env->windows(), [&] { return &main; });
    // Stopped at once, so that the splash does not close itself while its pictures are being
    // compared.
    splash.Timer1->stop();
    splash.loadPicture(QSize(800, 600));
    QVERIFY(splash.showsPictureFile());
    QCOMPARE(splash.Image1->pixmap().size(), QSize(40, 30));
    // At this screen size the unreadable file is met, and the splash falls back to a picture of
    // its own, wider than the 40 pixels of the small one.
    splash.loadPicture(QSize(1024, 768));
    QVERIFY(!splash.showsPictureFile());
    QVERIFY(splash.Image1->pixmap().width() > 40);
    snap(splash, "shell-splash");

    splash.show();
    // An interval of 0 fires as soon as the event loop runs, so the test need not wait for the
    // usual time. The timer must then bring up the main window and close the splash.
    splash.Timer1->start(0);
    QTRY_VERIFY_WITH_TIMEOUT(main.isVisible(), kWaitMs);
    QVERIFY(!splash.isVisible());
}

void ShellDialogsTest::splashClosesOnAKeyOrAClick()
{
    // Both ways get a new main window and splash. The key goes to the splash itself but the click
    // goes to the picture on it, so a click that lands on the child must close the window too.
    for (bool key : {true, false}) {
        QWidget main;
        frmImage splash(m_env->windows(), [&] { return &main; });
        splash.Timer1->stop();
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash, kWaitMs));
        if (key)
            QTest::keyClick(&splash, Qt::Key_Space);
        else
            QTest::mouseClick(splash.Image1, Qt::LeftButton);
        // Checked without waiting: the main window is shown and the splash closed while the key or
        // click is being handled.
        QVERIFY(main.isVisible());
        QVERIFY(!splash.isVisible());
    }
}

// Supplies main() with the application object the windows need. The moc output is included after
// it because classes with Q_OBJECT are declared in this source file and not in a header.
QTEST_MAIN(ShellDialogsTest)
#include "shelldialogs_qtest.moc"
