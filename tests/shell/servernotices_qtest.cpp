// Server notices: the list format, when the notice window must open, the
// connection settings kept for asking again, and the read marks.

#include "support/ShellTestEnvironment.h"

#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "shell/FormNotify.h"
#include "shell/LocalStore.h"
#include "shell/ServerNotices.h"
#include "shell/ShellState.h"
#include "z39_50_control/Tarnic.h"

#include <QCheckBox>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

using namespace shell;
using shell::testing::ShellTestEnvironment;

namespace {

// Feeds server lists to the parser and to the handler, with a counter in place of the notice
// window, and builds the real FormNotify only where its widgets matter. The handler compares a
// list with the notices recorded in the local store, decides about opening from that, from the
// stored reminder setting and from whether the list was asked for, and leaves titles and addresses
// in the shell state, where the window picks them up. So init has to open the store first, and a
// new environment for each test keeps settings and records apart.
const QChar RS(0x1E);
const QChar FS(0x1F);
const QString kInstitution = QStringLiteral("institution");
} // namespace

class ServerNoticesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void parsesRecordsAndFields();
    void newNoticeAlwaysOpensTheWindow();
    void recordedNoticesOpenOncePerRun();
    void onRequestOffersOnlyCloseWhenRemindingIsOff();
    void windowRecordsAndMarksNotices();
    void clickOpensWebPagesAndMarksRead();
    void okWritesTheOptOutOnlyWhenTicked();
    void rowHeights();

private:
    // Reads with no default, so the tests take an empty result as a setting that was not written.
    QString setting(const char* name)
    {
        return m_env->settings().readSetting(platform::kClientKey, kInstitution, QString::fromLatin1(name));
    }
    std::unique_ptr<ShellTestEnvironment> m_env;
    Tarnic m_control;
    int m_windowShown = 0;
};

void ServerNoticesTest::init()
{
    m_env = std::make_unique<ShellTestEnvironment>();
    // The tests add notices through shellState().localDb, so the store has to be open before they
    // run.
    QVERIFY(m_env->openProgramLocalStore());
    m_control.setServer(QStringLiteral("union.example"));
    m_control.setPort(210);
    m_control.setUserName(QStringLiteral("cat01"));
    m_control.setPassword(QStringLiteral("pw"));
    // One test object serves all the test functions, so the count has to be set back by hand.
    m_windowShown = 0;
    // Counts an opening instead of showing a window, so nothing blocks.
    m_env->windows().setNoticeWindow([this](QWidget*) { ++m_windowShown; });
}

void ServerNoticesTest::cleanup()
{
    m_env.reset();
}

void ServerNoticesTest::parsesRecordsAndFields()
{
    // RS parts the records and FS the fields. The pieces are A with u1, three spaces, B alone, C
    // with u3 and a third field, and nothing after the last RS. Blank pieces are skipped, the rest
    // trimmed and the third field ignored, which leaves 3 notices.
    const QList<Notice> notices = parseNoticeList(
        QStringLiteral("A") + FS + QStringLiteral("u1") + RS + QStringLiteral("   ") + RS + QStringLiteral(" B ")
        + RS + QStringLiteral("C ") + FS + QStringLiteral(" u3 ") + FS + QStringLiteral("dropped") + RS);
    QCOMPARE(notices.size(), 3);
    QCOMPARE(notices[0].title, QStringLiteral("A"));
    QCOMPARE(notices[0].url, QStringLiteral("u1"));
    QCOMPARE(notices[1].title, QStringLiteral("B"));
    QVERIFY(notices[1].url.isEmpty());
    QCOMPARE(notices[2].title, QStringLiteral("C"));
    QCOMPARE(notices[2].url, QStringLiteral("u3"));
    QVERIFY(parseNoticeList(QStringLiteral(" ") + RS + RS).isEmpty());
}

