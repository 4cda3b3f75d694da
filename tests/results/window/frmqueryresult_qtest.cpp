// The real search window offscreen: its menus and toolbar by kind, the
// closing question, the commands without a handler, and a search against
// real Zebras (MARC 21 in UTF-8, CNMARC stored and searched in GBK): rows with
// their titles and fonts, the first record in the record box, and paging.
// With QUILLON_SCREENSHOT_DIR set the window with the CNMARC results and a
// record shown is kept as results-search-window.png (docs/results.md).

#include "tests/results/session/SessionTestSupport.h"
#include "tests/results/window/SearchWindowFixture.h"

#include "platform/gui/GridModel.h"
#include "record/Iso2709Reader.h"
#include "record/RecordLookup.h"
#include "platform/gui/GridView.h"
#include "results/SearchSession.h"
#include "results/listing/GridLayout.h"
#include "results/listing/ResultGrid.h"
#include "results/window/frmqueryresult.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/ZebraServer.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTreeWidget>

using namespace results;
using namespace sessiontest;
using namespace windowtest;

namespace {

// Makes one MARC record holding a control number in 001 and a title in subfield a of the given
// tag. The caller's tag must be one that the display settings read: 245 for MARC 21, 200 for
// CNMARC. The leader character is passed straight through; callers give 'a' with UTF-8 titles and
// a space with GBK ones.
QByteArray titled(char leader09, const QByteArray& number, const QByteArray& tag, const QByteArray& title)
{
    // The title field starts with the two indicators 1 and 0, then the 0x1F subfield delimiter and
    // the code a. The literal is split after \x1f because a hex escape takes in the hex digits
    // that follow it, so an "a" in the same literal would become part of the escape.
    return MarcFixture::makeRecord(leader09, {{"001", number},
                                              {tag, "10\x1f"
                                                    "a" + title}});
}

// Encodes with GB18030, which extends GBK and gives the same two-byte codes for the common Chinese
// characters used in these titles, so a server told to expect GBK can read them.
QByteArray gbk(const QString& text)
{
    QStringEncoder encode("GB18030");
    return encode(text);
}

// A Zebra holding MARC 21 records in UTF-8: control number and title.
bool startTitled(ZebraServer& zebra, const QList<std::pair<QByteArray, QByteArray>>& records)
{
    // The tag is fixed at 245 because the fixture's tree_us rule takes the title column from 245
    // |a. A false result means the server did not start, and callers then print its lastError().
    ZebraServer::Options o;
    for (const auto& [number, title] : records)
        o.records.append(titled('a', number, "245", title));
    return zebra.start(o);
}

// A search window on that Zebra as its default host, shown.
std::unique_ptr<WindowFixture> shownWindowOn(const ZebraServer& zebra)
{
    // The host entry is passed as the extra settings text, so it is imported before the window is
    // built and loaded. The fixture comes back by pointer, so the window stays beside the store,
    // sink and factory it was built with.
    auto f = std::make_unique<WindowFixture>(QStringLiteral("select"), false,
                                             hostText("u", localHost(), zebra.port(), {"Default"},
                                                      {{"language", "unicode(UTF-8)"}}));
    f->window->show();
    // Gives null when the window is not exposed within 30 seconds, so callers check the pointer
    // before using it.
    if (!QTest::qWaitForWindowExposed(f->window.get(), 30000))
        return nullptr;
    return f;
}

// The host "u" of a Zebra on this machine, in UTF-8.
QByteArray utf8Host(quint16 port)
{
    return hostText("u", localHost(), port, {"Default"}, {{"language", "unicode(UTF-8)"}});
}

// Shows the window and connects it to its default host as the toolbar does.
void connectDefaultHost(frmqueryresult& w)
{
    // A failed check here leaves this helper alone, not the test that called it. A caller has to
    // ask QTest::currentTestFailed() afterwards and return by itself.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, 30000));
    w.toolbarClick(QStringLiteral("defaulthost"));
    QTRY_VERIFY_WITH_TIMEOUT(w.session().sessionReady(), kPatience);
}

// Answers from the action's own flag, so it works on a window that was not put on screen. A name
// without a menu item gives false, the same as a hidden item.
bool visible(frmqueryresult& w, const char* name)
{
    QAction* item = w.menu(QString::fromLatin1(name));
    return item && item->isVisible();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Tests build their own fixtures and share no members, but the login state
// belongs to the whole program. The fixture's constructor sets localmode again from its argument,
// so a local window in one test does not turn the next test's window local.
class SearchWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void menusByKind_data();
    void menusByKind();
    void closeAsksAndCommandsWithoutHandlerStayDisabled();
    void builtCommandsAreEnabled_data();
    void builtCommandsAreEnabled();
    void menusListEachCommandOnce();
    void colourLegendAndFieldCaptions();
    void searchListsRowsShowsARecordAndPages();
    void cnmarcInGbkAndTheScreenshot();
    void aClickedRowShowsItsRecord();
    void markedRowsPrintedToPdfAndExported();
    void scanHeadsItsTermColumnAndShowsItsQuery();
};

// Describes what differs between three windows. The first two rows have the same kind and differ
// in the local flag, so the delete commands and the legend button follow local mode and not the
// kind. The authority row changes the kind instead: the closing item reads 确认 and the pick's own
// buttons appear.
void SearchWindowTest::menusByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("closeCaption");
    QTest::addColumn<bool>("fileMenu");
    QTest::addColumn<bool>("deleteData");
    QTest::addColumn<bool>("legendButton");
    QTest::addColumn<bool>("authorityButtons");
    QTest::newRow("search") << "select" << false << "关闭" << true << false << false << false;
    QTest::newRow("local store") << "select" << true << "关闭" << true << true << true << false;
    QTest::newRow("authority pick") << "gf_default2" << false << "确认" << false << false << false << true;
}

