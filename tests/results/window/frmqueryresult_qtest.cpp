// The real search window offscreen: its menus and toolbar by kind, the
// closing question, the commands without a handler, and a search against
// real Zebras (MARC 21 in UTF-8, CNMARC stored and searched in GBK): rows with
// their titles and fonts, the first record in the record box, and paging.
// With QUILLON_SCREENSHOT_DIR set the window with the CNMARC results and a
// record shown is kept as results-search-window.png (docs/results.md).

#include "tests/results/session/SessionTestSupport.h"

#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "results/SearchSession.h"
#include "results/listing/GridLayout.h"
#include "results/listing/ResultGrid.h"
#include "results/window/frmqueryresult.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/ZebraServer.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStringEncoder>
#include <QTreeWidget>

using namespace results;
using namespace sessiontest;

namespace {

QByteArray titled(char leader09, const QByteArray& number, const QByteArray& tag, const QByteArray& title)
{
    return MarcFixture::makeRecord(leader09, {{"001", number}, {tag, "10\x1f" "a" + title}});
}

QByteArray gbk(const QString& text)
{
    QStringEncoder encode("GB18030");
    return encode(text);
}

// One title column by the display rules, pages of two records.
QByteArray displaySettings()
{
    return key("lstCustomDisplay") + value("1", "题名") + "\r\n" + key("rule") + value("题名", "题名") + "\r\n"
        + key("tree_us") + value("题名", "245 |a") + "\r\n" + key("tree_cn") + value("题名", "200 |a")
        + "\r\n" + key("batch") + value("batch", "2") + "\r\n";
}

// A settings store and a window of one kind on it, loaded as the opener does.
struct WindowFixture
{
    explicit WindowFixture(const QString& kind = QStringLiteral("select"), bool local = false,
                           const QByteArray& more = {})
    {
        QFile out(dir.filePath("fixture.reg"));
        if (out.open(QIODevice::WriteOnly))
            out.write("Windows Registry Editor Version 5.00\r\n\r\n" + displaySettings() + more);
        out.close();
        store = std::make_unique<platform::SettingsStore>(dir.filePath("settings.db"));
        QString error;
        imported = store->importRegFile(dir.filePath("fixture.reg"), &error);
        window = std::make_unique<frmqueryresult>(*store, sink);
        window->winstate = kind;
        shell::shellState().login.localmode = local;
        window->setTag(QStringLiteral("1"));
        window->default_process(QStringLiteral("cnmarc"));
    }

    platform::GridModel& grid() { return window->grid(); }
    int dataRows() const { return window->resultGrid().rowCount(); }
    QString cell(int row, int col) { return grid().text(row, col); }

    QTemporaryDir dir;
    std::unique_ptr<platform::SettingsStore> store;
    platform::ScriptedMessageSink sink;
    std::unique_ptr<frmqueryresult> window;
    bool imported = false;
};

bool visible(frmqueryresult& w, const char* name)
{
    QAction* item = w.menu(QString::fromLatin1(name));
    return item && item->isVisible();
}

} // namespace

class SearchWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void menusByKind_data();
    void menusByKind();
    void closeAsksAndCommandsWithoutHandlerStayDisabled();
    void colourLegendAndFieldCaptions();
    void searchListsRowsShowsARecordAndPages();
    void cnmarcInGbkAndTheScreenshot();
};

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

void SearchWindowTest::menusByKind()
{
    QFETCH(QString, kind);
    QFETCH(bool, local);
    WindowFixture f(kind, local);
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
    QCOMPARE(f.sink.texts().contains(QStringLiteral("注册表为空，请运行注册表生成程序")), authorityButtons);
}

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
    f.sink.queueAnswer(platform::Answer::Cancel);
    w.menu(QStringLiteral("mnuClose"))->trigger();
    QCOMPARE(f.sink.texts(), QStringList{QStringLiteral("是否关闭本窗体")});
    QCOMPARE(f.sink.shown.last().title, QStringLiteral("提示"));
    QVERIFY(w.isVisible());
    f.sink.queueAnswer(platform::Answer::Ok);
    w.menu(QStringLiteral("mnuClose"))->trigger();
    QVERIFY(!w.isVisible());
}

