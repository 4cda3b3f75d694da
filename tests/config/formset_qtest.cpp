// The field-definition editor and its value dialog driven offscreen: the
// format kept between openings, the rows per format and level, the gates of
// the properties, adding and deleting fields and subfields, and the checks of
// typed names.

#include "config/ConfigWindows.h"
#include "config/Formset.h"
#include "config/frmdlg.h"
#include "shell/WindowFactory.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/config/Screenshot.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using config::Formset;
using config::frmdlg;
using platform::kInstallKey;

namespace {

// Two formats with different gates. In usmarc, 245 has update True, Rusupdate False and one
// subfield; 100 has update False and no subfields; 008 has nosubfieldflag True. The cnmarc format
// has the single field 200, so a switch of format is easy to see. The usmarc member section lists
// 245, 100, 008, out of ascending order, so a sorted view can be told from one in stored order.
const char* const kFixture =
    "[myapp\\configuration\\usmarc\\member]\r\n\"245\"=\"245\"\r\n\"100\"=\"100\"\r\n\"008\"=\"008\"\r\n\r\n"
    "[myapp\\configuration\\usmarc\\245]\r\n\"caption\"=\"Title Statement\"\r\n\"repeat\"=\"NR\"\r\n"
    "\"necessary\"=\"M\"\r\n\"indicator1\"=\"0-1\"\r\n\"indicator2\"=\"0-9\"\r\n\"update\"=\"True\"\r\n"
    "\"Rusupdate\"=\"False\"\r\n\"Rusdefine\"=\"True\"\r\n\"cncaption\"=\"题名\"\r\n\r\n"
    "[myapp\\configuration\\usmarc\\245\\member]\r\n\"|a\"=\"|a\"\r\n\r\n"
    "[myapp\\configuration\\usmarc\\245\\|a]\r\n\"caption\"=\"Title\"\r\n\"repeat\"=\"NR\"\r\n\"update\"=\"True\"\r\n\r\n"
    "[myapp\\configuration\\usmarc\\100]\r\n\"caption\"=\"Main Entry\"\r\n\"repeat\"=\"NR\"\r\n\"update\"=\"False\"\r\n\r\n"
    "[myapp\\configuration\\usmarc\\008]\r\n\"caption\"=\"Fixed\"\r\n\"nosubfieldflag\"=\"True\"\r\n\"update\"=\"True\"\r\n\r\n"
    "[myapp\\configuration\\cnmarc\\member]\r\n\"200\"=\"200\"\r\n\r\n"
    "[myapp\\configuration\\cnmarc\\200]\r\n\"caption\"=\"题名与责任说明\"\r\n\"update\"=\"True\"\r\n";

// Takes column 0 of the top-level rows in the order displayed. Tests compare the whole list, so a
// change of order fails as surely as a missing row.
QStringList rowLabels(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.append(list->topLevelItem(i)->text(0));
    return out;
}

// Looks at direct children only, so subfields below a field never turn up in the list taken from
// the root.
QStringList childTexts(const QTreeWidgetItem* item)
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out.append(item->child(i)->text(0));
    return out;
}

} // namespace

// Each test starts from a fresh store filled by init(), opens a real Formset through open(), moves
// about with click() and then checks three places: the widgets, the recorded messages and the
// store. The value dialog is replaced in those tests by the answers queue. The last two tests
// build the real frmdlg directly, so its own checks are covered there and not through Formset.
class FormsetTest : public QObject
{
    Q_OBJECT

private:
    // Must outlive the windows built on it. They are locals of a test function, so they are gone
    // before cleanup() drops this.
    std::unique_ptr<configtest::StoreWorld> world;
    QStringList asked;   // the captions the value dialog was opened with
    QStringList answers; // what it returns, in turn