// Checks the state that loading alone gives a window: it is not shown and no host is connected.
// That is enough because menu items and toolbar keys are actions, whose visible and enabled flags
// do not depend on the window being on screen.
void SearchWindowTest::menusByKind()
{
    QFETCH(QString, kind);
    QFETCH(bool, local);
    WindowFixture f(kind, local);
    // Checked first, because without the imported settings there would be no title column and the
    // later column count would fail for the wrong reason.
    QVERIFY(f.imported);
    frmqueryresult& w = *f.window;
    QCOMPARE(w.isLocalView, local);
    QFETCH(QString, closeCaption);
    QCOMPARE(w.menu(QStringLiteral("mnuClose"))->text(), closeCaption);
    QFETCH(bool, fileMenu);
    QCOMPARE(visible(w, "mnuFile"), fileMenu);
    QCOMPARE(visible(w, "mnuOption"), fileMenu);
    QFETCH(bool, deleteData);
    QCOMPARE(visible(w, "mnudeletedata"), deleteData);
    QCOMPARE(visible(w, "mnushow"), deleteData);
    QFETCH(bool, legendButton);
    QCOMPARE(w.toolButton(QStringLiteral("colorexp"))->isEnabled(), legendButton);
    QFETCH(bool, authorityButtons);
    for (const char* key : {"newgf", "gfok", "gfcancel"})
        QCOMPARE(w.toolButton(QString::fromLatin1(key))->isVisible(), authorityButtons);
    // The query button and the authority buttons exclude each other: a pick hides the first and
    // shows the other three.
    QCOMPARE(w.toolButton(QStringLiteral("query"))->isVisible(), !authorityButtons);
    QCOMPARE(visible(w, "mnuCloseAll"), authorityButtons);
    // Never shown in a bibliographic window, never in any window.
    QVERIFY(!visible(w, "mnufee"));
    QVERIFY(!visible(w, "mnuPrintSetup"));
    QVERIFY(!visible(w, "mnuPreview"));
    // Load leaves the session's commands off until a host answers.
    QVERIFY(!w.toolButton(QStringLiteral("search"))->isEnabled());
    QVERIFY(!w.toolButton(QStringLiteral("connect"))->isEnabled());
    QVERIFY(!w.toolButton(QStringLiteral("viewnotify"))->isEnabled());
    // A pick reads its columns from gf_tree, which this store lacks.
    QCOMPARE(w.displayFieldCount, authorityButtons ? 0 : 1);
    // Compares presence with the flag, so the message must appear for the pick and must be absent
    // for the other two windows.
    QCOMPARE(f.sink.texts().contains(QStringLiteral("注册表为空，请运行注册表生成程序")), authorityButtons);
}