void ServerNoticesTest::newNoticeAlwaysOpensTheWindow()
{
    // True turns the reminder off; a notice not yet recorded opens the window all the same and
    // sets this back to False.
    m_env->settings().writeSetting(platform::kClientKey, kInstitution, QStringLiteral("NotifyRemin"),
                                   QStringLiteral("True"));
    // A password kept here by an earlier version goes with the next list.
    m_env->settings().writeSetting(platform::kClientKey, kInstitution, QStringLiteral("NotifyPasswd"),
                                   QStringLiteral("old-pw"));
    handleServerNotice(m_control, QStringLiteral("新书通报") + FS + QStringLiteral("http://x/1"), false,
                       m_env->services());
    QCOMPARE(m_windowShown, 1);
    QCOMPARE(setting("NotifyRemin"), QStringLiteral("False"));
    QCOMPARE(setting("NotifyURL"), QStringLiteral("union.example"));
    QCOMPARE(setting("NotifyPort"), QStringLiteral("210"));
    QCOMPARE(setting("NotifyUsername"), QStringLiteral("cat01"));
    QVERIFY(setting("NotifyPasswd").isEmpty());
    QVERIFY(shellState().notices.notifyOfferOptOut);
    // An opening for a new notice does not use up the once-per-run showing.
    QVERIFY(!shellState().notices.notifyShown);
    QCOMPARE(shellState().notices.notifyNames, QStringList{QStringLiteral("新书通报")});
    QCOMPARE(shellState().notices.notifyUrls, QStringList{QStringLiteral("http://x/1")});
}

void ServerNoticesTest::recordedNoticesOpenOncePerRun()
{
    // The last value is the read mark, 1 for read. Both notices are recorded, so the list below
    // brings nothing new.
    QVERIFY(shellState().localDb->notices().add({QStringLiteral("A"), QStringLiteral("u1"), 1}));
    QVERIFY(shellState().localDb->notices().add({QStringLiteral("B"), QStringLiteral("u2"), 0}));
    // B without its address matches the recorded B by its title alone.
    const QString list = QStringLiteral("A") + FS + QStringLiteral("u1") + RS + QStringLiteral("B");
    handleServerNotice(m_control, list, false, m_env->services());
    QCOMPARE(m_windowShown, 1);
    QVERIFY(shellState().notices.notifyShown);
    // Not asked for and already shown in this run, so the count stays.
    handleServerNotice(m_control, list, false, m_env->services());
    QCOMPARE(m_windowShown, 1);
    // Asked for, it opens again.
    handleServerNotice(m_control, list, true, m_env->services());
    QCOMPARE(m_windowShown, 2);
    QVERIFY(shellState().notices.notifyOfferOptOut);
}

void ServerNoticesTest::onRequestOffersOnlyCloseWhenRemindingIsOff()
{
    QVERIFY(shellState().localDb->notices().add({QStringLiteral("A"), QStringLiteral("u1"), 1}));
    m_env->settings().writeSetting(platform::kClientKey, kInstitution, QStringLiteral("NotifyRemin"),
                                   QStringLiteral("True"));
    const QString list = QStringLiteral("A") + FS + QStringLiteral("u1");
    // Nothing new and the reminder off: a list that was not asked for opens no window.
    handleServerNotice(m_control, list, false, m_env->services());
    QCOMPARE(m_windowShown, 0);
    handleServerNotice(m_control, list, true, m_env->services());
    QCOMPARE(m_windowShown, 1);
    // With the reminder already off there is nothing left to opt out of.
    QVERIFY(!shellState().notices.notifyOfferOptOut);
    QVERIFY(setting("NotifyURL").isEmpty()); // asked for: the settings stay
}

void ServerNoticesTest::windowRecordsAndMarksNotices()
{
    LocalStore& db = *shellState().localDb;
    QVERIFY(db.notices().add({QStringLiteral("Old"), QStringLiteral("http://x/old"), 0}));
    // Names and addresses are parallel lists, paired by index.
    shellState().notices.notifyNames = {QStringLiteral("2026-01-通知标题"), QStringLiteral("Old"),
                                        QStringLiteral("New")};
    shellState().notices.notifyUrls = {QString(), QStringLiteral("http://x/old"), QStringLiteral("http://x/new")};
    const QList<Notice> notices = prepareNoticeWindow(shellState().notices, programLocalStore(),
                                                      m_env->messages());
    QCOMPARE(notices.size(), 3);
    // Notice 0 without an address takes its title without the first 8 characters.
    QCOMPARE(notices[0].url, QStringLiteral("通知标题"));
    // The prefix 2026-01- is 8 characters long, so 通知标题 remains. It is written back to the shared
    // state, where the second call below finds it as an ordinary address.
    QCOMPARE(shellState().notices.notifyUrls[0], QStringLiteral("通知标题"));
    QVERIFY(!notices[0].read); // new: recorded unread
    QVERIFY(!notices[1].read);
    QVERIFY(!notices[2].read);
    QCOMPARE(db.notices().count(QStringLiteral("2026-01-通知标题"), QStringLiteral("通知标题")), 1);
    QCOMPARE(db.notices().count(QStringLiteral("New"), QStringLiteral("http://x/new")), 1);
    // An empty address counts by title alone. The result 1 shows that the notice already recorded
    // was not added twice.
    QCOMPARE(db.notices().count(QStringLiteral("Old"), QString()), 1);
    // Opened again, notice 0 counts as read.
    QVERIFY(prepareNoticeWindow(shellState().notices, programLocalStore(), m_env->messages())[0].read);
}

