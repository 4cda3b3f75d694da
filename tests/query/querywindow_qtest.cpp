// The query window offscreen: Load from the settings, the term boxes' keys,
// the restore at the next opening, tabs, the complex tab through the attribute
// dialog, result sets of the active search window, scan, the limit panel and
// the special-character picker.

#include "QueryWindowTestSupport.h"

#include "query/LimitPanel.h"
#include "query/QueryTree.h"
#include "query/QueryWindowState.h"
#include "query/TermLineEdit.h"
#include "query/frmCustomField.h"
#include "query/frmQuery.h"
#include "shell/MDIMainForm.h"
#include "shell/PlaceholderWindow.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace query;

// Each private slot is one test with its own services and its own QueryWindowState. The state is
// held outside the window and outlives it, so a test can close one frmQuery and open another on
// the same state to check what is restored.
class QueryWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void loadWithoutSettingsSections();
    void loadShowsTheRows();
    void missingFontFallsBack();
    void enterRunsThePlainQueryAndTheNextOpeningRestores();
    void tabsSwitchTheButtons();
    void complexTabBuildsATreeThroughTheAttributeDialog();
    void resultSetsOfTheActiveSearchWindow();
    void scanClosesWithTheScanPoint();
    void limitPanelSavesAndShowsTheChoice();
    void specialCharacterPickerRoundTrip();
};

void QueryWindowTest::loadWithoutSettingsSections()
{
    {
        // Given nullptr, the services start without query points. The window still opens: it
        // reports the message while it is being built, leaves the point list empty and turns the
        // first term box off.
        querytest::ProgramServices services(nullptr);
        QueryWindowState state;
        frmQuery window(state, services.store(), services.sink);
        QCOMPARE(services.sink.texts(), QStringList{"注册表为空，请运行注册表生成程序"});
        QCOMPARE(window.cbosample2->count(), 0);
        QVERIFY(!window.cbosample1[0]->isEnabled());
        window.runQuery(1);
        // No row holds a term, so the query is refused and flag2, which marks a query as ready,
        // stays false.
        QVERIFY(!state.flag2);
    }
    querytest::ProgramServices services(nullptr);
    // With the points present but no search fields, loading gets one step further. The list holds
    // the single point, and the other message appears.
    QVERIFY(services.settings.importText(querytest::key("Query_Points") + "\"4\"=\"题名\"\r\n"));
    QueryWindowState state;
    frmQuery window(state, services.store(), services.sink);
    QCOMPARE(services.sink.texts(), QStringList{"注册表错误"});
    QCOMPARE(window.cbosample2->count(), 1);
}

void QueryWindowTest::loadShowsTheRows()
{
    querytest::ProgramServices services;
    QueryWindowState state;
    frmQuery window(state, services.store(), services.sink);
    QVERIFY(services.sink.shown.isEmpty());
    QCOMPARE(window.windowTitle(), QStringLiteral("查询窗体"));
    QCOMPARE(window.lblsample1[2]->text(), QStringLiteral("ISBN"));
    QCOMPARE(window.cboTitle->currentText(), QStringLiteral("题名"));
    QCOMPARE(window.cboCreator->count(), 2);
    QVERIFY(window.cbosample1[4]->isEnabled());
    // Row 5 has no query point in the fixture, so its box is off, unlike row 4, which has the
    // point 主题.
    QVERIFY(!window.cbosample1[5]->isEnabled());
    QCOMPARE(window.cmdComplex1[1]->text(), QStringLiteral("责任者"));
    QVERIFY(!window.cmdComplex1[6]->isEnabled());
    QVERIFY(!window.cmdqueryok[4]->isEnabled());
    QVERIFY(!window.specialall->isEnabled());
}

// A font name from the settings that the machine lacks must give way to an installed one, both in
// the boxes and in the settings.
void QueryWindowTest::missingFontFallsBack()
{
    querytest::ProgramServices services;
    QVERIFY(
        services.settings.importText(querytest::key("institution") + "\"QueryFont\"=\"No Such Font At All\"\r\n"));
    QueryWindowState state;
    frmQuery window(state, services.store(), services.sink);
    // Which family steps in depends on the machine. The test therefore reads it from the window
    // and compares the other places with that, not with a fixed name.
    const QString family = window.cbodbfont->currentFont().family();
    QVERIFY(family != QStringLiteral("No Such Font At All"));
    QCOMPARE(window.cbosample1[0]->font().family(), family);
    // A term is needed here because a query with empty rows is refused. After the query the
    // settings hold the family in use instead of the missing one.
    window.cbosample1[0]->setText(QStringLiteral("x"));
    window.runQuery(0);
    QCOMPARE(services.settings.store->readSetting(platform::kClientKey, "institution", "QueryFont"), family);
}

