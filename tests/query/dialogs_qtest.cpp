// The three dialogs of query building offscreen: the attribute dialog, the
// authority query dialog and the query history dialog.

#include "QueryWindowTestSupport.h"

#include "query/TermLineEdit.h"
#include "query/formtxt.h"
#include "query/frmCustomField.h"
#include "query/frmhistory.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace query;

// Drives the three dialogs through their public widgets, as a user would, and reads the result
// fields left behind. The attribute dialog yields a readable condition and a slash-separated tag,
// the authority dialog four trans_ fields, and the history dialog the names of sets to delete.
// Messages land in a scripted sink, so refusals can be compared as lists. The slots share no
// state; where a dialog takes the store or the sink, services is declared first and so is
// destroyed after it.
class DialogsTest : public QObject
{
    Q_OBJECT
private slots:
    void attributeDialogBuildsTheCondition();
    void attributeDialogRefusesMissingOrQuotedTerms();
    void attributeDialogWithoutSections();
    // Qt Test pairs this with authorityDialogChecks by the _data suffix and runs that slot once
    // per row; renaming one without the other breaks the link.
    void authorityDialogChecks_data();
    void authorityDialogChecks();
    void historyDialogMarksSetsForDeletion();
};

// Follows one condition from the choices to the tag. After the term come six slots: use, relation,
// position, structure, truncation, completeness. Here 题名 gives 4, 不等于 gives 6, right gives 1 and
// 完整字段 gives 3; position and structure are left alone, so their slots are empty but keep their
// slashes: T/4/6///1/3.
void DialogsTest::attributeDialogBuildsTheCondition()
{
    querytest::ProgramServices services;
    frmCustomField dialog(QStringLiteral("题名"), services.store(), services.sink);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("设置域属性"));
    QCOMPARE(dialog.cboRelation->count(), 3);
    dialog.show();
    QVERIFY(!dialog.cboCompleteness->isVisible());
    dialog.cmdmore->click();
    // Every attribute row shows, each with its own section's labels.
    for (QComboBox* box : {dialog.cboRelation, dialog.cboTrunction, dialog.cboStructure, dialog.cboPosition,
                           dialog.cboCompleteness})
        QVERIFY(box->isVisible() && box->count() > 0);
    QVERIFY(!dialog.cmdmore->isVisible());
    // The stored English labels read in Chinese; a label the names do not know stays as stored.
    QCOMPARE(dialog.cboRelation->itemText(1), QStringLiteral("不等于"));
    QCOMPARE(dialog.cboPosition->itemText(0), QStringLiteral("字段首"));
    QCOMPARE(dialog.cboCompleteness->itemText(0), QStringLiteral("完整字段"));
    QCOMPARE(dialog.cboTrunction->itemText(0), QStringLiteral("right"));
    dialog.cboRelation->setCurrentIndex(1);
    dialog.cboTrunction->setCurrentText(QStringLiteral("right"));
    dialog.cboCompleteness->setCurrentIndex(0);
    // Down must not disturb the typed term, and Enter in the term box must accept the dialog with
    // no button clicked.
    QTest::keyClicks(dialog.cboValue, QStringLiteral("T"));
    QTest::keyClick(dialog.cboValue, Qt::Key_Down);
    QTest::keyClick(dialog.cboValue, Qt::Key_Enter);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.tmpNodeText, QStringLiteral("题名 <> T"));
    QCOMPARE(dialog.tmpNodeTag, QStringLiteral("T/4/6///1/3"));
    QVERIFY(services.sink.shown.isEmpty());
}

// A refused confirm() returns false, adds one message and leaves tmpNodeText empty, so a caller
// cannot pick up a half-made condition. A double quote is refused because quotes delimit terms in
// the query text.
void DialogsTest::attributeDialogRefusesMissingOrQuotedTerms()
{
    querytest::ProgramServices services;
    frmCustomField dialog(QStringLiteral("题名"), services.store(), services.sink);
    QVERIFY(!dialog.confirm());
    dialog.cboValue->setText(QStringLiteral("a\"b"));
    QVERIFY(!dialog.confirm());
    QCOMPARE(services.sink.texts(), (QStringList{"请添加检索值", "检索词不能包含双引号"}));
    QVERIFY(dialog.tmpNodeText.isEmpty());
    dialog.cmdFieldCancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.tmpNodeText.isEmpty());
}

// With no stored sections the dialog complains twice while it is being built but stays usable. No
// use number can be found for 题名, so the caption itself fills the first slot, where the fixture
// gave 4, and the other five stay empty.
void DialogsTest::attributeDialogWithoutSections()
{
    querytest::ProgramServices services(nullptr);
    frmCustomField dialog(QStringLiteral("题名"), services.store(), services.sink);
    QCOMPARE(services.sink.texts(), (QStringList{"注册表为空", "注册表为空"}));
    dialog.cboValue->setText(QStringLiteral("T"));
    QVERIFY(dialog.confirm());
    QCOMPARE(dialog.tmpNodeTag, QStringLiteral("T/题名/////"));
}