// The window is really shown here, since the closing question is judged by whether the window is
// still visible afterwards.
void SearchWindowTest::closeAsksAndCommandsWithoutHandlerStayDisabled()
{
    WindowFixture f;
    frmqueryresult& w = *f.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, 30000));
    // Nothing does the work of these, so they cannot be chosen.
    QVERIFY(!w.menu(QStringLiteral("mnufinddata"))->isEnabled());
    QVERIFY(w.menu(QStringLiteral("mnuCascade"))->isEnabled());
    // 数据导出 is the local store's export, whose window exists.
    QVERIFY(w.menu(QStringLiteral("mnuAllExport"))->isEnabled());
    // The answer is queued before the trigger, because trigger() runs the handler at once and the
    // scripted sink must have a reply ready when the question comes.
    f.sink.queueAnswer(platform::Answer::Cancel);
    w.menu(QStringLiteral("mnuClose"))->trigger();
    // The whole list is compared, so this also shows that loading and showing the window gave no
    // message before the question.
    QCOMPARE(f.sink.texts(), QStringList{QStringLiteral("是否关闭本窗体")});
    QCOMPARE(f.sink.shown.last().title, QStringLiteral("提示"));
    QVERIFY(w.isVisible());
    f.sink.queueAnswer(platform::Answer::Ok);
    w.menu(QStringLiteral("mnuClose"))->trigger();
    QVERIFY(!w.isVisible());
}

// Menu items and toolbar keys alike are enabled once something does their
// work; an item nobody does yet stays disabled.
void SearchWindowTest::builtCommandsAreEnabled_data()
{
    // The button column says whether the name is looked up among the toolbar keys or the menu
    // items; notifyServer adds a notice address to the settings. The two viewnotify rows differ in
    // that setting alone. The rows without an owner or opener use the plain fixture, which builds
    // the window directly, so commands that need one stay disabled.
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("notifyServer");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("全选") << true << "select" << false << true;
    QTest::newRow("返回到浏览结果") << true << "backscan" << false << true;
    QTest::newRow("查看通知 with a notice server") << true << "viewnotify" << true << true;
    QTest::newRow("查看通知 without one") << true << "viewnotify" << false << false;
    QTest::newRow("维护ISBN信息 without the aids") << true << "corisbn" << false << false;
    QTest::newRow("选择所有记录") << false << "mnuSelectAll" << false << true;
    QTest::newRow("拷贝完全记录") << false << "mnuCopyFull" << false << true;
    QTest::newRow("拷贝列表记录") << false << "mnuCopyList" << false << true;
    QTest::newRow("编辑选择的条目") << false << "mnuEditItem" << false << true;
    QTest::newRow("数据导入") << false << "mnuimportfile" << false << true;
    QTest::newRow("转到记录") << false << "mnuJump" << false << true;
    QTest::newRow("选择整条记录, no owner") << false << "mnuSelectEntire" << false << false;
    QTest::newRow("编目(缺省模板) without an opener") << false << "mnuEditOrigin" << false << false;
    QTest::newRow("原编 without an opener") << true << "origin" << false << false;
    QTest::newRow("新建 without an opener") << false << "mnuNew" << false << false;
}

void SearchWindowTest::builtCommandsAreEnabled()
{
    QFETCH(bool, button);
    QFETCH(QString, name);
    QFETCH(bool, notifyServer);
    QFETCH(bool, enabled);
    // The address is a plain setting appended to the display settings; the test checks the
    // button's state and makes no click that would use it.
    const QByteArray notice = notifyServer ? key("institution") + value("NotifyURL", "127.0.0.1") + "\r\n"
                                           : QByteArray();
    WindowFixture f(QStringLiteral("select"), false, notice);
    QAction* item = button ? f.window->toolButton(name) : f.window->menu(name);
    // Stops at a name that no longer exists and prints it, before the pointer is used.
    QVERIFY2(item, qPrintable(name));
    QCOMPARE(item->isEnabled(), enabled);
}

void SearchWindowTest::menusListEachCommandOnce()
{
    WindowFixture f;
    frmqueryresult& w = *f.window;
    // Collects what a user would read in an opened menu, leaving out hidden items and separators.
    // Repeated captions stay in the list, so a command listed twice gives a count of 2 and fails
    // the check below.
    auto captions = [&](const char* top) {
        QStringList texts;
        for (QAction* action : w.topMenu(QString::fromLatin1(top))->actions())
            if (action->isVisible() && !action->isSeparator())
                texts << action->text();
        return texts;
    };
    QCOMPARE(captions("mnuSession").count(QStringLiteral("重新连接")), 1);
    QVERIFY(captions("mnuFile").contains(QStringLiteral("数据导入")));
    QVERIFY(captions("mnuQuery").contains(QStringLiteral("转到记录")));
    // The jump item runs what the 转到 button runs.
    w.txtjump->setText(QStringLiteral("x"));
    w.menu(QStringLiteral("mnuJump"))->trigger();
    QCOMPARE(f.sink.texts().constLast(), QStringLiteral("输入的序号不是数字"));
}

