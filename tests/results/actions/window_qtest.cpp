// The real search window offscreen with its row actions: a local-store view
// paged with its colours, a row opened for editing (one cataloguing window),
// marked rows deleted after the question, and an authority pick handing the
// shown record's heading to a stand-in for the cataloguing window that asked.

#include "../local/LocalStoreFixture.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/WindowsColor.h"
#include "results/actions/ActionTexts.h"
#include "results/actions/AuthorityHeading.h"
#include "results/SearchSession.h"
#include "results/listing/ResultGrid.h"
#include "results/local/LocalView.h"
#include "results/window/frmqueryresult.h"
#include "shell/ChildWindow.h"
#include "shell/HeadingReceiver.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"

#include <QLineEdit>
#include <QTest>

using namespace results;

namespace {

QByteArray key(const QByteArray& section)
{
    return "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\" + section + "]\r\n";
}

QByteArray value(const QByteArray& name, const QByteArray& data)
{
    return "\"" + name + "\"=\"" + data + "\"\r\n";
}

// One title column, pages of two rows, and the heading tags of a name lookup.
QByteArray fixtureSettings()
{
    return key("lstCustomDisplay") + value("1", "题名") + "\r\n" + key("rule") + value("题名", "题名") + "\r\n"
        + key("tree_us") + value("题名", "245 |a") + "\r\n" + key("tree_cn") + value("题名", "200 |a")
        + "\r\n" + key("batch") + value("batch", "2") + "\r\n"
        + key("myapp\\configuration\\usmarc\\100") + value("authority_name", "110,100") + "\r\n";
}

// A cataloguing window that is no editor: the pick finds it in its slot and
// hands it the heading through the shell's interface.
class StandInCatalogWindow : public shell::ChildWindow, public shell::HeadingReceiver
{
public:
    StandInCatalogWindow() : ChildWindow(Kind::Catalog) {}
    ColfieldPtr pickedfield;
    int modified = 0;
    shell::HeadingReceiver* headingReceiver() override { return this; }
    ColfieldPtr pickedField() override { return pickedfield; }
    void applyPickedField() override { ++modified; }
};

} // namespace

class RowActionsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void localViewIsPagedWithItsColours();
    void aRowIsOpenedForEditingInOneCatalogWindow();
    void markedRowsAreDeletedAfterTheQuestion();
    void aDeleteRefillsThePageAndKeepsOneHighlight();
    void aClickInTheMarkColumnTogglesItsMarkOnly();
    void authorityPickHandsTheHeadingToTheCatalogWindow();

private:
    std::unique_ptr<frmqueryresult> openWindow(const QString& kind, bool local);
    qint64 addRow(const QString& title, std::optional<int> editstatus, std::optional<int> checkstatus);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<platform::SettingsStore> m_settings;
    platform::ScriptedMessageSink m_sink;
    shell::WindowFactory m_factory;
    int m_catalogWindows = 0;
};

void RowActionsWindowTest::init()
{
    shell::resetShellState();
    m_sink = {};
    m_catalogWindows = 0;
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QFile reg(m_dir->filePath("fixture.reg"));
    QVERIFY(reg.open(QIODevice::WriteOnly));
    reg.write("Windows Registry Editor Version 5.00\r\n\r\n" + fixtureSettings());
    reg.close();
    m_settings = std::make_unique<platform::SettingsStore>(m_dir->filePath("settings.db"));
    QString error;
    QVERIFY2(m_settings->importRegFile(reg.fileName(), &error), qPrintable(error));

    shell::ShellState& state = shell::shellState();
    QVERIFY(shell::LocalStore::createDatabase(QDir(m_dir->path()).filePath(shell::LocalStore::kFileName)));
    state.localDb = std::make_shared<shell::LocalStore>(QStringLiteral("row-actions-window"));
    QVERIFY(state.localDb->open(m_dir->path()));
    state.login.loginuser = QStringLiteral("编目员");
    state.login.loginuserid = state.localDb->users().add(state.login.loginuser, QStringLiteral("pw"), 1);
    QVERIFY(state.login.loginuserid != 0);
    // Counts the cataloguing windows asked for; none is really made.
    m_factory.setCatalogWindow([this]() -> shell::ChildWindow* {
        ++m_catalogWindows;
        return nullptr;
    });
    state.windows.factory = &m_factory;
}

