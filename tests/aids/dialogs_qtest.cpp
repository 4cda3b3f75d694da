// The aids' dialogs driven offscreen by keys and clicks.

#include "AidsTestSupport.h"

#include "aids/IsbnLookup.h"
#include "aids/forms/CharacterPicker.h"
#include "aids/forms/Formselmodule.h"
#include "aids/forms/form000.h"
#include "aids/forms/formedit.h"
#include "aids/forms/frmISBN.h"
#include "aids/forms/frmTable_ISBN.h"
#include "aids/forms/frmpyts.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QDir>
#include <QTest>

using namespace aids;

namespace {

// The day handed to the coded-field dialogs, so that the dates they prefill are the same on every
// run.
const QDate kToday(2026, 12, 15);

void clickButton(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types text as key presses, letters beyond ASCII included.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Returns null when no item starts with the text, so the caller has to check before using the
// item.
QListWidgetItem* itemStarting(QListWidget* list, const QString& start)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(start))
            return list->item(i);
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test of its own, in the order declared here. The slots build
// the dialogs and temporary data they need themselves, so none relies on what an earlier one left
// behind.
class AidsDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    void codedFieldEditorByKeys();
    void codedFieldEditorListAndCancel();
    void codedFieldEditorWithoutValueTable();
    void codedFieldEditorTypesFromTheBoxStart();
    void leaderEditor();
    void specialCharPicker();
    void specialCharRegisterMode();
    void templateChooser();
    void isbnEntryAndLookupWhileTableIsOpen();
    void isbnTableWindow();
    void pinyinChoice();
    void screenshots();
};

void AidsDialogsTest::codedFieldEditorByKeys()
{
    aidstest::ReferenceFixture fx;
    platform::ScriptedMessageSink sink;
    formedit dialog({"008", {}, 0, "usmarc"}, fx.files, sink, nullptr, kToday);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.mskall()->text(), QStringLiteral("261215"));
    // Focus and the current position settle through the event loop after the window is shown, so
    // this waits instead of comparing at once; the key presses below go to whichever widget has
    // the focus.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.currentPosition(), 0, 30000);
    // Down four times reaches 15-17; the first character fills the display with blanks.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.box(4)));
    // The # is refused without using up a place, so the three letters fill 15-17 exactly. The
    // display is then six date digits, nine blanks and chi.
    QTest::keyClicks(dialog.box(4), "ch#i");
    QCOMPARE(dialog.box(4)->text(), QStringLiteral("chi"));
    QCOMPARE(dialog.mskall()->text(), QStringLiteral("261215         chi"));
    // The last character moved on to the next position; Backspace deletes nothing.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.box(5)));
    // The key is sent straight to box 4, although the focus has already moved to box 5.
    QTest::keyClick(dialog.box(4), Qt::Key_Backspace);
    QCOMPARE(dialog.box(4)->text(), QStringLiteral("chi"));
    // Tab from the last position wraps past the date entered on file.
    const int last = int(dialog.model().positions().size()) - 1;
    dialog.box(last)->setFocus();
    QTest::keyClick(dialog.box(last), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.box(1)));
    QTest::keyClick(dialog.box(1), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.box(last)));
    // OK pads the content to the full 40 characters of the field, while the display above ended at
    // the last one typed.
    clickButton(dialog.okButton());
    QCOMPARE(dialog.valuestring().size(), 40);
    QVERIFY(dialog.valuestring().startsWith(QStringLiteral("261215         chi")));
    QVERIFY(sink.texts().count(QStringLiteral("没找到记录")) > 0); // the fixture has no lists
}