void SearchWindowTest::colourLegendAndFieldCaptions()
{
    WindowFixture search;
    search.window->toolbarClick(QStringLiteral("colorexp"));
    QVERIFY(search.window->frame1->isHidden());

    WindowFixture local(QStringLiteral("select"), true);
    frmqueryresult& w = *local.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, 30000));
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
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    ZebraServer zebra;
    ZebraServer::Options o;
    for (int n = 1; n <= 5; ++n)
        o.records.append(titled('a', "u" + QByteArray::number(n), "245", "quillon 数据 " + QByteArray::number(n)));
    QVERIFY2(zebra.start(o), qPrintable(zebra.lastError()));
    WindowFixture f(QStringLiteral("select"), false,
                    hostText("u", localHost(), zebra.port(), {"Default"}, {{"language", "unicode(UTF-8)"}}));
    frmqueryresult& w = *f.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, 30000));
    w.toolbarClick(QStringLiteral("defaulthost"));
    QTRY_VERIFY_WITH_TIMEOUT(w.session().sessionReady, kPatience);
    QVERIFY(w.toolButton(QStringLiteral("query"))->isEnabled());

    w.session().takeQuery(plainQuery(QStringLiteral("quillon/1016")));
    QTRY_COMPARE_WITH_TIMEOUT(f.dataRows(), 2, kPatience);
    QVERIFY(f.cell(1, 1).contains(QStringLiteral("quillon 数据")));
    QCOMPARE(f.grid().cellFont(1, 1).family(), QStringLiteral("Times New Roman"));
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
    QTRY_COMPARE_WITH_TIMEOUT(f.cell(1, 0), QStringLiteral("3"), kPatience);
    QTRY_COMPARE_WITH_TIMEOUT(f.dataRows(), 2, kPatience);
    QVERIFY(f.cell(1, 1).contains(QStringLiteral("quillon 数据")));
    QVERIFY(w.toolButton(QStringLiteral("butup"))->isEnabled());

    // Select all marks every row; twice clears them again.
    w.toolbarClick(QStringLiteral("select"));
    const int mark = columns.mark();
    QCOMPARE(f.cell(1, mark), QStringLiteral("*"));
    QCOMPARE(w.toolButton(QStringLiteral("select"))->toolTip(), QStringLiteral("取消选择"));
    w.toolbarClick(QStringLiteral("select"));
    QCOMPARE(f.cell(1, mark), QString());
    QCOMPARE(w.toolButton(QStringLiteral("select"))->toolTip(), QStringLiteral("全选"));
}

void SearchWindowTest::cnmarcInGbkAndTheScreenshot()
{
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    ZebraServer chinese;
    ZebraServer::Options c;
    c.encoding = "GBK";
    c.recordEncoding = "GBK";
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
    QTRY_VERIFY_WITH_TIMEOUT(w.session().sessionReady, kPatience);
    w.session().takeQuery(plainQuery(QStringLiteral("quillon/1016")));
    QTRY_COMPARE_WITH_TIMEOUT(f.dataRows(), 2, kPatience);
    QStringList titles{f.cell(1, 1), f.cell(2, 1)};
    titles.sort();
    QCOMPARE(titles, (QStringList{QStringLiteral("quillon 中文图书"), QStringLiteral("quillon 第二本")}));
    QCOMPARE(f.grid().cellFont(1, 1).family(), QStringLiteral("宋体"));
    QTRY_VERIFY_WITH_TIMEOUT(w.ListBox1->topLevelItemCount() > 0, kPatience);

    const QString folder = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
    const QImage image = w.grab().toImage();
    QVERIFY(!image.isNull());
    if (!folder.isEmpty())
        QVERIFY(image.save(folder + QStringLiteral("/results-search-window.png")));
}

QTEST_MAIN(SearchWindowTest)
#include "frmqueryresult_qtest.moc"
