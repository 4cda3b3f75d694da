// The real search window offscreen with its row actions: a local-store view
// paged with its colours, a row opened for editing (one cataloguing window),
// marked rows deleted after the question, an authority pick handing the
// shown record's heading to a stand-in for the cataloguing window that asked,
// and the long work on the local store (an import, a clear, an export) with
// the window alive throughout: its timers tick, its progress box shows the
// real count, 取消 stops the work, and the box is gone before the outcome shows.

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
#include "results/local/LocalTexts.h"
#include "results/local/LocalView.h"
#include "results/pages/LocalStoreExportCommand.h"
#include "results/window/frmqueryresult.h"
#include "shell/ChildWindow.h"
#include "shell/ExportSelection.h"
#include "shell/HeadingReceiver.h"
#include "shell/LocalStore.h"
#include "shell/ProgramServices.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellHelpers.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpeners.h"

#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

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
           + key("tree_us") + value("题名", "245 |a") + "\r\n" + key("tree_cn") + value("题名", "200 |a") + "\r\n"
           + key("batch") + value("batch", "2") + "\r\n" + key("myapp\\configuration\\usmarc\\100")
           + value("authority_name", "110,100") + "\r\n";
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

// Notes, for each message shown, whether a progress box was still open over
// the window.
class WatchingSink : public platform::ScriptedMessageSink
{
public:
    QWidget* window = nullptr;
    QList<bool> boxOpen;
    platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon icon,
                          const QString& title) override
    {
        boxOpen << (window && window->findChild<QProgressDialog*>());
        return ScriptedMessageSink::show(text, buttons, icon, title);
    }
};

// What a window timer saw while long work ran: its ticks, the progress box
// while it showed, and the progress texts of the window's own status line.
struct TickWatch
{
    int ticks = 0;
    QSet<QString> texts;
    QSet<int> boxValues; // while the box showed
    int boxMaximum = -1;
    QString boxTitle;
    // When to press 取消: never, once the box shows, or after the first step
    // (the box's cancel itself while it has not shown: a short clear may end
    // before the box's time has come).
    enum class Cancel { Never, ByButton, AfterFirstStep } cancel = Cancel::Never;
    bool cancelled = false;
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
    void newRecordItemsOpenThroughTheOpener();
    void markedRowsAreDeletedAfterTheQuestion();
    void aDeleteRefillsThePageAndKeepsOneHighlight();
    void aClickInTheMarkColumnTogglesItsMarkOnly();
    void authorityPickHandsTheHeadingToTheCatalogWindow();
    void aLongImportLetsTheWindowLive();
    void aCancelledImportKeepsWhatWasCommittedAndSaysSo();
    void aClearShowsItsCountAndStopsOnCancel();
    void aLongExportClosesItsBoxBeforeItsMessage_data();
    void aLongExportClosesItsBoxBeforeItsMessage();

private:
    static constexpr int kManyRecords = 100000;
    // A file of count small records.
    QString manyRecordsFile(int count);
    // A local-store window, shown, whose file dialog picks file; no message shown yet.
    std::unique_ptr<frmqueryresult> shownLocalWindow(const QString& file = QString());
    // Runs command (or work) in the shown window w with a window timer ticking into watch.
    void runWatched(frmqueryresult& w, const QString& command, TickWatch& watch);
    void runWatched(frmqueryresult& w, const std::function<void()>& work, TickWatch& watch);
    // kManyRecords rows of the logged-in user, edit finished, not proofread.
    bool storeManyRecords();
    // Imports a file of kManyRecords records in a new shown local-store window w.
    bool importWatched(TickWatch& watch, std::unique_ptr<frmqueryresult>& w);
    qint64 storedRows();
    std::unique_ptr<frmqueryresult> openWindow(const QString& kind, bool local);
    qint64 addRow(const QString& title, std::optional<int> editstatus, std::optional<int> checkstatus);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<platform::SettingsStore> m_settings;
    WatchingSink m_sink;
    shell::WindowFactory m_factory;
    shell::SlotWindowOpener m_opener{shell::shellState(), m_factory};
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
    m_factory.setCatalogWindow([this](const shell::CatalogHandover&) -> shell::ChildWindow* {
        ++m_catalogWindows;
        return nullptr;
    });
}

void RowActionsWindowTest::cleanup()
{
    shell::resetShellState();
}