void AidsDialogsTest::codedFieldEditorListAndCancel()
{
    aidstest::ReferenceFixture fx;
    // The table row names three values, but the dialog lists two: the one coded | is left out for
    // this request. The scope admits d and e only.
    fx.addSpecial("106a0", "0", "d 精装,e 平装,| 不适用", "de");
    platform::ScriptedMessageSink sink;
    {
        formedit dialog({"106a", "a", 0, {}}, fx.files, sink, nullptr, kToday);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.caption(0)->text(), QStringLiteral("载体标识(0)"));
        QCOMPARE(dialog.box(0)->text(), QStringLiteral("a"));
        QTRY_COMPARE_WITH_TIMEOUT(dialog.list()->count(), 2, 30000);
        QListWidgetItem* item = itemStarting(dialog.list(), "e");
        QVERIFY(item);
        // visualItemRect is in the coordinates of the viewport, so the click has to go to the
        // viewport and not to the list itself.
        QTest::mouseClick(dialog.list()->viewport(), Qt::LeftButton, {},
                          dialog.list()->visualItemRect(item).center());
        QCOMPARE(dialog.box(0)->text(), QStringLiteral("e"));
        QTest::keyClicks(dialog.box(0), "x"); // not in the scope
        QCOMPARE(dialog.box(0)->text(), QStringLiteral("e"));
        clickButton(dialog.okButton());
        QCOMPARE(dialog.valuestring(), QStringLiteral("e"));
        QVERIFY(sink.shown.isEmpty());
    }
    // The box already holds the prefilled date, yet closing the frame must return the cancel
    // marker and not that date.
    formedit cancelled({"100a", {}, 0, {}}, fx.files, sink, nullptr, kToday);
    cancelled.show();
    QCOMPARE(cancelled.box(0)->text(), QStringLiteral("20261215"));
    cancelled.close(); // the frame's close is a cancel
    QCOMPARE(cancelled.valuestring(), kDialogCancelled);
}

void AidsDialogsTest::codedFieldEditorWithoutValueTable()
{
    aidstest::ReferenceFixture fx;
    // The table has to go before the dialog is made, so that the dialog meets a database without
    // it from the start.
    fx.shipped("DROP TABLE specialfield");
    platform::ScriptedMessageSink sink;
    formedit dialog({"106a", "a", 0, {}}, fx.files, sink, nullptr, kToday);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.box(0)->setFocus();
    QTest::keyClicks(dialog.box(0), "z");
    QCOMPARE(dialog.box(0)->text(), QStringLiteral("z"));
    // Without the table there is no scope to check, so z is accepted. The missing table is
    // reported once, although both opening the dialog and typing have passed by then.
    QCOMPARE(sink.texts(), QStringList({QStringLiteral("数据库有误，没找到表")}));
}

