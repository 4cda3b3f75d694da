// The customisation window and the display rule dialog driven together
// offscreen: the opening page and buttons, rules added, modified and renamed
// through the dialog, the keyboard rules of its boxes, include and exclude,
// and OK storing the page showing.

#include "config/frmCustom.h"
#include "config/frmPara.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/config/Screenshot.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using config::frmCustom;
using config::frmPara;
using platform::kClientKey;

namespace {

// Three query points but only two rules, which leaves the third name free for adding and renaming.
// A tree value is a tag, a space and the subfields, as in "245 |a|b"; the author rule holds two
// such pairs per format. A single search key is stored, and there is no sort order yet.
const char* const kFixture = "[Query_Points]\r\n\"4\"=\"题名\"\r\n\"1003\"=\"责任者\"\r\n\"21\"=\"主题\"\r\n\r\n"
                             "[rule]\r\n\"题名\"=\"题名\"\r\n\"责任者\"=\"责任者\"\r\n\r\n"
                             "[tree_us]\r\n\"题名\"=\"245 |a|b\"\r\n\"责任者\"=\"100 |a 700 |a\"\r\n\r\n"
                             "[tree_cn]\r\n\"题名\"=\"200 |a\"\r\n\"责任者\"=\"200 |f 701 |a\"\r\n\r\n"
                             "[lstCustomDisplay]\r\n\"题名\"=\"题名\"\r\n\"责任者\"=\"责任者\"\r\n\r\n"
                             "[searchfield]\r\n\"cboCustomKey1\"=\"题名\"\r\n\r\n"
                             "[batch]\r\n\"batch\"=\"20\"\r\n";

// Item texts from top to bottom, so comparisons cover the order of the columns too.
QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Top-level nodes are the rules; the field nodes beneath them are left out.
QStringList ruleNames(const QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out.append(tree->topLevelItem(i)->text(0));
    return out;
}

// Does both halves of a mouse click: changing the current item in code does not emit itemClicked,
// and the window's reaction to a click hangs on that signal.
void clickNode(frmCustom& w, QTreeWidgetItem* item)
{
    w.treCustomRule->setCurrentItem(item);
    emit w.treCustomRule->itemClicked(item, 0);
}

// Finds a rule by its exact name among the top-level nodes. A failed check returns from this
// helper only, so the calling test runs on after the failure is recorded.
void clickRule(frmCustom& w, const QString& name)
{
    const QList<QTreeWidgetItem*> found = w.treCustomRule->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    clickNode(w, found.first());
}

} // namespace

// Runs the window and the rule dialog against one store, without modal loops. A test selects a
// rule, builds the dialog with ruleDialog(), fills its boxes and presses OK; the dialog writes to
// the store, and the window shows the change after refresh(). The window's own OK button is
// cmdDefault, which stores the page showing.
class FrmCustomTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<configtest::StoreWorld> world;

    std::unique_ptr<frmCustom> open() { return std::make_unique<frmCustom>(world->store(), world->messages()); }
    // The rule dialog as the window opens it, not shown modally.
    std::unique_ptr<frmPara> ruleDialog(frmCustom& w, bool modify)
    {
        // Has to be set before the dialog is built, because the dialog is told whether it adds or
        // modifies through the window it is given.
        w.flag_modify = modify;
        return std::make_unique<frmPara>(world->store(), world->messages(), w);
    }