    // Builds the window on the current world without showing it. Call it after any change to the
    // store or to formatIndex that the opening should see.
    std::unique_ptr<Formset> open()
    {
        auto window = std::make_unique<Formset>(world->store(), world->messages());
        // Stands in for the modal dialog, which would block an unattended run. It records the
        // caption, ignores the second argument and hands out the next answer. An empty queue
        // counts as a cancel, so a test that forgets an answer sees no change instead of hanging.
        window->askValue = [this](const QString& caption, const QString&) {
            asked.append(caption);
            return answers.isEmpty() ? frmdlg::kCancelled : answers.takeFirst();
        };
        return window;
    }
    // Keys are "u" plus the tag for a field ("u245"), the tag plus the name for a subfield
    // ("245|a"), and "root". A key that is not in the tree gives null and no click, leaving the
    // earlier selection in force.
    QTreeWidgetItem* click(Formset& w, const QString& key)
    {
        QTreeWidgetItem* item = w.node(key);
        if (item)
            w.clickNode(item);
        return item;
    }
    // Searches the rows now showing, so the wanted node must be clicked first. An absent label
    // gives -1.
    int rowOf(const Formset& w, const QString& label) { return int(rowLabels(w.lvw).indexOf(label)); }

private slots:
    // Qt Test runs this before every test function and cleanup() after it.
    void init()
    {
        world = std::make_unique<configtest::StoreWorld>();
        QVERIFY(world->importReg(QString::fromUtf8(kFixture)));
        asked.clear();
        answers.clear();
        // The format index is static and outlives both windows and worlds. Without this reset, a
        // test that switched to cnmarc would change what the next one opens with.
        Formset::formatIndex = 0;
    }
    void cleanup() { world.reset(); }

    // The inner scope destroys the first window before the second opens, so the CNMARC title can
    // only come from what was kept outside the window.
    void firstOpeningShowsUsmarcAndTheChosenFormatIsKept()
    {
        {
            auto w = open();
            QCOMPARE(w->windowTitle(), QStringLiteral("MARC设置－[USMARC]"));
            QCOMPARE(childTexts(w->node("root")), QStringList({"008", "100", "245"}));
            // The list keeps the stored order of the member section, while the tree above shows
            // the same tags in ascending order.
            QCOMPARE(rowLabels(w->lvw), QStringList({"245", "100", "008"}));
            QVERIFY(w->lvw->isHeaderHidden());
            w->mnucnmarc->trigger();
        }
        auto again = open();
        QCOMPARE(again->windowTitle(), QStringLiteral("MARC设置－[CNMARC]"));
        QCOMPARE(childTexts(again->node("root")), QStringList{"200"});
    }

    void aFormatWithoutFieldsSaysSo()
    {
        // Removes the member list together with the field. The index is then set before opening,
        // so it is the opening itself that meets the empty format. One message is expected, and
        // the root node must still be there without children.
        world->store().deleteSection(kInstallKey, "configuration\\cnmarc");
        Formset::formatIndex = 1;
        auto w = open();
        QCOMPARE(world->messages().texts(), QStringList{QStringLiteral("注册表有误")});
        QCOMPARE(w->tvwdb->topLevelItemCount(), 1);
        QCOMPARE(w->node("root")->text(0), QStringLiteral("编目字段"));
        QCOMPARE(w->node("root")->childCount(), 0);
    }