// A box pre-filled with blanks (Date2 of an 008 that has none) takes typing from
// its first character wherever the click lands; so does a box entered by Tab.
void AidsDialogsTest::codedFieldEditorTypesFromTheBoxStart()
{
    aidstest::ReferenceFixture fx;
    platform::ScriptedMessageSink sink;
    // Counted from 0, s stands at 6, Date1 1997 at 7-10 and the four blanks of Date2 at 11-14,
    // which is box 3.
    const QString content = QStringLiteral("261215s1997    cc ag         000 0 chi d");
    QCOMPARE(content.size(), 40);
    formedit dialog({"008", content, 0, "usmarc"}, fx.files, sink, nullptr, kToday);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    PositionBox* date2 = dialog.box(3);
    QCOMPARE(date2->text(), QStringLiteral("    "));
    // A click at three quarters of the width lands well to the right of the box's start. Typing
    // from there would leave no room for all four digits, so 1998 arriving whole shows that the
    // caret was put at the start.
    QTest::mouseClick(date2, Qt::LeftButton, {}, QPoint(date2->width() * 3 / 4, date2->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(date2->hasFocus(), 30000);
    QTest::keyClicks(date2, "1998");
    QCOMPARE(date2->text(), QStringLiteral("1998"));
    QCOMPARE(dialog.mskall()->text().mid(11, 4), QStringLiteral("1998"));
    // Date1 entered by Shift+Tab from Date2's box: its first character is overwritten first.
    dialog.box(2)->setFocus(Qt::TabFocusReason);
    // One key replaces one character: 1997 becomes 2997 and the other three digits stay.
    QTest::keyClicks(dialog.box(2), "2");
    QCOMPARE(dialog.box(2)->text(), QStringLiteral("2997"));
    clickButton(dialog.okButton());
    QCOMPARE(dialog.valuestring().mid(7, 8), QStringLiteral("29971998"));
}

void AidsDialogsTest::leaderEditor()
{
    // Empty content for usmarc starts from a default of seven characters. They are selected leader
    // positions, not the leader from its start: option 4 is captioned 09.
    form000 dialog({}, "usmarc");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.txtContent()->text(), QStringLiteral("nam   a"));
    QCOMPARE(dialog.option(4)->text(), QStringLiteral("字符编码系统(09)"));
    // Choosing an option fills the list with the values of that position. Index 5 is the third of
    // the three blanks in the default, so the # item starts out ticked.
    QTest::mouseClick(dialog.option(5), Qt::LeftButton);
    QCOMPARE(dialog.list()->count(), 4);
    QCOMPARE(dialog.list()->item(0)->checkState(), Qt::Checked); // a blank ticks "#"
    // Ticking one value unticks the other, so a position has a single value. The part before <=>
    // is what goes into the content, here 5 at index 5.
    dialog.list()->item(3)->setCheckState(Qt::Checked);          // "5<=>采访级"
    QCOMPARE(dialog.list()->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(dialog.txtContent()->text(), QStringLiteral("nam  5a"));
    QCOMPARE(dialog.positionBox(5)->text(), QStringLiteral("5"));
    // The content may also be typed directly. Three characters are padded with four blanks to the
    // seven the dialog works with.
    dialog.txtContent()->clear();
    QTest::keyClicks(dialog.txtContent(), "cam");
    clickButton(dialog.okButton());
    QCOMPARE(dialog.valuestring(), QStringLiteral("cam    "));

    // Closing the frame gives the cancel marker even when the dialog was opened with content.
    form000 framed("nam  4i", "usmarc-rus");
    framed.show();
    framed.close();
    QCOMPARE(framed.valuestring(), kDialogCancelled);
}

void AidsDialogsTest::specialCharPicker()
{
    QTemporaryDir dir;
    platform::SettingsStore store(dir.filePath("s.db"));
    // The text is "ab" with the caret at 1, so the first insertion belongs between the two
    // letters.
    Dlg_SpecialChar dialog("all", "ab", 1, store);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* grid = dialog.MSG_SC();
    QCOMPARE(grid->rowCount(), 31);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral(" "));
    QVERIFY(grid->item(30, 12) && !grid->item(30, 13));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself to make the dialog fill the grid.
    dialog.LstKind()->setCurrentIndex(7);
    emit dialog.LstKind()->activated(7);
    QCOMPARE(dialog.LstSubKind()->currentText(), QStringLiteral("全部"));
    QCOMPARE(grid->rowCount(), 16); // 211 characters
    grid->setCurrentCell(0, 1);
    const QPoint cell = grid->visualItemRect(grid->item(0, 1)).center();
    // A single click comes before the double click, as with a real mouse. One character is
    // inserted by the pair, so the single click alone must add nothing.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    const QString inserted = grid->item(0, 1)->text();
    QCOMPARE(dialog.TextBox_Source()->text(), QStringLiteral("a") + inserted + QStringLiteral("b"));
    // The button inserts the current cell again, behind the first insertion. The caret moves along
    // with each one, from 1 to 2 to 3, the value checked in the result.
    clickButton(dialog.insertButton());
    QCOMPARE(dialog.TextBox_Source()->text(), QStringLiteral("a") + inserted + inserted + QStringLiteral("b"));
    // Unlike the other dialogs, closing this one by its frame counts as accepting; only its Cancel
    // button gives the text up.
    dialog.close(); // the frame hands the text back
    QVERIFY(dialog.result().accepted);
    QCOMPARE(dialog.result().caret, 3);

    Dlg_SpecialChar cancelled("all", "ab", 0, store);
    cancelled.show();
    clickButton(cancelled.cancelButton());
    QCOMPARE(cancelled.FormType(), QStringLiteral("Cancel"));
    QVERIFY(!cancelled.result().accepted);
}

void AidsDialogsTest::specialCharRegisterMode()
{
    QTemporaryDir dir;
    platform::SettingsStore store(dir.filePath("s.db"));
    // Two settings make up a registered set: the member list maps the key m to its title, and the
    // section named after that key holds the characters.
    store.writeSetting(platform::kClientKey, "SpecialChar\\Member", "m", "数学");
    store.writeSetting(platform::kClientKey, "SpecialChar\\m", "c", "±×÷≠≤≥∞∑√");
    Dlg_SpecialChar dialog("register", "", 0, store);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.LstKind()->isVisible());
    QTableWidget* grid = dialog.MSG_SC();
    // The nine characters take two rows, with √, the ninth, opening the second at column 1. Column
    // 0 holds the row's label, so a character never stands there.
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("1"));
    grid->setCurrentCell(0, 0);
    clickButton(dialog.insertButton());
    QCOMPARE(dialog.TextBox_Source()->text(), QString()); // column 0 inserts nothing
    grid->setCurrentCell(1, 1);
    clickButton(dialog.insertButton());
    clickButton(dialog.okButton());
    QCOMPARE(dialog.result().text, QStringLiteral("√"));
}