void SearchWindowTest::colourLegendAndFieldCaptions()
{
    WindowFixture search;
    search.window->toolbarClick(QStringLiteral("colorexp"));
    // Asks isHidden() and not !isVisible(), because this window was not shown and a child of an
    // unshown window is invisible in any case. isHidden() tells whether the frame itself is
    // hidden.
    QVERIFY(search.window->frame1->isHidden());

    WindowFixture local(QStringLiteral("select"), true);
    frmqueryresult& w = *local.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, 30000));
    // The same key toggles the legend: the first click shows it, the second hides it, and the
    // third shows it again so that the timer has something to hide.
    w.toolbarClick(QStringLiteral("colorexp"));
    QVERIFY(w.frame1->isVisible());
    QVERIFY(w.Label1->text().startsWith(QStringLiteral("白色     可以校对")));
    w.toolbarClick(QStringLiteral("colorexp"));
    QVERIFY(!w.frame1->isVisible());
    w.toolbarClick(QStringLiteral("colorexp"));
    // The legend's timer hides it again.
    QTRY_VERIFY_WITH_TIMEOUT(!w.frame1->isVisible(), 30000);

    w.menu(QStringLiteral("mnuexplain"))->trigger();
    QVERIFY(w.fieldCaptionsOn);
    QVERIFY(w.menu(QStringLiteral("mnuexplain"))->isChecked());
    w.menu(QStringLiteral("mnuexplain"))->trigger();
    // The local view of a store without rows says so when it loads.
    QCOMPARE(local.sink.texts(), (QStringList{QStringLiteral("没有记录"), QStringLiteral("打开字段解释"),
                                              QStringLiteral("取消字段解释")}));
}

void SearchWindowTest::searchListsRowsShowsARecordAndPages()
{
    // Tests that need a real server are skipped, not failed, on a machine without Zebra.
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    ZebraServer zebra;
    QList<std::pair<QByteArray, QByteArray>> records;
    // Five records in pages of two give pages 1-2, 3-4 and 5, so the second page is full and still
    // has a page on either side.
    for (int n = 1; n <= 5; ++n)
        records.append({"u" + QByteArray::number(n), "quillon 数据 " + QByteArray::number(n)});
    QVERIFY2(startTitled(zebra, records), qPrintable(zebra.lastError()));
    const std::unique_ptr<WindowFixture> shown = shownWindowOn(zebra);
    QVERIFY(shown);
    WindowFixture& f = *shown;
    frmqueryresult& w = *f.window;
    w.toolbarClick(QStringLiteral("defaulthost"));
    QTRY_VERIFY_WITH_TIMEOUT(w.session().sessionReady(), kPatience);
    QVERIFY(w.toolButton(QStringLiteral("query"))->isEnabled());

    w.session().takeQuery(plainQuery(QStringLiteral("quillon/1016")));
    // All five titles match, yet two rows are expected, because the batch setting limits a page to
    // two.
    QTRY_COMPARE_WITH_TIMEOUT(f.dataRows(), 2, kPatience);
    QVERIFY(f.cell(1, 1).contains(QStringLiteral("quillon 数据")));
    QCOMPARE(f.grid().cellFont(1, 1).family(), QStringLiteral("Times New Roman"));
    // Layout for a search grid with one display column. It supplies the expected column total here
    // and the position of the mark column further down.
    const GridColumns columns{1, GridKind::Search};
    QCOMPARE(f.grid().cols(), columns.count());
    // The first row is highlighted and its record shown.
    QTRY_VERIFY_WITH_TIMEOUT(w.ListBox1->topLevelItemCount() > 0, kPatience);
    QStringList lines;
    for (int i = 0; i < w.ListBox1->topLevelItemCount(); ++i)
        lines.append(w.ListBox1->topLevelItem(i)->text(1));
    QVERIFY2(lines.join(QLatin1Char('\n')).contains(QStringLiteral("quillon 数据")), qPrintable(lines.join('\n')));
    QVERIFY(!w.resultset.isEmpty());

    // The next page lists records 3 and 4.
    QCOMPARE(f.cell(1, 0), QStringLiteral("1"));
    QVERIFY(w.toolButton(QStringLiteral("butdown"))->isEnabled());
    w.toolbarClick(QStringLiteral("butdown"));
    // Column 0 holds the record's number in the whole result, so page two starts at 2 + 1 = 3.
    // This wait comes before the row count because the first page also had two rows, and that
    // count would be met at once by the old page.
    QTRY_COMPARE_WITH_TIMEOUT(f.cell(1, 0), QStringLiteral("3"), kPatience);
    QTRY_COMPARE_WITH_TIMEOUT(f.dataRows(), 2, kPatience);
    QVERIFY(f.cell(1, 1).contains(QStringLiteral("quillon 数据")));
    QVERIFY(w.toolButton(QStringLiteral("butup"))->isEnabled());

    // Select all marks every row; twice clears them again.
    w.toolbarClick(QStringLiteral("select"));
    const int mark = columns.mark();
    QCOMPARE(f.cell(1, mark), QStringLiteral("*"));
    // The tooltip names what the next click will do, so it changes together with the marks.
    QCOMPARE(w.toolButton(QStringLiteral("select"))->toolTip(), QStringLiteral("取消选择"));
    w.toolbarClick(QStringLiteral("select"));
    QCOMPARE(f.cell(1, mark), QString());
    QCOMPARE(w.toolButton(QStringLiteral("select"))->toolTip(), QStringLiteral("全选"));
}