void QueryWindowTest::enterRunsThePlainQueryAndTheNextOpeningRestores()
{
    querytest::ProgramServices services;
    QueryWindowState state;
    {
        frmQuery window(state, services.store(), services.sink);
        window.show();
        // The slash and the equals sign are plain text in a term box. They reach the query inside
        // the quotes as "a/b=c" and the display text as 题名=/a/b=c/.
        QTest::keyClicks(window.cbosample1[0], QStringLiteral("a/b=c"));
        QTest::keyClick(window.cbosample1[0], Qt::Key_Up);
        // The quotation mark is reported as soon as it is typed and does not enter the box, since
        // the query below still holds a/b=c. Up, pressed just before, changes nothing in the text
        // either.
        QTest::keyClicks(window.cbosample1[0], QStringLiteral("\""));
        QCOMPARE(services.sink.texts(), QStringList{"检索词不能包含双引号"});
        // The order matters: the box is ticked while the second creator choice is shown, and the
        // first is chosen afterwards. The tick has to carry over to the new choice, which gives
        // 责任者(含规范) with use 2003 instead of 1003.
        window.cboCreator->setCurrentIndex(1);
        window.chkCreator->setChecked(true);
        window.cboCreator->setCurrentIndex(0);
        window.cbosample1[1]->setText(QStringLiteral("张三"));
        // Return runs the query without truncation, so the truncation field stays empty in both
        // operands, and it closes the window as accepted.
        QTest::keyClick(window.cbosample1[0], Qt::Key_Return);
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }
    QVERIFY(state.flag2);
    QCOMPARE(state.str_tmpRPNString, QStringLiteral("\"a/b=c\"/4///// \"张三\"/2003///// and"));
    QCOMPARE(state.str_tmpString, QStringLiteral("题名=/a/b=c/ and 责任者(含规范)=/张三/"));

    frmQuery again(state, services.store(), services.sink);
    // Opening clears flag2 while keeping the terms for the restore. Were it left set, cancelling
    // this window would look like a new query to whoever reads the state.
    QVERIFY(!state.flag2);
    QCOMPARE(again.cbosample1[0]->text(), QStringLiteral("a/b=c"));
    QCOMPARE(again.cbosample1[1]->text(), QStringLiteral("张三"));
    QCOMPARE(again.cboCreator->currentText(), QStringLiteral("责任者"));
    QVERIFY(again.chkCreator->isChecked());
    again.cmdQueryCancel->click();
    QVERIFY(!state.flag2);
}

// On the complex tab scan and button 1 go off and button 0 stays on. Going back turns the simple
// tab's buttons on again except button 4, which is off from the opening, so the switch must not
// enable them as one group.
void QueryWindowTest::tabsSwitchTheButtons()
{
    querytest::ProgramServices services;
    QueryWindowState state;
    frmQuery window(state, services.store(), services.sink);
    window.sstabQuery->setCurrentIndex(1);
    QVERIFY(!window.cmdscan->isEnabled());
    QVERIFY(!window.cmdqueryok[1]->isEnabled());
    QVERIFY(window.cmdqueryok[0]->isEnabled());
    window.sstabQuery->setCurrentIndex(0);
    QVERIFY(window.cmdscan->isEnabled());
    QVERIFY(window.cmdqueryok[3]->isEnabled());
    QVERIFY(!window.cmdqueryok[4]->isEnabled());
}