// The first four columns are input, the rest what the dialog must show and hand back. The kind
// index passes through unchanged, format 0 is usmarc and 1 is cnmarc, and the database type is the
// index plus one (0 gives 1, 1 gives 2).
void DialogsTest::authorityDialogChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("database");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("txt");
    QTest::addColumn<int>("cap");
    QTest::addColumn<QString>("marctype");
    QTest::addColumn<int>("databasetype");
    QTest::newRow("defaults") << "张三" << 0 << 1 << 0 << ""
                              << "张三" << 0 << "cnmarc" << 1;
    QTest::newRow("subject") << "经济" << 2 << 0 << 1 << ""
                             << "经济" << 2 << "usmarc" << 2;
    // Blanks count only for the emptiness check: "  x" passes and is handed on untrimmed, while
    // the next row, blanks alone, is refused.
    QTest::newRow("leading blanks kept") << "  x" << 1 << 1 << 0 << ""
                                         << "  x" << 1 << "cnmarc" << 1;
    QTest::newRow("blanks only") << "   " << 0 << 1 << 0 << "请输入查询内容"
                                 << "||||" << 0 << "cnmarc" << 1;
    QTest::newRow("quote") << "a\"b" << 0 << 1 << 0 << "检索词不能包含双引号"
                           << "||||" << 0 << "cnmarc" << 1;
    // An index of -1 clears the combo box. The refusal leaves the result fields at cnmarc and 1,
    // not at values derived from the missing choice.
    QTest::newRow("no format") << "x" << 0 << -1 << 0 << "请选择Marc类型"
                               << "||||" << 0 << "cnmarc" << 1;
    QTest::newRow("no database") << "x" << 0 << 1 << -1 << "请选择数据库"
                                 << "||||" << 0 << "cnmarc" << 1;
}

void DialogsTest::authorityDialogChecks()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(int, format);
    QFETCH(int, database);
    QFETCH(QString, message);
    querytest::ProgramServices services;
    formtxt dialog(services.sink);
    // Read before the row's values are set, since this is the only check of the format the dialog
    // opens with.
    QCOMPARE(dialog.Combo1->currentText(), QStringLiteral("cnmarc"));
    dialog.Text1->setText(text);
    dialog.Combo3->setCurrentIndex(kind);
    dialog.Combo1->setCurrentIndex(format);
    dialog.Combo2->setCurrentIndex(database);
    dialog.OKButton->click();
    QCOMPARE(services.sink.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QTEST(dialog.trans_txt, "txt");
    QTEST(dialog.trans_cap, "cap");
    QTEST(dialog.trans_marctype, "marctype");
    QTEST(dialog.trans_databasetype, "databasetype");
    // Cancelling overwrites the term even after an accepted OK, so trans_txt alone tells a caller
    // that the dialog was cancelled.
    dialog.cancelbutton->click();
    QCOMPARE(dialog.trans_txt, formtxt::kCancelled);
}

void DialogsTest::historyDialogMarksSetsForDeletion()
{
    querytest::ProgramServices services;
    const QStringList sets = {"Set1", "Set2", "Set3"};
    const QStringList texts = {"题名=/a/", "题名=/b/", "题名=/c/"};
    {
        frmhistory dialog(sets, texts);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("结果集窗体"));
        QCOMPARE(dialog.mshgrid1->rowCount(), 3);
        QCOMPARE(dialog.mshgrid1->item(2, 2)->text(), QStringLiteral("题名=/c/"));
        dialog.mshgrid1->setCurrentCell(1, 0);
        dialog.cmdDelete->click();
        QCOMPARE(dialog.deleteset, QStringList{"Set2"});
        // Set3 has moved up into row 1 but keeps its number 3; rows are not renumbered after a
        // deletion.
        QCOMPARE(dialog.mshgrid1->item(1, 0)->text(), QStringLiteral("3"));
        // Two sets are left for three clicks. The third meets the blank row that remains and must
        // add nothing to deleteset.
        for (int i = 0; i < 3; ++i) {
            dialog.mshgrid1->setCurrentCell(0, 0);
            dialog.cmdDelete->click();
        }
        QCOMPARE(dialog.deleteset, (QStringList{"Set2", "Set1", "Set3"}));
        QCOMPARE(dialog.mshgrid1->rowCount(), 1);
        QCOMPARE(dialog.mshgrid1->item(0, 1)->text(), QString());
        dialog.cmdOK->click();
        QCOMPARE(dialog.deleteset.size(), 3);
    }
    frmhistory closed(sets, texts);
    closed.mshgrid1->setCurrentCell(0, 0);
    closed.cmdDelete->click();
    // Marks count only when the dialog is confirmed: rejecting it empties deleteset, whereas cmdOK
    // above kept its three names.
    closed.reject(); // the close box
    QVERIFY(closed.deleteset.isEmpty());

    frmhistory none{QStringList(), QStringList()};
    // An empty history still shows one blank row, the same state that deleting the last set
    // leaves.
    QCOMPARE(none.mshgrid1->rowCount(), 1);
}

QTEST_MAIN(DialogsTest)
#include "dialogs_qtest.moc"