// After a search, a scan of the title point: the term column is headed by the
// point's label and the query box shows the scan, not the search before it.
void SearchWindowTest::scanHeadsItsTermColumnAndShowsItsQuery()
{
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    ZebraServer zebra;
    ZebraServer::Options o;
    for (const char* word : {"apple", "banana", "cherry"})
        o.records.append(titled('a', QByteArray("s") + word, "245", word));
    QVERIFY2(zebra.start(o), qPrintable(zebra.lastError()));
    // The window is not shown yet; connectDefaultHost shows it and then connects.
    WindowFixture f(QStringLiteral("select"), false, utf8Host(zebra.port()));
    frmqueryresult& w = *f.window;
    connectDefaultHost(w);
    // A failure inside the helper does not end this test, so it is asked for here; going on would
    // send a query to a session that is not ready.
    if (QTest::currentTestFailed())
        return;
    // This search puts a different text in the query box first, so the last check can tell the
    // scan's text from a leftover.
    w.session().takeQuery(plainQuery(QStringLiteral("apple/4")));
    QTRY_COMPARE_WITH_TIMEOUT(f.dataRows(), 1, kPatience);
    QCOMPARE(w.TextBox1->text(), QStringLiteral("apple/4"));

    QueryRequest scan = plainQuery(QStringLiteral("banana/4/1"), true);
    // displayText is what the query box should show in place of the raw query, and scanPoint is
    // the label expected over the term column.
    scan.displayText = QStringLiteral("题名=banana");
    scan.scanPoint = QStringLiteral("题名");
    // The spy is set up before the scan is sent, so the signal cannot arrive unnoticed.
    QSignalSpy arrived(&w.session(), &SearchSession::scanArrived);
    w.session().takeQuery(scan);
    // The search has already left one row in the grid, so a row count alone would pass before the
    // scan was answered. The signal shows that the scan itself has come back.
    QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, kPatience);
    QTRY_VERIFY_WITH_TIMEOUT(f.dataRows() >= 1, kPatience);
    // Row 0 holds the headings. A scan heads column 0 with the point's label, where a search lists
    // record numbers, and column 1 with the number of records.
    QCOMPARE(f.cell(0, 0), QStringLiteral("题名"));
    QCOMPARE(f.cell(0, 1), QStringLiteral("记录数"));
    QCOMPARE(w.TextBox1->text(), QStringLiteral("题名=banana"));
}

void SearchWindowTest::cnmarcInGbkAndTheScreenshot()
{
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    ZebraServer chinese;
    ZebraServer::Options c;
    // Server, stored records and the host's language setting all have to name GBK; with one of
    // them different, the Chinese text would be searched or shown in the wrong encoding.
    c.encoding = "GBK";
    c.recordEncoding = "GBK";
    // CNMARC keeps the title in 200 $a, so the title index is pointed at that subfield.
    c.indexRules = {"melm 200$a title,title:p,title:s"};
    c.records = {titled(' ', "c1", "200", gbk(QStringLiteral("quillon 中文图书"))),
                 titled(' ', "c2", "200", gbk(QStringLiteral("quillon 第二本")))};
    QVERIFY2(chinese.start(c), qPrintable(chinese.lastError()));
    WindowFixture f(QStringLiteral("select"), false,
                    hostText("cn", localHost(), chinese.port(), {"Default"}, {{"language", "GBK"}}));
    frmqueryresult& w = *f.window;
    w.resize(1000, 640);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, 30000));
    w.toolbarClick(QStringLiteral("defaulthost"));
    QTRY_VERIFY_WITH_TIMEOUT(w.session().sessionReady(), kPatience);
    w.session().takeQuery(plainQuery(QStringLiteral("quillon/1016")));
    QTRY_COMPARE_WITH_TIMEOUT(f.dataRows(), 2, kPatience);
    // The server's order is not relied on, so the titles are sorted before comparing. QString
    // sorts by code value: after the shared "quillon ", 中 (U+4E2D) comes before 第 (U+7B2C), which
    // gives the order expected below.
    QStringList titles{f.cell(1, 1), f.cell(2, 1)};
    titles.sort();
    QCOMPARE(titles, (QStringList{QStringLiteral("quillon 中文图书"), QStringLiteral("quillon 第二本")}));
    // The font follows the record format: the MARC 21 rows in the search test use Times New Roman,
    // these use 宋体.
    QCOMPARE(f.grid().cellFont(1, 1).family(), QStringLiteral("宋体"));
    // Waits for the record box as well, so that the picture has a record in it.
    QTRY_VERIFY_WITH_TIMEOUT(w.ListBox1->topLevelItemCount() > 0, kPatience);

    const QString folder = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
    // The window is drawn to an image on any run, which checks that it can be rendered; the
    // variable decides only whether the image is saved.
    const QImage image = w.grab().toImage();
    QVERIFY(!image.isNull());
    if (!folder.isEmpty())
        QVERIFY(image.save(folder + QStringLiteral("/results-search-window.png")));
}