void QueryWindowTest::complexTabBuildsATreeThroughTheAttributeDialog()
{
    querytest::ProgramServices services;
    QueryWindowState state;
    frmQuery window(state, services.store(), services.sink);
    window.show();
    window.sstabQuery->setCurrentIndex(1);
    // Must be called before the click that opens the dialog, because the answer has to be waiting
    // when the dialog appears. The inner function copies the term and the relation, as it runs
    // after typeTerm has returned.
    auto typeTerm = [](const QString& term, const QString& relation) {
        querytest::answerNextDialog<frmCustomField>([term, relation](frmCustomField* dialog) {
            dialog->cmdmore->click();
            dialog->cboRelation->setCurrentText(relation);
            dialog->cboValue->setText(term);
            dialog->cmdFieldOK->click();
        });
    };
    typeTerm(QStringLiteral("x and y"), QString());
    window.cmdComplex1[0]->click();
    QCOMPARE(state.tree.preorder().size(), 1);
    // A typed Set1 is a search term and comes out quoted with its attributes. A result set of that
    // name would stand bare.
    typeTerm(QStringLiteral("Set1"), QStringLiteral("not equal"));
    window.cmdComplex1[1]->click();
    // The second condition adds two nodes, its own leaf and the operator above both, so one
    // becomes three.
    QCOMPARE(state.tree.preorder().size(), 3);
    QVERIFY(window.optComplex2->isEnabled());
    window.optComplex2->click();
    QCOMPARE(state.tree.root()->word, QStringLiteral("or"));
    // The tree shows the operator as its button names it; the query keeps "or".
    QCOMPARE(window.treComplex->model()->index(0, 0).data().toString(), QStringLiteral("或"));

    // A cancelled dialog adds nothing.
    querytest::answerNextDialog<frmCustomField>([](frmCustomField* d) { d->cmdFieldCancel->click(); });
    window.cboAddition->setCurrentIndex(0);
    // Setting the index in code does not send activated, which Qt keeps for a choice by the user,
    // so the test sends the signal itself.
    emit window.cboAddition->activated(0);
    QCOMPARE(state.tree.preorder().size(), 3);

    window.runQuery(0);
    QVERIFY(state.flag2);
    QVERIFY(!state.simplesearchflag);
    // Button 0 adds no truncation. The 6 stands in the relation field and comes from "not equal",
    // which the display text writes as <>.
    QCOMPARE(state.str_tmpRPNString, QStringLiteral("\"x and y\"/4///// \"Set1\"/1003/6//// or"));
    QCOMPARE(state.str_tmpString, QStringLiteral("(题名 = x and y or 责任者 <> Set1)"));

    // Deleting an operand leaves the other in the root's place.
    const QModelIndex first = window.treComplex->model()->index(0, 0, window.treComplex->model()->index(0, 0));
    window.treComplex->setCurrentIndex(first);
    QVERIFY(window.cmdComplexDel->isEnabled());
    window.cmdComplexDel->click();
    QCOMPARE(state.tree.treeToText(services.sink), QStringLiteral("责任者 <> Set1"));
}

// Picking a result set adds it to the complex tree as a leaf of its own, and needs a selected node
// once the tree is not empty.
void QueryWindowTest::resultSetsOfTheActiveSearchWindow()
{
    querytest::ProgramServices services;
    const shell::WindowFactory noDialogs;
    shell::MDIMainForm main(noDialogs);
    // The tag is 1 to match the slot that takes the search window below, the one whose two result
    // sets the list has to show.
    main.setTag(QStringLiteral("1"));
    shell::WindowState& windows = shell::shellState().windows;
    windows.mainWindow = &main;
    windows.resultWindows.sizeTo(1);
    shell::PlaceholderResultWindow search;
    search.resultset = {QStringLiteral("Set1"), QStringLiteral("Set2")};
    windows.resultWindows.windows[1] = &search;

    QueryWindowState state;
    // The query window is made after the shell state is filled, because its list of result sets is
    // already complete when it opens.
    frmQuery window(state, services.store(), services.sink);
    QCOMPARE(window.cboresultset->count(), 2);
    emit window.cboresultset->activated(1);
    QCOMPARE(state.tree.treeToQuery(QStringLiteral("GBK"), services.sink), QStringLiteral("Set2"));
    // The selection is taken away in the tree and in the view, so neither can supply a node for
    // the next result set.
    state.tree.select(nullptr);
    window.treComplex->clearSelection();
    window.treComplex->setCurrentIndex(QModelIndex());
    emit window.cboresultset->activated(0);
    QCOMPARE(services.sink.texts(), QStringList{"必须选择一个结点"});
    // The shell state is shared by the whole program, while both windows are locals of this test.
    // Clearing the pointers keeps later code from following them after the windows are gone.
    windows.mainWindow = nullptr;
    windows.resultWindows.windows[1] = nullptr;
}