std::unique_ptr<frmqueryresult> RowActionsWindowTest::openWindow(const QString& kind, bool local)
{
    shell::shellState().login.localmode = local;
    shell::shellState().login.norightcheck = local;
    shell::ShellState& state = shell::shellState();
    shell::ProgramServices services{*m_settings,   m_sink,   state.login, shell::programLocalStore(),
                                    state.notices, m_factory};
    services.opener = &m_opener;
    auto window = std::make_unique<frmqueryresult>(services);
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
    QCOMPARE(g.text(1, 1), QStringLiteral("编辑中")); // newest first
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
    w->openresultrecord(0); // the heading row opens nothing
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

// 编目(缺省模板) and 打开记录 each open one cataloguing window through the window's opener.
void RowActionsWindowTest::newRecordItemsOpenThroughTheOpener()
{
    auto w = openWindow(QStringLiteral("select"), false);
    const shell::CatalogHandover& h = shell::shellState().catalogHandover;
    QVERIFY(w->menu(QStringLiteral("mnuEditOrigin"))->isEnabled());
    w->runCommand(QStringLiteral("mnuEditOrigin"));
    QCOMPARE(m_catalogWindows, 1);
    QVERIFY(!h.recordHandedOver);
    QVERIFY(h.originalCataloguing);
    w->runCommand(QStringLiteral("mnuFileLoad"));
    QCOMPARE(m_catalogWindows, 2);
    QVERIFY(!h.originalCataloguing);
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
    QCOMPARE(w->resultGrid().currentRow(), 1); // the highlight stays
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
    w->session().setResultFormat(QStringLiteral("usmarc")); // what the authority query asked for
    shell::WindowSlots<shell::ChildWindow>& catalogs = shell::shellState().windows.catalogWindows;
    catalogs.sizeTo(1);
    catalogs.windows[1] = &catalog;
    w->session().setCatalogTag(QStringLiteral("1"));
    const QChar sf(0x1F);
    ResultRow row;
    row.record = testsupport::isoRecord(
        {{QStringLiteral("001"), QStringLiteral("n79021164")},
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

QString RowActionsWindowTest::manyRecordsFile(int count)
{
    QByteArray bytes;
    const QByteArray one = testsupport::titleRecord(QStringLiteral("Title"));
    bytes.reserve(qsizetype(one.size()) * count);
    for (int i = 0; i < count; ++i)
        bytes += one;
    QFile f(m_dir->filePath(QStringLiteral("many.iso")));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return f.fileName();
}

std::unique_ptr<frmqueryresult> RowActionsWindowTest::shownLocalWindow(const QString& file)
{
    auto w = openWindow(QStringLiteral("select"), true);
    w->chooseFile = [file](const QString&, const QString&) { return file; };
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get(), 30000))
        return nullptr;
    m_sink = {};
    return w;
}

void RowActionsWindowTest::runWatched(frmqueryresult& w, const QString& command, TickWatch& watch)
{
    runWatched(
        w, [&w, &command] { w.runCommand(command); }, watch);
}

void RowActionsWindowTest::runWatched(frmqueryresult& w, const std::function<void()>& work, TickWatch& watch)
{
    m_sink.window = &w;
    QTimer timer(&w);
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, &w, [&w, &watch] {
        ++watch.ticks;
        watch.texts.insert(w.Textbox2->text());
        QProgressDialog* box = w.findChild<QProgressDialog*>();
        if (!box)
            return;
        watch.boxMaximum = box->maximum();
        watch.boxTitle = box->windowTitle();
        if (box->isVisible())
            watch.boxValues.insert(box->value());
        if (watch.cancel == TickWatch::Cancel::Never || watch.cancelled || box->value() == 0)
            return;
        if (box->isVisible()) {
            watch.cancelled = true;
            QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
        } else if (watch.cancel == TickWatch::Cancel::AfterFirstStep) {
            watch.cancelled = true;
            box->cancel();
        }
    });
    timer.start();
    work();
    timer.stop();
}

bool RowActionsWindowTest::importWatched(TickWatch& watch, std::unique_ptr<frmqueryresult>& w)
{
    const QString file = manyRecordsFile(kManyRecords);
    w = file.isEmpty() ? nullptr : shownLocalWindow(file);
    if (!w)
        return false;
    runWatched(*w, QStringLiteral("mnuimportfile"), watch);
    return true;
}

qint64 RowActionsWindowTest::storedRows()
{
    return LocalView(*shell::shellState().localDb, LocalViewKind::Edit, shell::shellState().login.loginuserid)
        .total();
}

// An import of many records: the window's timer ticks all through it, the
// box shows the real count under the system's title, and the closing message
// comes after the box is gone.
void RowActionsWindowTest::aLongImportLetsTheWindowLive()
{
    std::unique_ptr<frmqueryresult> w;
    TickWatch watch;
    QVERIFY(importWatched(watch, w));

    // Every batch lets the timer tick; the status line changed under it.
    QVERIFY2(watch.ticks >= 20, qPrintable(QString::number(watch.ticks)));
    QVERIFY2(watch.texts.size() >= 10, qPrintable(QString::number(watch.texts.size())));
    QCOMPARE(m_sink.texts().constLast(), QStringLiteral("共导入100000记录,序号从1到100000"));
    QCOMPARE(m_sink.boxOpen.constLast(), false);
    QCOMPARE(storedRows(), qint64(kManyRecords));
    QCOMPARE(watch.boxMaximum, kManyRecords);
    QVERIFY(watch.boxValues.size() >= 2);
    QCOMPARE(watch.boxTitle, QStringLiteral("Quillon"));
    QVERIFY(!w->findChild<QProgressDialog*>());
}

void RowActionsWindowTest::aCancelledImportKeepsWhatWasCommittedAndSaysSo()
{
    std::unique_ptr<frmqueryresult> w;
    TickWatch watch;
    watch.cancel = TickWatch::Cancel::ByButton;
    QVERIFY(importWatched(watch, w));

    QVERIFY(watch.cancelled);
    const qint64 kept = storedRows();
    QVERIFY(kept > 0 && kept < kManyRecords);
    QCOMPARE(m_sink.texts().constLast(), QStringLiteral("导入已取消，共导入%1记录,序号从1到%1").arg(kept));
    QCOMPARE(m_sink.boxOpen.constLast(), false);
}

bool RowActionsWindowTest::storeManyRecords()
{
    shell::LocalStore& store = *shell::shellState().localDb;
    shell::MarcRowInserter inserter = store.records().inserter();
    return store.transaction([&] {
        shell::MarcRow row;
        row.editid = QString::number(shell::shellState().login.loginuserid);
        row.marctype = QStringLiteral("cnmarc");
        row.language = QStringLiteral("utf-8");
        row.editmarc = testsupport::titleRecord(QStringLiteral("Title"));
        row.editstatus = 2;
        row.checkstatus = 0;
        for (int id = 1; id <= kManyRecords; ++id) {
            row.recordid = id;
            if (!inserter.insert(row))
                return false;
        }
        return true;
    });
}

void RowActionsWindowTest::aClearShowsItsCountAndStopsOnCancel()
{
    QVERIFY(storeManyRecords());
    auto w = shownLocalWindow();
    QVERIFY(w);
    TickWatch watch;
    watch.cancel = TickWatch::Cancel::AfterFirstStep;
    runWatched(*w, QStringLiteral("mnucleardata"), watch);

    QVERIFY(watch.cancelled);
    QCOMPARE(watch.boxMaximum, kManyRecords);
    QCOMPARE(watch.boxTitle, QStringLiteral("Quillon"));
    const qint64 left = storedRows();
    QVERIFY(left > 0 && left < kManyRecords);
    const int stoppedAt = m_sink.texts().indexOf(
        QStringLiteral("已停止清空，共删除%1记录，其余的记录保留").arg(kManyRecords - left));
    QVERIFY(stoppedAt >= 0);
    QCOMPARE(m_sink.boxOpen.at(stoppedAt), false);
}

void RowActionsWindowTest::aLongExportClosesItsBoxBeforeItsMessage_data()
{
    QTest::addColumn<int>("cancel");
    QTest::addColumn<bool>("written");
    QTest::newRow("to the end") << int(TickWatch::Cancel::Never) << true;
    QTest::newRow("cancelled") << int(TickWatch::Cancel::ByButton) << false;
}

// The closing message of an export, as that of an import, comes once its
// box is gone, whether every record was written or the user stopped it.
void RowActionsWindowTest::aLongExportClosesItsBoxBeforeItsMessage()
{
    QFETCH(int, cancel);
    QFETCH(bool, written);
    QVERIFY(storeManyRecords());
    auto w = shownLocalWindow();
    QVERIFY(w);
    shell::ExportDialogResult choice;
    choice.outputok = true;
    choice.selection.everything = true;
    choice.outputlanguage = QStringLiteral("unicode(UTF-8)");
    const QString path = m_dir->filePath(QStringLiteral("export"))
                         + shell::ExportSelection::fileSuffix(choice.selection,
                                                              shell::charsetCode(choice.outputlanguage));
    TickWatch watch;
    watch.cancel = TickWatch::Cancel(cancel);
    bool done = false;
    runWatched(
        *w,
        [&] { done = exportLocalStoreWithProgress(w.get(), *shell::shellState().localDb, m_sink, choice, path); },
        watch);

    QCOMPARE(done, written);
    QCOMPARE(watch.cancelled, !written);
    QCOMPARE(watch.boxMaximum, kManyRecords);
    QCOMPARE(watch.boxTitle, QStringLiteral("Quillon"));
    QCOMPARE(m_sink.texts().constLast(),
             written ? localtexts::exported(kManyRecords) : localtexts::exportCancelled());
    QCOMPARE(m_sink.boxOpen.constLast(), false);
    QCOMPARE(QFile::exists(path), written);
    QVERIFY(!w->findChild<QProgressDialog*>());
}

QTEST_MAIN(RowActionsWindowTest)
#include "window_qtest.moc"