namespace {

// Joins column 1 of the top-level lines, one per text line. An empty box gives an empty string, so
// a search for a title in it simply fails.
QString recordBoxText(frmqueryresult& w)
{
    QStringList lines;
    for (int i = 0; i < w.ListBox1->topLevelItemCount(); ++i)
        lines.append(w.ListBox1->topLevelItem(i)->text(1));
    return lines.join(QLatin1Char('\n'));
}

// Connects the window's default host and runs a search for the term.
bool searchFor(WindowFixture& f, const QString& term, int rows)
{
    frmqueryresult& w = *f.window;
    // Connects on the first call for a window; later calls reuse the session that is already
    // ready.
    if (!w.session().sessionReady()) {
        w.toolbarClick(QStringLiteral("defaulthost"));
        if (!QTest::qWaitFor([&] { return w.session().sessionReady(); }, kPatience))
            return false;
    }
    w.session().takeQuery(plainQuery(term + QStringLiteral("/1016")));
    // The row count may already be right from an earlier search, as when "quillon" is run twice
    // with 2 rows, so the 重新查询 button must be enabled too. The rows argument counts the rows on
    // the page, not the hits: three records match "quillon", but a page holds two.
    return QTest::qWaitFor(
        [&] { return f.dataRows() == rows && w.toolButton(QStringLiteral("search"))->isEnabled(); }, kPatience);
}

// The user clicks a row's title, or its number in the fixed column: the
// record box shows that row's record.
bool clickShows(WindowFixture& f, int row, bool onNumber = false)
{
    frmqueryresult& w = *f.window;
    // Read before the click, so the box is compared with the title the user saw in that row.
    const QString title = f.cell(row, 1);
    if (onNumber) {
        QHeaderView* numbers = w.Grid1->verticalHeader();
        // The numbers are a header of the view, whose sections count data rows from 0, while grid
        // rows include the fixed heading rows. With one fixed row, grid row 2 is section 1.
        const int section = row - f.grid().fixedRows();
        // The middle of the number cell, in the header viewport's own coordinates. Item views take
        // mouse events on their viewport, so the clicks are sent there and not to the view itself.
        const QPoint at(numbers->width() / 2,
                        numbers->sectionViewportPosition(section) + numbers->sectionSize(section) / 2);
        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, at);
    } else {
        QTest::mouseClick(w.Grid1->viewport(), Qt::LeftButton, {}, w.Grid1->cellRect(row, 1).center());
    }
    // Both conditions are needed: the highlight can move before the record box is refilled, and
    // until then the box may still show the record of the row left behind.
    return QTest::qWaitFor([&] { return w.resultGrid().currentRow() == row && recordBoxText(w).contains(title); },
                           kPatience);
}

} // namespace