void ServerNoticesTest::clickOpensWebPagesAndMarksRead()
{
    shellState().notices.notifyOfferOptOut = false;
    shellState().notices.notifyNames = {QStringLiteral("First"), QStringLiteral("Web"), QStringLiteral("Local")};
    shellState().notices.notifyUrls = {QStringLiteral("http://x/1"), QStringLiteral("https://x/2"),
                                       QStringLiteral("file:///etc/passwd")};
    FormNotify window(m_env->services());
    QList<QUrl> opened;
    // Replaces the opening of pages, so no browser starts and the addresses can be checked.
    window.openPage = [&opened](const QUrl& url) { opened << url; };
    // Uses isVisibleTo because the window is not shown yet and isVisible would be false.
    QVERIFY(window.cmdCancel->isVisibleTo(&window));
    QVERIFY(!window.cmdOK->isVisibleTo(&window));
    QCOMPARE(window.Grid1->grid()->rows(), 3);
    // The grid has no header row, so row 1 is the second notice. Column 1 holds the mark and
    // column 2 the title.
    QCOMPARE(window.Grid1->grid()->text(1, 2), QStringLiteral("Web"));
    window.show();
    // The clicks aim at cell positions in the laid-out grid, so the window has to be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
    auto click = [&window](int row, int col) {
        QTest::mouseClick(window.Grid1->viewport(), Qt::LeftButton, {}, window.Grid1->cellRect(row, col).center());
    };
    click(1, 1); // the mark column does nothing
    QVERIFY(opened.isEmpty());
    QCOMPARE(window.Grid1->grid()->cellToolTip(1, 1), QStringLiteral("未读"));
    click(1, 2);
    click(2, 2);
    // The click on the file address opens nothing, yet the checks below find that notice marked
    // read as well.
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://x/2"))});
    QCOMPARE(shellState().localDb->notices().state(QStringLiteral("Web"), QStringLiteral("https://x/2")), 1);
    QCOMPARE(shellState().localDb->notices().state(QStringLiteral("Local"), QStringLiteral("file:///etc/passwd")),
             1);
    QCOMPARE(window.Grid1->grid()->cellToolTip(1, 1), QStringLiteral("已读"));
    QCOMPARE(window.Grid1->row(), 2);
}

void ServerNoticesTest::okWritesTheOptOutOnlyWhenTicked()
{
    shellState().notices.notifyOfferOptOut = true;
    shellState().notices.notifyNames = {QStringLiteral("A")};
    shellState().notices.notifyUrls = {QStringLiteral("http://x/1")};
    {
        // This window is gone before the next is built; OK without the tick must leave the setting
        // unwritten.
        FormNotify window(m_env->services());
        QVERIFY(window.cmdOK->isVisibleTo(&window) && window.Check1->isVisibleTo(&window));
        window.cmdOK->click();
        QVERIFY(setting("NotifyRemin").isEmpty());
    }
    FormNotify window(m_env->services());
    window.Check1->setChecked(true);
    window.cmdOK->click();
    QCOMPARE(setting("NotifyRemin"), QStringLiteral("True"));
}

void ServerNoticesTest::rowHeights()
{
    // At a width of 3300 a line takes 20 characters: 30 need two lines, while 20 and 0 keep the
    // height of one.
    QCOMPARE(fitNoticeRowHeight(3300, 30), 560);
    QCOMPARE(fitNoticeRowHeight(3300, 20), 300);
    QCOMPARE(fitNoticeRowHeight(3300, 0), 300);
    QCOMPARE(fitNoticeRowHeight(3300, 200), 3080); // ten lines exactly
    // One character past ten lines gives 3000, less than the 3080 for ten lines exactly.
    QCOMPARE(fitNoticeRowHeight(3300, 201), 3000);
}

QTEST_MAIN(ServerNoticesTest)
#include "servernotices_qtest.moc"