    void rowsFollowTheFormatAndTheLevel()
    {
        auto w = open();
        click(*w, "u245");
        // A field with subfields has seven rows. The subfield |a and the field 008, whose
        // nosubfieldflag is True, show five, because the two indicator rows drop out.
        QCOMPARE(rowLabels(w->lvw), QStringList({"caption", "repeat", "necessary", "indicator1", "indicator2",
                                                 "Russian", "cncaption"}));
        QCOMPARE(w->lvw->topLevelItem(5)->text(1), QStringLiteral("True")); // Rusdefine marks it
        QVERIFY(!w->lvw->isHeaderHidden());
        click(*w, "245|a");
        QCOMPARE(rowLabels(w->lvw), QStringList({"caption", "repeat", "necessary", "Russian", "cncaption"}));
        click(*w, "u008");
        QCOMPARE(rowLabels(w->lvw), QStringList({"caption", "repeat", "necessary", "Russian", "cncaption"}));
        // Index 1 is cnmarc. Switching brings the list back from properties to tags, and the
        // properties of 200 then carry Chinese labels, with neither a Russian nor a cncaption row.
        w->showFormat(1);
        QVERIFY(rowLabels(w->lvw) == QStringList{"200"});
        click(*w, "u200");
        QCOMPARE(rowLabels(w->lvw), QStringList({"名称", "可重复性", "必备性", "指示符1", "指示符2"}));
        QCOMPARE(w->lvw->topLevelItem(0)->text(1), QStringLiteral("题名与责任说明"));
    }

    void aTagSelectsItsFieldAndThePopupFollowsTheLevel()
    {
        auto w = open();
        QVERIFY(!w->preparePopup()); // nothing clicked
        // Row 0 is 245, since the list follows the stored order.
        QTreeWidgetItem* tag = w->lvw->topLevelItem(0);
        emit w->lvw->itemClicked(tag, 0);
        QCOMPARE(w->tvwdb->currentItem(), w->node("u245"));
        QVERIFY(w->lvw->isHeaderHidden()); // the properties wait for a click in the tree
        click(*w, "u245");
        QVERIFY(w->preparePopup());
        // On a field both add entries are enabled. On a subfield, checked next, adding a field is
        // not.
        QVERIFY(w->pop_addzd->isEnabled() && w->pop_addsubzd->isEnabled());
        click(*w, "245|a");
        QVERIFY(w->preparePopup());
        QVERIFY(!w->pop_addzd->isEnabled());
        w->mnuusmarc->trigger();
        QVERIFY(!w->preparePopup()); // a format switch clears the selection
    }

    void gatedPropertiesAreRefusedWithoutADialog()
    {
        auto w = open();
        click(*w, "u100");
        // The update value of 100 is False, so repeat is refused with a message and nothing is
        // asked. The caption of the same field stays editable, and the new text must reach both
        // the store and the visible row.
        w->changeProperty(rowOf(*w, "repeat"));
        QCOMPARE(world->messages().texts(), QStringList{QStringLiteral("该属性不可修改")});
        QVERIFY(asked.isEmpty());
        answers = {QStringLiteral("Main Entry--Personal Name")};
        w->changeProperty(rowOf(*w, "caption"));
        QCOMPARE(asked, QStringList{"caption"});
        QCOMPARE(world->install("configuration\\usmarc\\100", "caption"),
                 QStringLiteral("Main Entry--Personal Name"));
        QCOMPARE(w->lvw->topLevelItem(0)->text(1), QStringLiteral("Main Entry--Personal Name"));

        click(*w, "u245");
        // For 245 update is True but Rusupdate is False, and the Russian row is refused all the
        // same. The count of 2 includes the refusal on field 100.
        w->changeProperty(rowOf(*w, "Russian"));
        QCOMPARE(world->messages().texts().size(), 2);
        // A cancelled dialog must leave the stored value alone, so repeat is still NR.
        answers = {frmdlg::kCancelled};
        w->changeProperty(rowOf(*w, "repeat"));
        QCOMPARE(world->install("configuration\\usmarc\\245", "repeat"), QStringLiteral("NR"));
    }