// After a second search, in a second window and with a single hit alike.
void SearchWindowTest::aClickedRowShowsItsRecord()
{
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    ZebraServer zebra;
    // Three titles share "quillon", more than one page of two, and one record has a word of its
    // own for the single hit.
    QVERIFY2(startTitled(zebra, {{"u1", "quillon title1"},
                                 {"u2", "quillon title2"},
                                 {"u3", "quillon title3"},
                                 {"u9", "single lonely"}}),
             qPrintable(zebra.lastError()));
    const std::unique_ptr<WindowFixture> firstWindow = shownWindowOn(zebra);
    QVERIFY(firstWindow);
    WindowFixture& first = *firstWindow;
    QVERIFY(searchFor(first, QStringLiteral("quillon"), 2));
    // Row 2 is clicked first because a search already shows the record of row 1, so a click that
    // did nothing would be noticed. Going back to row 1, and then repeating both on the number
    // column, makes the box change at each step.
    QVERIFY2(clickShows(first, 2), qPrintable(recordBoxText(*first.window)));
    QVERIFY(clickShows(first, 1));
    QVERIFY2(clickShows(first, 2, true), qPrintable(recordBoxText(*first.window)));
    QVERIFY(clickShows(first, 1, true));

    // The same query again gives the same rows, which shows that clicks still work on a grid
    // filled a second time.
    QVERIFY(searchFor(first, QStringLiteral("quillon"), 2));
    QVERIFY2(clickShows(first, 2), qPrintable(recordBoxText(*first.window)));

    // With a single hit, row 1 is highlighted before the click, so the click does not change the
    // row and the record must be shown all the same.
    QVERIFY(searchFor(first, QStringLiteral("lonely"), 1));
    QVERIFY2(clickShows(first, 1), qPrintable(recordBoxText(*first.window)));

    // The toolbar's 重新查询 runs the query again.
    first.window->session().takeQuery(plainQuery(QStringLiteral("quillon/1016")));
    QTRY_COMPARE_WITH_TIMEOUT(first.dataRows(), 2, kPatience);
    QTRY_VERIFY_WITH_TIMEOUT(first.window->toolButton(QStringLiteral("search"))->isEnabled(), kPatience);
    QVERIFY2(clickShows(first, 2), qPrintable(recordBoxText(*first.window)));
    // The button is given no query: it repeats the one just sent, so the same two rows must return
    // and still answer to clicks.
    first.window->toolbarClick(QStringLiteral("search"));
    QTRY_VERIFY_WITH_TIMEOUT(first.window->toolButton(QStringLiteral("search"))->isEnabled(), kPatience);
    QTRY_COMPARE_WITH_TIMEOUT(first.dataRows(), 2, kPatience);
    QVERIFY2(clickShows(first, 2), qPrintable(recordBoxText(*first.window)));

    const std::unique_ptr<WindowFixture> singleWindow = shownWindowOn(zebra);
    QVERIFY(singleWindow);
    WindowFixture& single = *singleWindow;
    QVERIFY(searchFor(single, QStringLiteral("lonely"), 1));
    // In a fresh window the only hit must be in the box before any click; the click afterwards
    // must leave it there.
    QVERIFY2(recordBoxText(*single.window).contains(QStringLiteral("single lonely")),
             qPrintable(recordBoxText(*single.window)));
    QVERIFY2(clickShows(single, 1), qPrintable(recordBoxText(*single.window)));

    // The two earlier windows are still open here, so this also checks that a further window on
    // the same server keeps its own rows and record.
    const std::unique_ptr<WindowFixture> secondWindow = shownWindowOn(zebra);
    QVERIFY(secondWindow);
    WindowFixture& second = *secondWindow;
    QVERIFY(searchFor(second, QStringLiteral("quillon"), 2));
    QVERIFY2(clickShows(second, 2), qPrintable(recordBoxText(*second.window)));
    QVERIFY(searchFor(second, QStringLiteral("lonely"), 1));
    QVERIFY2(clickShows(second, 1), qPrintable(recordBoxText(*second.window)));
}