void QueryWindowTest::scanClosesWithTheScanPoint()
{
    querytest::ProgramServices services;
    QueryWindowState state;
    frmQuery window(state, services.store(), services.sink);
    window.cbosample1[2]->setText(QStringLiteral("7-111"));
    window.cbosample1[3]->setText(QStringLiteral("1234-5678"));
    window.cmdscan->click();
    QCOMPARE(services.sink.texts(), QStringList{"只能浏览一个检索点"});
    QVERIFY(!state.scanflag);
    // With row 3 emptied, row 2 alone is filled. Scan takes its point ISBN, use 7, and closes the
    // window as accepted.
    window.cbosample1[3]->clear();
    window.cmdscan->click();
    QVERIFY(state.scanflag);
    QCOMPARE(state.scan_numstr, QStringLiteral("7"));
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void QueryWindowTest::limitPanelSavesAndShowsTheChoice()
{
    querytest::ProgramServices services;
    QueryWindowState state;
    frmQuery window(state, services.store(), services.sink);
    window.show();
    // The check mark on cmdset tells whether a limit is saved, and the fixture starts with none.
    QVERIFY(!window.cmdset->isChecked());
    window.mnu_limit->trigger();
    QVERIFY(window.Picset->isVisible());
    // The menu entry is off while the panel is open and comes back when OK closes it.
    QVERIFY(!window.mnu_limit->isEnabled());
    QCOMPARE(window.Picset->cbolimit.size(), 2);
    QCOMPARE(window.Picset->lbllimit[0]->text(), QStringLiteral("语种"));
    // The list shows a code and its name with "--" between them. Only the part before the dashes
    // is kept, so the tooltip says 语种=eng and the query has "eng".
    window.Picset->cbolimit[0]->setCurrentText(QStringLiteral("eng--英文"));
    window.Picset->cmdOK->click();
    QVERIFY(!window.Picset->isVisible());
    QVERIFY(window.mnu_limit->isEnabled());
    QVERIFY(window.cmdset->isChecked());
    QCOMPARE(window.cmdset->toolTip(), QStringLiteral("语种=eng"));

    window.cbosample1[0]->setText(QStringLiteral("x"));
    window.runQuery(1);
    // The limit is an operand of its own at the end, with use 54. Button 1 gives the row
    // truncation 1 but leaves the limit's field empty.
    QCOMPARE(state.str_tmpRPNString, QStringLiteral("\"x\"/4////1/ \"eng\"/54///// and"));

    // A second window finds the limit in the settings. Its box shows the stored code eng, not the
    // longer text that was picked.
    frmQuery again(state, services.store(), services.sink);
    again.show();
    again.cmdset->click();
    QCOMPARE(again.Picset->cbolimit[0]->currentText(), QStringLiteral("eng"));
    again.Picset->cmdCancel->click();
    QVERIFY(!again.Picset->isVisible());
}

void QueryWindowTest::specialCharacterPickerRoundTrip()
{
    querytest::ProgramServices services;
    QueryWindowState state;
    {
        // A window given no aids keeps the picker off.
        frmQuery bare(state, services.store(), services.sink);
        bare.show();
        QApplication::setActiveWindow(&bare);
        bare.cbosample1[0]->setFocus();
        // The focus arrives through the event loop, so the test waits for it. Checking the action
        // earlier would prove nothing, as a box without focus could be the reason it is off.
        QTRY_VERIFY_WITH_TIMEOUT(bare.cbosample1[0]->hasFocus(), 30000);
        QVERIFY(!bare.specialall->isEnabled());
    }

    querytest::ScriptedAids aids;
    frmQuery window(state, services.store(), services.sink, nullptr, &aids);
    window.show();
    QApplication::setActiveWindow(&window);
    window.cbosample1[1]->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(window.specialall->isEnabled(), 30000);
    window.cbosample1[1]->setText(QStringLiteral("ab"));
    // The cursor stands between a and b, so the picked character goes in there and the cursor ends
    // up behind it, at 2.
    window.cbosample1[1]->setCursorPosition(1);
    window.specialall->trigger();
    QCOMPARE(aids.seenRanges, QStringLiteral("all"));
    QCOMPARE(window.cbosample1[1]->text(), QStringLiteral("a©b"));
    QCOMPARE(window.cbosample1[1]->cursorPosition(), 2);
    // A picker that is not accepted must leave the text as it was.
    aids.accept = false;
    window.specialall->trigger();
    QCOMPARE(window.cbosample1[1]->text(), QStringLiteral("a©b"));
}

// Supplies main with a QApplication, which widgets need. The moc file included after it is
// required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(QueryWindowTest)
#include "querywindow_qtest.moc"