void RowActionsWindowTest::cleanup()
{
    shell::resetShellState();
}

std::unique_ptr<frmqueryresult> RowActionsWindowTest::openWindow(const QString& kind, bool local)
{
    shell::shellState().login.localmode = local;
    shell::shellState().login.norightcheck = local;
    auto window = std::make_unique<frmqueryresult>(*m_settings, m_sink);
    window->winstate = kind;
    window->setTag(QStringLiteral("1"));
    return window;
}

qint64 RowActionsWindowTest::addRow(const QString& title, std::optional<int> editstatus,
                                    std::optional<int> checkstatus)
{
    shell::MarcRow row;
    row.editid = QString::number(shell::shellState().login.loginuserid);
    row.marctype = QStringLiteral("cnmarc");
    row.language = QStringLiteral("utf-8");
    row.editmarc = testsupport::titleRecord(title);
    row.editstatus = editstatus;
    row.checkstatus = checkstatus;
    return shell::shellState().localDb->records().insert(row);
}

void RowActionsWindowTest::localViewIsPagedWithItsColours()
{
    addRow(QStringLiteral("再编"), 3, 0);
    addRow(QStringLiteral("完成"), 2, 0);
    addRow(QStringLiteral("编辑中"), 1, 0);
    auto w = openWindow(QStringLiteral("select"), true);
    QVERIFY(w->isLocalView);
    QCOMPARE(w->txtbatch->text(), QStringLiteral("第1到2条/3条记录"));
    platform::GridModel& g = w->grid();
    QCOMPARE(w->resultGrid().rowCount(), 2);
    QCOMPARE(g.text(1, 1), QStringLiteral("编辑中"));     // newest first
    // Column 0 keeps the state's colour under the highlight of row 1.
    QCOMPARE(g.cellBackColor(1, 0), platform::colorFromWin(0xFF0000));
    QCOMPARE(g.cellBackColor(2, 1), platform::colorFromWin(0x00FF00));

    w->runCommand(QStringLiteral("mnuNextBatch"));
    QCOMPARE(w->txtbatch->text(), QStringLiteral("第3到3条/3条记录"));
    QCOMPARE(g.text(1, 1), QStringLiteral("再编"));
    QCOMPARE(g.cellBackColor(1, 0), platform::colorFromWin(0x80000010));
    QVERIFY(g.cellBackColor(1, 0) != platform::colorFromWin(0xFFFFFF));
    w->runCommand(QStringLiteral("mnuupbatch"));
    QCOMPARE(w->txtbatch->text(), QStringLiteral("第1到2条/3条记录"));

    // A typed record number pages there; a number past the end or a word changes nothing.
    QTest::keyClicks(w->txtjump, QStringLiteral("2"));
    QTest::keyClick(w->txtjump, Qt::Key_Return);
    QCOMPARE(w->txtbatch->text(), QStringLiteral("第2到3条/3条记录"));
    w->txtjump->setText(QStringLiteral("9"));
    w->runCommand(QStringLiteral("mnuJump"));
    QCOMPARE(w->txtbatch->text(), QStringLiteral("第2到3条/3条记录"));
    w->txtjump->setText(QStringLiteral("x"));
    w->runCommand(QStringLiteral("mnuJump"));
    QCOMPARE(m_sink.texts().constLast(), QStringLiteral("输入的序号不是数字"));
}