    void addingFieldsAndSubfields()
    {
        auto w = open();
        w->addField(); // nothing clicked yet: nothing happens
        QVERIFY(asked.isEmpty());
        click(*w, "u100");
        // Used up in order. Fields: 650 is added, 245 is a duplicate, 24/ is malformed. Subfields:
        // |A is added, the second |A is a duplicate, a lone | is malformed. The last entry, |b,
        // must never be taken.
        answers = {"650", "245", "24/", "|A", "|A", "|", "|b"};
        w->addField();
        QCOMPARE(childTexts(w->node("root")), QStringList({"008", "100", "245", "650"}));
        QVERIFY(world->store().hasSetting(kInstallKey, "configuration\\usmarc\\member", "650"));
        w->addField();
        w->addField();
        click(*w, "245|a");
        w->addSubfield();
        // An upper-case subfield gets a 1 after its name in the node key and in the store section,
        // while its text stays "|A". That keeps it apart from "|a" where key names ignore case, as
        // they do in the Windows registry.
        QTreeWidgetItem* added = w->node("245|A1");
        QVERIFY(added);
        QCOMPARE(added->text(0), QStringLiteral("|A"));
        QCOMPARE(childTexts(w->node("u245")), QStringList({"|a", "|A"}));
        QVERIFY(world->store().keyExists("QuillcatClient\\myapp\\configuration\\usmarc\\245\\|A1"));
        w->addSubfield();
        w->addSubfield();
        QCOMPARE(world->messages().texts(),
                 QStringList({QStringLiteral("不可添加重复字段"), QStringLiteral("字段名输入有误"),
                              QStringLiteral("不可添加重复子字段"), QStringLiteral("子字段名输入有误")}));
        click(*w, "u008");
        QVERIFY(w->preparePopup());
        QVERIFY(!w->pop_addsubzd->isEnabled());
        w->addSubfield();
        QCOMPARE(world->messages().texts().last(), QStringLiteral("该字段不可增加子字段"));
        // The unused answer proves that 008 was refused before any value was asked for.
        QCOMPARE(answers, QStringList{"|b"});
    }

    void deletesAreRefusedUntilTheFieldIsEmpty()
    {
        auto w = open();
        click(*w, "u100");
        // Two different refusals. Field 100 has update False and cannot be deleted at all; 245 may
        // go, but not while it still holds |a.
        w->deleteSelected();
        click(*w, "u245");
        w->deleteSelected();
        QCOMPARE(world->messages().texts(),
                 QStringList({QStringLiteral("该字段不可删除"), QStringLiteral("该字段有子字段，不可删除")}));
        // Works from the bottom up: once the subfield is gone, the same call on 245 succeeds and
        // also takes its entry out of the member section. The message count stays at 2, so neither
        // these deletes nor the one without a selection say anything.
        click(*w, "245|a");
        w->deleteSelected();
        QVERIFY(!w->node("245|a"));
        w->deleteSelected(); // the node is gone: waits for a click
        click(*w, "u245");
        w->deleteSelected();
        QVERIFY(!w->node("u245"));
        QVERIFY(!world->store().hasSetting(kInstallKey, "configuration\\usmarc\\member", "245"));
        QCOMPARE(world->messages().texts().size(), 2);
    }

    void splitterKeepsBothPanesWide()
    {
        auto w = open();
        w->show();
        // Splitter sizes mean something only after the window has been laid out, so the test waits
        // up to 30 seconds for it to be exposed.
        QVERIFY(QTest::qWaitForWindowExposed(w.get(), 30000));
        // Asks for positions far beyond either edge, 0 and then 1000000. Both times the squeezed
        // pane must keep at least its minimum width.
        w->SizeControls(0);
        QVERIFY(w->splitter->sizes().at(0) >= w->tvwdb->minimumWidth());
        w->SizeControls(1000000);
        QVERIFY(w->splitter->sizes().at(1) >= w->lvw->minimumWidth());
    }

    void rendersAFieldsProperties()
    {
        auto w = open();
        w->resize(760, 480);
        // Opened up so that the subfield shows in the picture too.
        w->node("u245")->setExpanded(true);
        click(*w, "u245");
        QVERIFY(configtest::renderAndKeep(w.get(), QStringLiteral("Formset")));
    }