private slots:
    void init()
    {
        world = std::make_unique<configtest::StoreWorld>();
        QVERIFY(world->importReg(QString::fromUtf8(kFixture)));
    }
    void cleanup() { world.reset(); }

    void opensOnThePageSizePageWithTheStoredValues()
    {
        auto w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("配置窗体"));
        // Pages count from 0: search keys are 0, display rules 1, sort order 2 and the batch size
        // 3.
        QCOMPARE(w->sstabCustom->currentIndex(), 3);
        QCOMPARE(w->cbobatch->currentText(), QStringLiteral("20"));
        QCOMPARE(w->cboCustomKey[0]->currentText(), QStringLiteral("题名"));
        // Nothing is stored for the second key, so its box starts with no selection. The rule
        // buttons below are disabled because no rule has been clicked yet.
        QCOMPARE(w->cboCustomKey[1]->currentIndex(), -1);
        QVERIFY(!w->cmdAdd->isEnabled() && !w->cmdDelete->isEnabled() && !w->cmdModify->isEnabled());
        QCOMPARE(ruleNames(w->treCustomRule), QStringList({QStringLiteral("题名"), QStringLiteral("责任者")}));

        // Keys chosen on page 0 are not stored by OK on page 3.
        w->cboCustomKey[1]->setCurrentIndex(2);
        w->cmdDefault->click();
        QVERIFY(!world->hasClient("searchfield", "cboCustomKey2"));
        QVERIFY(!w->custom().result().cancelled);
    }

    void ruleAddedAfterTheSelectedOneAndIncluded()
    {
        auto w = open();
        w->sstabCustom->setCurrentIndex(1);
        // The new rule goes in after the selected one, so this click decides the order checked
        // further down: the new name lands between the two old ones.
        clickRule(*w, QStringLiteral("题名"));
        QVERIFY(w->cmdAdd->isEnabled() && w->cmdModify->isEnabled());
        auto para = ruleDialog(*w, false);
        QCOMPARE(para->windowTitle(), QStringLiteral("显示字段及子字段"));
        para->cboRule->setCurrentIndex(para->cboRule->findText(QStringLiteral("主题")));
        QVERIFY(para->txtusbyte2->isHidden());
        // Sent as single keys so that the box's keyboard rules apply. Of the five typed, "65("
        // remains. The setText() that follows replaces it with the proper tag.
        QTest::keyClicks(para->txtusbyte, QStringLiteral("6x5(0"));
        QCOMPARE(para->txtusbyte->text(), QStringLiteral("65("));
        para->txtusbyte->setText(QStringLiteral("650"));
        // Each box is sent one space. It is swallowed and answered with a message, hence the two
        // messages, and the remaining keys still arrive as "|a|x".
        QTest::keyClicks(para->txtussubbyte, QStringLiteral("|a |x"));
        QTest::keyClicks(para->txtcnsubbyte, QStringLiteral(" "));
        QCOMPARE(para->txtussubbyte->text(), QStringLiteral("|a|x"));
        QCOMPARE(world->messages().texts(),
                 QStringList({QStringLiteral("不要有空格"), QStringLiteral("不要有空格")}));
        para->txtcnbyte->setText(QStringLiteral("606"));
        // The first of three attempts on the same dialog. The CN subfield box is still empty, so
        // OK is refused; "a|b" is refused next because it does not start with a bar; "|a" is
        // accepted and the dialog closes.
        para->cmdOK->click();
        QCOMPARE(world->messages().texts().last(), QStringLiteral("请全部填写域值"));
        para->txtcnsubbyte->setText(QStringLiteral("a|b"));
        para->cmdOK->click();
        QCOMPARE(world->messages().texts().last(), QStringLiteral("CN子字段格式不符合要求，请重新输入"));
        para->txtcnsubbyte->setText(QStringLiteral("|a"));
        para->cmdOK->click();
        QCOMPARE(para->result(), int(QDialog::Accepted));
        // Tag and subfields are joined with one space, one value per format under the same rule
        // name.
        QCOMPARE(world->client("tree_us", QStringLiteral("主题")), QStringLiteral("650 |a|x"));
        QCOMPARE(world->client("tree_cn", QStringLiteral("主题")), QStringLiteral("606 |a"));
        // The dialog wrote to the store, so the window has to read its rules again before the new
        // one can be clicked.
        w->refresh();
        QCOMPARE(ruleNames(w->treCustomRule),
                 QStringList({QStringLiteral("题名"), QStringLiteral("主题"), QStringLiteral("责任者")}));

        clickRule(*w, QStringLiteral("主题"));
        w->cmdInclude->click();
        // The second press finds the column already in the list and is refused, so the column
        // appears there once.
        w->cmdInclude->click();
        QCOMPARE(world->messages().texts().last(), QStringLiteral("字段名重复"));
        // A field node below a rule is not a rule itself: it can be neither deleted nor included
        // as a column.
        clickNode(*w, w->treCustomRule->topLevelItem(0)->child(0));
        QVERIFY(!w->cmdDelete->isEnabled());
        w->cmdInclude->click();
        QCOMPARE(world->messages().texts().last(), QStringLiteral("请选择显示字段"));
        QCOMPARE(texts(w->lstCustomDisplay),
                 QStringList({QStringLiteral("题名"), QStringLiteral("责任者"), QStringLiteral("主题")}));
        // Including a column changes the list on screen; it is this button that stores the display
        // page.
        w->cmdDefault->click();
        QCOMPARE(world->names(kClientKey, "lstCustomDisplay"),
                 QStringList({QStringLiteral("题名"), QStringLiteral("责任者"), QStringLiteral("主题")}));
    }

    void authorRuleFillsItsEightBoxesAndARenameDropsTheOldValues()
    {
        auto w = open();
        clickRule(*w, QStringLiteral("责任者"));
        auto para = ruleDialog(*w, true);
        // The second pair of boxes belongs to the author rule; for the subject rule in the test
        // above it stays hidden.
        QVERIFY(!para->txtusbyte2->isHidden() && para->txtusbyte2->isEnabled());
        QVERIFY(!para->lblcnsubbyte2->isHidden());
        const QStringList boxes = {para->txtusbyte->text(),  para->txtussubbyte->text(),
                                   para->txtusbyte2->text(), para->txtussubbyte2->text(),
                                   para->txtcnbyte->text(),  para->txtcnsubbyte->text(),
                                   para->txtcnbyte2->text(), para->txtcnsubbyte2->text()};
        // "100 |a 700 |a" is split into tag, subfield, second tag and second subfield, and the CN
        // value in the same way, which gives eight boxes.
        QCOMPARE(boxes, QStringList({"100", "|a", "700", "|a", "200", "|f", "701", "|a"}));
        // The author rule refuses two subfields in one box, though the title rule below holds the
        // same "|a|b". The text stays in the box for correction.
        para->txtussubbyte->setText(QStringLiteral("|a|b"));
        para->cmdOK->click();
        QCOMPARE(world->messages().texts().last(), QStringLiteral("US子字段格式不符合要求，请重新输入"));
        QCOMPARE(para->txtussubbyte->text(), QStringLiteral("|a|b"));

        clickRule(*w, QStringLiteral("题名"));
        auto rename = ruleDialog(*w, true);
        QCOMPARE(rename->txtussubbyte->text(), QStringLiteral("|a|b"));
        // Choosing another name while modifying is a rename. The old name must vanish from the
        // rule list and from the format values, and the US value moves over unchanged to the new
        // name.
        rename->cboRule->setCurrentIndex(rename->cboRule->findText(QStringLiteral("主题")));
        rename->cmdOK->click();
        QCOMPARE(rename->result(), int(QDialog::Accepted));
        QVERIFY(!world->hasClient("rule", QStringLiteral("题名")));
        QVERIFY(!world->hasClient("tree_cn", QStringLiteral("题名")));
        QCOMPARE(world->client("tree_us", QStringLiteral("主题")), QStringLiteral("245 |a|b"));
    }

    void excludingTheLastColumnKeepsCancelAndDeleteRemovesTheColumn()
    {
        auto w = open();
        w->sstabCustom->setCurrentIndex(1);
        for (int i = 0; i < 2; ++i) {
            // Row 0 both times: the list shrinks by one with each press, so the next column has
            // moved up. The third press meets an empty list and is answered with a message.
            w->lstCustomDisplay->setCurrentRow(0);
            w->cmdExclude->click();
        }
        w->cmdExclude->click();
        QCOMPARE(world->messages().texts().last(), QStringLiteral("选择字段为空"));
        QVERIFY(w->cmdCustomCancel->isEnabled());
        w->cmdCustomCancel->click();
        QVERIFY(w->custom().result().cancelled);
        // Both stored columns are still there, because excluding them was never confirmed.
        QCOMPARE(world->names(kClientKey, "lstCustomDisplay").size(), 2);

        auto again = open();
        clickRule(*again, QStringLiteral("责任者"));
        // Unlike Exclude, Delete takes effect in the store at once: the rule and its column are
        // gone without OK being pressed.
        again->cmdDelete->click();
        QCOMPARE(texts(again->lstCustomDisplay), QStringList{QStringLiteral("题名")});
        QCOMPARE(world->names(kClientKey, "lstCustomDisplay"), QStringList{QStringLiteral("题名")});
        QCOMPARE(ruleNames(again->treCustomRule), QStringList{QStringLiteral("题名")});
    }

    void movesAndTheSortPage()
    {
        auto w = open();
        w->sstabCustom->setCurrentIndex(1);
        w->lstCustomDisplay->setCurrentRow(1);
        // The last row cannot go further down. After the move the selection follows the column to
        // the top, and then Up is the one disabled.
        QVERIFY(!w->cmdDown->isEnabled());
        w->cmdup->click();
        QCOMPARE(texts(w->lstCustomDisplay), QStringList({QStringLiteral("责任者"), QStringLiteral("题名")}));
        QVERIFY(!w->cmdup->isEnabled());
        w->sstabCustom->setCurrentIndex(2);
        // The sort page takes over the new column order although the display page has not been
        // stored.
        QCOMPARE(texts(w->lstOrder), QStringList({QStringLiteral("责任者"), QStringLiteral("题名")}));
        w->cmdDefault->click();
        // Stored as name and position, counted from 0.
        QCOMPARE(world->pairs(kClientKey, "lstCustomOrder"),
                 QStringList({QStringLiteral("责任者=0"), QStringLiteral("题名=1")}));
    }

    void addWithoutASelectedNodeAsksForOne()
    {
        auto w = open();
        // No rule was clicked beforehand, so there is no place to insert after. The boxes are
        // filled with valid values so that the missing node is the one reason for refusal, and
        // nothing may be stored.
        auto para = ruleDialog(*w, false);
        para->cboRule->setCurrentIndex(para->cboRule->findText(QStringLiteral("主题")));
        for (QLineEdit* box : {para->txtusbyte, para->txtcnbyte})
            box->setText(QStringLiteral("650"));
        for (QLineEdit* box : {para->txtussubbyte, para->txtcnsubbyte})
            box->setText(QStringLiteral("|a"));
        para->cmdOK->click();
        QCOMPARE(world->messages().texts().last(), QStringLiteral("请选择一个结点"));
        QVERIFY(!world->hasClient("rule", QStringLiteral("主题")));
    }

    void rendersTheDisplayPageWithRules()
    {
        auto w = open();
        // The rule tree is on page 1, while the window opens on page 3.
        w->sstabCustom->setCurrentIndex(1);
        clickRule(*w, QStringLiteral("题名"));
        QVERIFY(configtest::renderAndKeep(w.get(), QStringLiteral("frmCustom")));
    }
};

// Generates main() with a QApplication. The include below brings in the meta-object code for the
// class defined in this file.
QTEST_MAIN(FrmCustomTest)
#include "frmcustom_qtest.moc"