void AidsDialogsTest::templateChooser()
{
    Formselmodule chg("chg", {});
    chg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chg));
    QVERIFY(chg.Command2()->isVisible());
    // findText gives -1 for a text that is not there, which would clear the selection. The order
    // matters too: Combo2 is counted once Combo3 and Combo1 have been set.
    chg.Combo3()->setCurrentIndex(chg.Combo3()->findText("西文"));
    chg.Combo1()->setCurrentIndex(chg.Combo1()->findText("RDA期刊(RDASE)"));
    QCOMPARE(chg.Combo2()->count(), 2);
    chg.Combo2()->setCurrentIndex(1);
    clickButton(chg.Command1());
    QCOMPARE(chg.choice().database, 1);
    QCOMPARE(chg.choice().material, 10);
    QCOMPARE(chg.choice().subtype, 1);
    // A change of template can be given up.
    Formselmodule given("chg", {});
    given.show();
    clickButton(given.Command2());
    QVERIFY(given.choice().cancelled());

    Formselmodule set("set", {});
    set.show();
    QVERIFY(set.Command2()->isVisible());
    clickButton(set.Command2());
    QVERIFY(set.choice().cancelled());
    // A cancelled choice still carries a material, 7 here, so the material alone does not tell a
    // cancel; cancelled() has to be asked.
    QCOMPARE(set.choice().material, 7);
}

void AidsDialogsTest::isbnEntryAndLookupWhileTableIsOpen()
{
    aidstest::ReferenceFixture fx;
    fx.addPlace("北京", "北京", "110000");
    fx.addPlace("北京市", "北京", "110001");
    fx.addPlace("上海", "上海", "200000");
    platform::ScriptedMessageSink sink;
    // This window stays open on the same files while the dialog below adds its entry, so the write
    // has to succeed with a second user of the database.
    frmTable_ISBN table(fx.files, sink);
    table.show();

    frmISBN dialog("7401", fx.files, sink);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The prefix comes from the caller and cannot be changed in the dialog.
    QVERIFY(!dialog.txt_isbn()->isEnabled());
    typeText(dialog.cmb_cbd()->lineEdit(), QStringLiteral("北京"));
    QCOMPARE(dialog.suggestions(), QStringList({"北京", "北京市"}));
    QCOMPARE(dialog.cmb_cbd()->currentText(), QStringLiteral("北京")); // what was typed stays
    // Without a publisher the entry is refused with a message and the dialog stays usable, so the
    // same dialog is filled in and added further down.
    clickButton(dialog.cmd_add());
    QCOMPARE(sink.texts(), QStringList({QStringLiteral("请输入出版社!")}));
    typeText(dialog.txt_cbs(), QStringLiteral(" 某出版社 "));
    // Sixteen characters are typed and the field keeps twelve.
    QTest::keyClicks(dialog.txt_npub(), "0123456789abcdef");
    QCOMPARE(dialog.txt_npub()->text().size(), 12);
    clickButton(dialog.cmd_add());
    QCOMPARE(dialog.entry().placeAndPublisher, QStringLiteral("北京||某出版社"));
    QCOMPARE(dialog.entry().place, QStringLiteral("北京"));

    IsbnLookup lookup(fx.files, sink, {});
    // Without the hyphens and the leading 978 the number begins with 7401, the prefix just added.
    // The third part, 110000, is the code of 北京 from the place table. The lookup is a separate
    // object, so it finds what the dialog stored and not something held in memory.
    QCOMPARE(lookup.lookupisbnpublisher("978-7-4011-1111-1"), QStringLiteral("北京||某出版社||110000"));
    // Still the one message about the publisher: neither the successful entry nor the lookup adds
    // another.
    QCOMPARE(sink.shown.size(), 1);

    frmISBN cancelled("7402", fx.files, sink);
    cancelled.show();
    cancelled.close();
    QCOMPARE(cancelled.entry().placeAndPublisher, QString());
    QCOMPARE(cancelled.entry().place, QString());
}