    void registeredAsTheMarcSettingsDialog()
    {
        shell::WindowFactory windows;
        // A store of its own, hiding the member of the same name. Only the registration is
        // checked; no window is opened.
        const configtest::StoreWorld world;
        config::registerWindows(windows, world.services());
        QVERIFY(windows.hasMarcSettingsDialog());
        QVERIFY(windows.hasExplainBrowser());
    }

    void valueDialogModes()
    {
        // One dialog mode per row: the caption selects the mode, and list says whether the combo
        // box is expected in place of the text box. For list modes maxLength is not looked at,
        // hence the 0.
        struct Case
        {
            QString caption;
            QString text;
            bool list;
            int maxLength;
        };
        // A new field takes three characters, as in 245, and a new subfield two, as in |a. The
        // 32767 is QLineEdit's own default, meaning that other captions get no special limit.
        const Case cases[] = {
            {"repeat", "NR", true, 0},
            {"necessary", "X", true, 0},
            {"Russian", "", true, 0},
            {frmdlg::kNewField, "", false, 3},
            {frmdlg::kNewSubfield, "", false, 2},
            {"caption", "Title", false, 32767},
        };
        for (const Case& c : cases) {
            frmdlg dialog(world->messages(), c.caption, c.text);
            // Asks isHidden() and not isVisible(), because the dialog is never shown and every
            // child would count as not visible.
            QCOMPARE(dialog.Combo1->isHidden(), !c.list);
            QCOMPARE(dialog.Text1->isHidden(), c.list);
            if (!c.list)
                QCOMPARE(dialog.Text1->maxLength(), c.maxLength);
        }
        frmdlg repeat(world->messages(), "repeat", "NR");
        repeat.OKButton->click();
        QCOMPARE(repeat.txttext, QStringLiteral("NR"));
        // X is none of the choices, so nothing is selected, and OK then returns an empty string,
        // which differs from a cancel.
        frmdlg necessary(world->messages(), "necessary", "X");
        QCOMPARE(necessary.Combo1->currentIndex(), -1);
        necessary.OKButton->click();
        QCOMPARE(necessary.txttext, QString());
        frmdlg russian(world->messages(), "Russian", "");
        QCOMPARE(russian.Combo1->count(), 2);
        // A choice is made first, to show that cancelling discards it and returns kCancelled.
        russian.Combo1->setCurrentIndex(0);
        russian.cancelbutton->click();
        QCOMPARE(russian.txttext, frmdlg::kCancelled);
    }

    void subfieldNameIsCheckedAtOk()
    {
        // No bar, a bar alone, a bar with a space, and nothing at all. Each must leave the dialog
        // open with no result and add one message, which makes four.
        for (const QString& typed : {QStringLiteral("a"), QStringLiteral("|"), QStringLiteral("| "), QString()}) {
            frmdlg dialog(world->messages(), frmdlg::kNewSubfield, QString());
            dialog.show();
            QTest::keyClicks(dialog.Text1, typed);
            dialog.OKButton->click();
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.txttext, QString());
        }
        QCOMPARE(world->messages().texts().size(), 4);
        QCOMPARE(world->messages().texts().first(), QStringLiteral("子字段名输入有误"));
        frmdlg dialog(world->messages(), frmdlg::kNewSubfield, QString());
        dialog.show();
        // The length limit of two drops the third key, so the text is already valid when OK is
        // pressed.
        QTest::keyClicks(dialog.Text1, QStringLiteral("|ab"));
        QCOMPARE(dialog.Text1->text(), QStringLiteral("|a"));
        dialog.OKButton->click();
        QCOMPARE(dialog.txttext, QStringLiteral("|a"));
        frmdlg closed(world->messages(), frmdlg::kNewField, QString());
        closed.show();
        QTest::keyClicks(closed.Text1, QStringLiteral("245"));
        // Closing the window without a button counts as a cancel, even with a complete tag typed
        // in.
        closed.close();
        QCOMPARE(closed.txttext, frmdlg::kCancelled);
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(FormsetTest)
#include "formset_qtest.moc"