void RowActionsWindowTest::aRowIsOpenedForEditingInOneCatalogWindow()
{
    addRow(QStringLiteral("旧书"), 1, 0);
    const qint64 newest = addRow(QStringLiteral("新书"), 1, 0);
    auto w = openWindow(QStringLiteral("select"), true);
    w->openresultrecord(0);                               // the heading row opens nothing
    QCOMPARE(m_catalogWindows, 0);
    w->openresultrecord(1);
    QCOMPARE(m_sink.texts().last(), actiontexts::editRecordQuestion());
    QCOMPARE(m_catalogWindows, 1);
    const shell::CatalogHandover& h = shell::shellState().catalogHandover;
    QVERIFY(h.recordHandedOver);
    QVERIFY(h.handoverRecord);
    QCOMPARE(h.handoverRecordId, int(newest));
    QCOMPARE(h.handoverEditId, QString::number(shell::shellState().login.loginuserid));
    QVERIFY(h.handoverEditMode);
    QCOMPARE(h.handoverFormat, QStringLiteral("cnmarc"));

    m_sink.queueAnswer(platform::Answer::No);
    w->openresultrecord(2);
    QCOMPARE(m_catalogWindows, 1);

    // Enter opens the current row's own record, as a double click does.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get(), 30000));
    w->Grid1->setCurrentCell(2, 1);
    QTest::keyClick(w->Grid1, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_catalogWindows, 2, 30000);
    QCOMPARE(shell::shellState().catalogHandover.handoverRecordId, int(newest) - 1);
}

void RowActionsWindowTest::markedRowsAreDeletedAfterTheQuestion()
{
    const qint64 kept = addRow(QStringLiteral("留下"), 1, 0);
    const qint64 gone = addRow(QStringLiteral("删掉"), 1, 0);
    auto w = openWindow(QStringLiteral("select"), true);
    platform::GridModel& g = w->grid();
    w->resultGrid().setMarked(1, true);
    m_sink.queueAnswer(platform::Answer::No);
    w->runCommand(QStringLiteral("mnudeletedata"));
    QCOMPARE(m_sink.texts().last(), actiontexts::reallyDelete());
    QVERIFY(shell::shellState().localDb->records().find(gone));

    w->runCommand(QStringLiteral("mnudeletedata"));
    QVERIFY(!shell::shellState().localDb->records().find(gone));
    QVERIFY(shell::shellState().localDb->records().find(kept));
    QCOMPARE(g.rows(), 2);
    QCOMPARE(g.text(1, 1), QStringLiteral("留下"));
    QCOMPARE(w->txtbatch->text(), QStringLiteral("第1到1条/1条记录"));

    // The popup's delete of the last row leaves one empty row.
    w->actionRow = 1;
    w->runCommand(QStringLiteral("deleteactionrow"));
    QVERIFY(!shell::shellState().localDb->records().find(kept));
    QCOMPARE(g.rows(), 2);
    QVERIFY(g.text(1, 1).isEmpty());
    QCOMPARE(w->txtbatch->text(), actiontexts::noRecords());
}

// A delete refills the page from the store with its page text; one row stays
// highlighted: the one highlighted before when it was kept, else the first.
void RowActionsWindowTest::aDeleteRefillsThePageAndKeepsOneHighlight()
{
    for (const char* title : {"一", "二", "三", "四", "五"})
        addRow(QString::fromUtf8(title), 1, 0);
    auto w = openWindow(QStringLiteral("select"), true);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get(), 30000));
    platform::GridModel& g = w->grid();
    QCOMPARE(w->txtbatch->text(), QStringLiteral("第1到2条/5条记录"));
    QCOMPARE(g.text(1, 1), QStringLiteral("五"));
    const int mark = g.cols() - 1;
    QCOMPARE(g.text(0, mark), QStringLiteral("选"));
    const QColor selection = platform::colorFromWin(shell::shellState().colours.selbackcolor);
    auto highlighted = [&] {
        QList<int> rows;
        for (int row = 1; row < g.rows(); ++row)
            if (g.cellBackColor(row, 1) == selection)
                rows << row;
        return rows;
    };
    // The user highlights row 2 and marks row 1 with the mouse, then deletes.
    QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {}, w->Grid1->cellRect(2, 1).center());
    QTRY_COMPARE_WITH_TIMEOUT(w->resultGrid().currentRow(), 2, 30000);
    QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {}, w->Grid1->cellRect(1, mark).center());
    QTRY_COMPARE_WITH_TIMEOUT(g.text(1, mark), QStringLiteral("*"), 30000);
    w->runCommand(QStringLiteral("mnudeletedata"));
    QCOMPARE(w->txtbatch->text(), QStringLiteral("第1到2条/4条记录"));
    QCOMPARE(w->resultGrid().rowCount(), 2);
    QCOMPARE(g.text(1, 1), QStringLiteral("四"));
    QCOMPARE(g.text(2, 1), QStringLiteral("三"));
    QCOMPARE(highlighted(), QList<int>{1});
    QCOMPARE(w->resultGrid().currentRow(), 1);
    // The highlighted row itself marked: the first row of the refilled page is highlighted.
    w->resultGrid().setMarked(1, true);
    w->runCommand(QStringLiteral("mnudeletedata"));
    QCOMPARE(w->txtbatch->text(), QStringLiteral("第1到2条/3条记录"));
    QCOMPARE(g.text(1, 1), QStringLiteral("三"));
    QCOMPARE(highlighted(), QList<int>{1});
    // On the last page a delete that empties it shows the page before.
    w->runCommand(QStringLiteral("mnuNextBatch"));
    QCOMPARE(w->txtbatch->text(), QStringLiteral("第3到3条/3条记录"));
    w->resultGrid().setMarked(1, true);
    w->runCommand(QStringLiteral("mnudeletedata"));
    QCOMPARE(w->txtbatch->text(), QStringLiteral("第1到2条/2条记录"));
    QCOMPARE(highlighted(), QList<int>{1});
}