void AidsDialogsTest::isbnTableWindow()
{
    aidstest::ReferenceFixture fx;
    fx.addIsbn("7111", "北京", "机械"); // delivered: never listed
    // The final 1 is the edit column, which marks a row as the user's own. Three prefixes have it,
    // hence three rows in the grid.
    fx.addIsbn("7302", "北京", "清华", 1);
    fx.addIsbn("75", "天津", "某", 1);
    fx.addIsbn("7500", "天津", "另", 1);
    fx.addPlace("北京", "北京", "110000");
    fx.addPlace("天津", "天津", "300000", 1);
    platform::ScriptedMessageSink sink;
    frmTable_ISBN window(fx.files, sink);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableWidget* grid = window.grid();
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->horizontalHeaderItem(7)->text(), QStringLiteral("出版地代码"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("读取数据完成"));
    // The prefix itself is read-only. The place code can be edited only where the place has a user
    // row, as 天津 has in row 1.
    QVERIFY(!(grid->item(0, 1)->flags() & Qt::ItemIsEditable));
    QVERIFY(!(grid->item(0, 7)->flags() & Qt::ItemIsEditable)); // 北京 has only a delivered row
    QVERIFY(grid->item(1, 7)->flags() & Qt::ItemIsEditable);

    // An edit pending when a sort comes is written into its own row.
    grid->setCurrentCell(0, 3);
    QTRY_VERIFY_WITH_TIMEOUT(
        QApplication::focusWidget() != grid && grid->isAncestorOf(QApplication::focusWidget()), 30000);
    // The editor is a child widget of the grid that takes the focus, so it is reached through the
    // focus widget.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->clear();
    // The header is double-clicked with the cleared editor still open. Sorting moves 7302 away
    // from row 0, so the pending edit has to be stored before the rows change places, or it would
    // land on 75.
    QTest::mouseDClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                       QPoint(grid->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("75")); // numeric: 75 < 7302 < 7500
    QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("7500"));
    // A second database object on the same files shows what was really stored, not what the grid
    // displays.
    ReferenceDatabase db(fx.files, sink);
    QVERIFY(db.open());
    QCOMPARE(db.isbnRows("7302").value(0).cbs, QStringLiteral(" ")); // emptied cell: one blank
    // Sorting the same column again reverses the order, which brings 7500 to the top.
    window.DoColumnSort(1);
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("7500"));

    // Deleting the last user prefix of a user place asks about the place.
    const int row75 = grid->findItems("75", Qt::MatchExactly).first()->row();
    QCOMPARE(window.deleteCaption(row75), QStringLiteral("<ISBN=75>;删除该记录？"));
    window.deleteisbnrow(row75);
    QVERIFY(sink.shown.isEmpty()); // 7500 still uses 天津
    // The answer is queued first, because deleteisbnrow asks its question during the call.
    sink.queueAnswer(platform::Answer::Cancel);
    window.deleteisbnrow(grid->findItems("7500", Qt::MatchExactly).first()->row());
    QCOMPARE(sink.texts(), QStringList({QStringLiteral("已无ISBN与出版地天津关联，是否将其删除?")}));
    // Answering Cancel spares only the place: the prefix row 7500 is gone, 天津 is still there, and
    // the delivered 7111 was never touched.
    QCOMPARE(grid->rowCount(), 1);
    QVERIFY(db.hasUserPlace("天津"));
    QCOMPARE(db.isbnRows("7111").size(), 1);
}