// Rows marked by clicks in the mark column, printed through the print dialog
// to Qt's PDF output, then exported under a name typed without extension.
void SearchWindowTest::markedRowsPrintedToPdfAndExported()
{
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    ZebraServer zebra;
    QVERIFY2(startTitled(zebra, {{"p1", "quillon printed1"}, {"p2", "quillon printed2"}}),
             qPrintable(zebra.lastError()));
    const std::unique_ptr<WindowFixture> shown = shownWindowOn(zebra);
    QVERIFY(shown);
    WindowFixture& f = *shown;
    frmqueryresult& w = *f.window;
    QVERIFY(searchFor(f, QStringLiteral("quillon"), 2));

    // Nothing marked: the message says how to mark.
    w.toolbarClick(QStringLiteral("print"));
    QVERIFY(f.sink.texts().constLast().startsWith(QStringLiteral("没有记录被选中")));
    QVERIFY(f.sink.texts().constLast().contains(QStringLiteral("“选”列")));

    // The mark column is the last one, so its index follows from the column count.
    const int mark = f.grid().cols() - 1;
    for (int row = 1; row <= 2; ++row) {
        QTest::mouseClick(w.Grid1->viewport(), Qt::LeftButton, {}, w.Grid1->cellRect(row, mark).center());
        // Waits for the star before the next click, so a mark that fails is reported for its own
        // row.
        QTRY_COMPARE_WITH_TIMEOUT(f.cell(row, mark), QStringLiteral("*"), kPatience);
    }
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("records.pdf"));
    int dialogs = 0;
    // Stands in for the print dialog. It sends the output to a PDF file and returns true, as if
    // the user had accepted; the counter shows that two records raise the dialog once, not once
    // per record.
    w.choosePrinter = [&](QPrinter& printer) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    w.toolbarClick(QStringLiteral("print"));
    // The message with the count is awaited before the PDF is read.
    QTRY_COMPARE_WITH_TIMEOUT(f.sink.texts().constLast(), QStringLiteral("共打印2记录"), kPatience);
    QCOMPARE(dialogs, 1);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Also false when pdftotext cannot be started, so the test needs that program installed.
    QVERIFY(pdftotext.waitForFinished(60000));
    const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("quillon printed1"))
                 && printed.contains(QStringLiteral("quillon printed2")),
             qPrintable(printed));

    int asked = 0;
    // Stands in for the save dialog. The filters come as one text separated by ";;", and the
    // chosen one is handed back through the pointer while the file name is the return value.
    w.chooseSaveFile = [&](const QString&, const QString&, const QString& filters, QString* chosen) {
        ++asked;
        *chosen = filters.split(QStringLiteral(";;")).constFirst(); // the GBK filter
        return out.filePath(QStringLiteral("exported"));
    };
    w.menu(QStringLiteral("mnuexport"))->trigger();
    // The name was given without an extension, so the export is expected to add .opl; the check
    // below makes sure that no second file appears under the bare name.
    const QString opl = out.filePath(QStringLiteral("exported.opl"));
    QTRY_VERIFY_WITH_TIMEOUT(f.sink.texts().constLast().startsWith(QStringLiteral("共导出2记录")), kPatience);
    QCOMPARE(asked, 1);
    QVERIFY(!QFile::exists(out.filePath(QStringLiteral("exported"))));
    QFile file(opl);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> records = file.readAll().split('\x1D');
    QCOMPARE(records.size(), 3); // two records, each ended by its terminator
    for (int n = 0; n < 2; ++n) {
        // Splitting took away the terminator, so it is put back before the record is parsed.
        // Reading as GBK matches the filter chosen for the export.
        const ColfieldPtr record = readIso2709(QStringLiteral("GBK"), QStringLiteral("usmarc"), false,
                                               records.at(n) + '\x1D');
        QVERIFY(record);
        // The control numbers must come out as p1 and p2, so the order of the export is checked as
        // well as its content.
        QCOMPARE(getMarcValue(*record, {.tag = QStringLiteral("001"), .format = QStringLiteral("usmarc")}),
                 QStringLiteral("p%1").arg(n + 1));
    }

    // 选择所有记录 marks every row after 全选 cleared them; the copies take the marked rows.
    w.toolbarClick(QStringLiteral("select"));
    w.toolbarClick(QStringLiteral("select"));
    QCOMPARE(w.resultGrid().markedRows(), QList<int>{});
    w.menu(QStringLiteral("mnuSelectAll"))->trigger();
    // Marked rows are given as grid rows, counted from 1 because row 0 holds the headings.
    QCOMPARE(w.resultGrid().markedRows(), (QList<int>{1, 2}));
    // Marking through the menu must change the button's tooltip too, or the next click on the
    // button would announce the wrong action.
    QCOMPARE(w.toolButton(QStringLiteral("select"))->toolTip(), QStringLiteral("取消选择"));
    w.menu(QStringLiteral("mnuCopyList"))->trigger();
    const QString list = QGuiApplication::clipboard()->text();
    QVERIFY2(list.contains(QStringLiteral("quillon printed1"))
                 && list.contains(QStringLiteral("quillon printed2")),
             qPrintable(list));
    w.menu(QStringLiteral("mnuCopyFull"))->trigger();
    const QString full = QGuiApplication::clipboard()->text();
    // The full copy shows the record's fields, not the grid's columns: the tag 001 followed by two
    // spaces, and the title with its subfield code written as |a.
    QVERIFY2(full.contains(QStringLiteral("001  ")) && full.contains(QStringLiteral("|aquillon printed2")),
             qPrintable(full));
}

// Provides a main() that creates the QApplication the windows need and runs the test slots. The
// moc output is included below it because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(SearchWindowTest)
#include "frmqueryresult_qtest.moc"