void RowActionsWindowTest::aClickInTheMarkColumnTogglesItsMarkOnly()
{
    addRow(QStringLiteral("一"), 1, 0);
    addRow(QStringLiteral("二"), 1, 0);
    auto w = openWindow(QStringLiteral("select"), true);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get(), 30000));
    platform::GridModel& g = w->grid();
    const int mark = g.cols() - 1;
    const QRect cell = w->Grid1->cellRect(2, mark);
    QVERIFY(!cell.isEmpty());
    QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_COMPARE_WITH_TIMEOUT(g.text(2, mark), QStringLiteral("*"), 30000);
    QCOMPARE(w->resultGrid().currentRow(), 1);        // the highlight stays
    QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY_WITH_TIMEOUT(g.text(2, mark).isEmpty(), 30000);
    // A display cell moves the highlight.
    QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {}, w->Grid1->cellRect(2, 1).center());
    QTRY_COMPARE_WITH_TIMEOUT(w->resultGrid().currentRow(), 2, 30000);
    QCOMPARE(w->actionRow, 2);
}

void RowActionsWindowTest::authorityPickHandsTheHeadingToTheCatalogWindow()
{
    auto w = openWindow(QStringLiteral("gf_default1"), false);
    StandInCatalogWindow catalog;
    catalog.pickedfield = std::make_shared<colfield>();
    catalog.pickedfield->subseparator = 31;
    catalog.pickedfield->submarclen = 1;
    catalog.pickedfield->append(QStringLiteral("100"), QStringLiteral("1 "), QStringLiteral("|aTolkin"),
                                QStringLiteral("usmarc"), QStringLiteral("nothing"));
    w->session().resultFormat = QStringLiteral("usmarc");     // what the authority query asked for
    shell::WindowSlots<shell::ChildWindow>& catalogs = shell::shellState().windows.catalogWindows;
    catalogs.sizeTo(1);
    catalogs.windows[1] = &catalog;
    w->session().catalogTag = QStringLiteral("1");
    const QChar sf(0x1F);
    ResultRow row;
    row.record = testsupport::isoRecord({{QStringLiteral("001"), QStringLiteral("n79021164")},
                                         {QStringLiteral("100"), QStringLiteral("1 ") + sf + QStringLiteral("aTolkien, J. R. R.")}});
    row.charset = QStringLiteral("utf-8");
    row.recordSyntax = QStringLiteral("1.2.840.10003.5.10");
    row.number = row.position = 1;
    w->resultGrid().initResultGrid();
    w->resultGrid().addRow(row);
    w->resultGrid().selectrow(1);
    QVERIFY(w->resultGrid().listedRow(1));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get(), 30000));
    w->runCommand(QStringLiteral("sendauthorityheading"));
    QCOMPARE(catalog.modified, 1);
    QCOMPARE(catalog.pickedfield->Item(1)->id(), QStringLiteral("100"));
    QCOMPARE(catalog.pickedfield->Item(1)->content(), QStringLiteral("|aTolkien, J. R. R.|=n79021164"));
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 30000);
}

QTEST_MAIN(RowActionsWindowTest)
#include "window_qtest.moc"