void AidsDialogsTest::pinyinChoice()
{
    platform::ScriptedMessageSink sink;
    // The word, the character in question and its readings; the first reading is preselected.
    const PinyinChoice choice{"银行行长", "行", {"xing", "hang"}};
    frmpyts dialog(choice, "200|a", sink);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // An open popup takes the keyboard and mouse input, so it is closed before the line edit is
    // used.
    dialog.cmb1()->hidePopup();
    QCOMPARE(dialog.cmb1()->currentText(), QStringLiteral("xing"));
    dialog.cmb1()->lineEdit()->clear();
    // Enter on an empty field shows a message and keeps the dialog open, so no empty reading can
    // come back.
    QTest::keyClick(dialog.cmb1()->lineEdit(), Qt::Key_Return);
    QCOMPARE(sink.texts(), QStringList({QStringLiteral("请选择一个拼音")}));
    QVERIFY(dialog.isVisible());
    QTest::keyClicks(dialog.cmb1()->lineEdit(), "hang");
    QTest::keyClick(dialog.cmb1()->lineEdit(), Qt::Key_Return);
    QCOMPARE(dialog.choice_py(), QStringLiteral("hang"));

    frmpyts framed(choice, "200|a", sink);
    framed.show();
    framed.close();
    // Closing the frame is no cancel here: it yields the first reading.
    QCOMPARE(framed.choice_py(), QStringLiteral("xing"));

    // The mouse takes a reading with the OK button, as Enter does.
    frmpyts clicked(choice, "200|a", sink);
    clicked.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clicked));
    clicked.cmb1()->hidePopup();
    clicked.cmb1()->setCurrentIndex(1);
    QVERIFY(clicked.okButton());
    QCOMPARE(clicked.okButton()->text(), QStringLiteral("确定"));
    clickButton(clicked.okButton());
    QCOMPARE(clicked.result(), int(QDialog::Accepted));
    QCOMPARE(clicked.choice_py(), QStringLiteral("hang"));
}

// Saves each dialog as docs/screenshots shows it, when asked to (under Xvfb
// with a CJK font; the command is in docs/aids.md).
void AidsDialogsTest::screenshots()
{
    const QString folder = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("QUILLON_SCREENSHOT_DIR is not set");
    // A failed QVERIFY returns from the lambda only. The test is then marked as failed, but the
    // remaining dialogs are still saved.
    auto snap = [&](QWidget& window, const char* name) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"))));
        window.hide();
    };
    QTemporaryDir user;
    // The coded-field picture uses the program folder's real tables, so its lists are filled; the
    // user data goes to a temporary folder.
    const ReferenceFiles shipped = ReferenceFiles::inFolders(QStringLiteral(QUILLON_PROGRAM_FOLDER), user.path());
    platform::ScriptedMessageSink sink;
    formedit coded({"100a", {}, 0, {}}, shipped, sink, nullptr, kToday);
    snap(coded, "aids-formedit-100a");
    form000 leader({}, "cnmarc");
    snap(leader, "aids-form000");
    QTemporaryDir dir;
    platform::SettingsStore store(dir.filePath("s.db"));
    Dlg_SpecialChar picker("all", "ab", 1, store);
    snap(picker, "aids-character-picker");
    aidstest::ReferenceFixture fx;
    fx.addPlace("北京", "北京", "110000");
    // Both prefixes are added as the user's own rows, since the table window does not list
    // delivered ones.
    fx.addIsbn("7302", "北京", "清华大学出版社", 1);
    fx.addIsbn("7111", "北京", "机械工业出版社", 1);
    frmTable_ISBN table(fx.files, sink);
    snap(table, "aids-isbn-table");
    Formselmodule chooser("set", {});
    snap(chooser, "aids-template-chooser");
}

// Supplies a main that creates the QApplication and runs the slots. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AidsDialogsTest)
#include "dialogs_qtest.moc"
