// The duplicate record dialog and the problem report dialog offscreen: the
// server's record listed with fitted row heights, an option chosen by its
// text, an e-mail address refused until it is one, a cancel that leaves no
// choice; the report text shown with the caret at its end, OK keeping it
// trimmed, Cancel keeping nothing; the program's dialogs handed to services
// only where they have none. With QUILLON_SCREENSHOT_DIR set the filled
// duplicate dialog is kept as submit-FormRepDlg.png.

#include "tests/config/Screenshot.h"
#include "tests/editor/EditorTestSupport.h"

#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/WindowsColor.h"
#include "shell/LocalStore.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpeners.h"
#include "submit/forms/SubmitWindows.h"
#include "submit/forms/FormRepDlg.h"
#include "submit/forms/frmReport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace submit;

namespace {

// Drives the two dialogs as real widgets, with simulated clicks and keys, and then checks how the
// program's own pieces are handed out. The dialog tests follow one path: construct, show, wait
// until the window is exposed, act, wait until it is hidden, and only then read choice() or
// confirmed(). Messages go to a scripted sink, so a refused entry can be counted without a message
// box blocking the run. The record built here feeds the duplicate dialog and contains an empty 330
// beside a long one, for the row filter and the row heights.
ColfieldPtr serverRecord()
{
    auto record = editortest::makeRecord(QStringLiteral("cnmarc"),
                                         {{"000", "", "01234nam0 2200253   450 "},
                                          {"001", "", "MRV 012000001"},
                                          {"010", "  ", "|a978-7-5013-1234-5|dCNY35.00"},
                                          {"100", "  ", "|a20260309d2026    em y0chiy50      ea"},
                                          {"200", "1 ", "|a中文图书书名|b专著|f张三著"},
                                          {"210", "  ", "|a北京|c国家图书馆出版社|d2026"},
                                          {"330", "  ", ""},
                                          {"606", "0 ", "|a图书馆|x编目|x联合目录"}});
    // A summary long enough to take several lines of the content column.
    record->append(QStringLiteral("330"), QStringLiteral("  "), QStringLiteral("|a") + QString(80, QChar(0x4E66)),
                   QStringLiteral("cnmarc"), QStringLiteral("nothing"));
    return record;
}

} // namespace

// Qt Test runs the private slots one by one in declaration order. They share no members, so each
// builds its own dialogs and sink.
class RequestDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    void duplicateDialogListsTheRecord();
    void anAddressMustBeOne();
    void cancelLeavesNoChoice();
    void reportDialogKeepsOrDropsTheText();
    void programDialogsOnlyWhereNoneIsSet();
};

void RequestDialogsTest::duplicateDialogListsTheRecord()
{
    platform::ScriptedMessageSink messages;
    const DuplicateQuestion question{duplicatequestion(QStringLiteral("MRV 012000001")), serverRecord()};
    FormRepDlg dialog(question, messages);
    QCOMPARE(dialog.Label1->text(), question.question);
    // The first option is preselected, so OK without any click on an option is already a decision.
    QVERIFY(dialog.OptRep[0]->isChecked());
    QVERIFY(!dialog.OptRep[1]->isChecked());
    const platform::GridModel& grid = dialog.grid();
    // The leader, then every field with content; the empty 330 is left out.
    QCOMPARE(grid.rows(), 8);
    QCOMPARE(grid.rowTexts(0),
             (QStringList{QStringLiteral("000"), QString(), QStringLiteral("01234nam0 2200253   450 ")}));
    QCOMPARE(grid.rowTexts(4), (QStringList{QStringLiteral("200"), QStringLiteral("1 "),
                                            QStringLiteral("|a中文图书书名|b专著|f张三著")}));
    QCOMPARE(grid.colWidth(2), FormRepDlg::kGridWidthTwips - 1200);
    // Heights: the content column holds 37 characters a line.
    struct Row
    {
        int row;
        int twips;
    };
    // Heights follow the character count, a Chinese character counting as one. The 100 field in
    // row 3 has 38 characters and needs two lines, 560 twips. The long 330 in row 6 has 82, "|a"
    // included, and needs three, 840. A single line gets 300 rather than 280.
    const Row heights[] = {{0, 300}, {4, 300}, {3, 560}, {6, 840}};
    QVERIFY(configtest::renderAndKeep(&dialog, QStringLiteral("submit-FormRepDlg")));
    for (const Row& h : heights) {
        QCOMPARE(grid.rowHeight(h.row), h.twips);
        // The model keeps twips and the widget pixels; both are compared so that the fitted height
        // is known to reach the screen.
        QCOMPARE(dialog.Grid1->rowHeight(h.row), platform::twipsToPixels(h.twips));
    }
    QVERIFY(messages.shown.isEmpty());
}

void RequestDialogsTest::anAddressMustBeOne()
{
    platform::ScriptedMessageSink messages;
    FormRepDlg dialog({duplicatequestion(QStringLiteral("MRV 1")), serverRecord()}, messages);
    dialog.show();
    // Simulated mouse clicks need an exposed window, hence the wait before the first one.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
    // The option's text chooses it.
    QTest::mouseClick(dialog.OptRepText[1], Qt::LeftButton);
    QVERIFY(dialog.OptRep[1]->isChecked());
    // The text starts with a valid address, but the subfield tail after it makes the whole entry
    // invalid; a check of the beginning alone would let it through.
    QTest::keyClicks(dialog.txtEmail, QStringLiteral("lib@example.cn|b997"));
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Email地址格式不正确")});
    QVERIFY(dialog.isVisible());
    // The second option is checked by now, yet choice() reports nothing until an OK has been
    // accepted.
    QCOMPARE(dialog.choice().choice, int(DuplicateNoChoice));

    dialog.txtEmail->clear();
    // Blanks around the address are tolerated and are gone from the stored value.
    QTest::keyClicks(dialog.txtEmail, QStringLiteral(" lib@example.cn "));
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 30000);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.choice().choice, int(DuplicateDifferent));
    QCOMPARE(dialog.choice().email, QStringLiteral("lib@example.cn"));
    // Still the one message from the first attempt; the accepted OK adds none.
    QCOMPARE(messages.shown.size(), 1);
}

void RequestDialogsTest::cancelLeavesNoChoice()
{
    platform::ScriptedMessageSink messages;
    struct Case
    {
        const char* name;
        int option;
        bool ok;
        int choice;
    };
    // An empty address box is accepted with either option, so the address is optional and only a
    // filled box is tested for its form. The last case selects an option and then cancels, which
    // must discard the selection.
    const Case cases[] = {
        {"maintain", 0, true, DuplicateMaintain},
        {"different, the box empty", 1, true, DuplicateDifferent},
        {"cancel after choosing", 1, false, DuplicateNoChoice},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, since a selection left from the previous one would hide a
        // wrong default. The sink is shared, so the check after the loop covers all cases.
        FormRepDlg dialog({duplicatequestion(QStringLiteral("MRV 1")), serverRecord()}, messages);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QTest::mouseClick(dialog.OptRep[c.option], Qt::LeftButton);
        QTest::mouseClick(c.ok ? dialog.cmdOK : dialog.cmdCancel, Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(!dialog.isVisible(), c.name, 30000);
        QVERIFY2(dialog.choice().choice == c.choice, c.name);
        QVERIFY2(dialog.choice().email.isEmpty(), c.name);
    }
    QVERIFY(messages.shown.isEmpty());
}

void RequestDialogsTest::reportDialogKeepsOrDropsTheText()
{
    // The collected text uses CR LF, while the edit box works with single line feeds: 13
    // characters here become 12 in the box.
    const QString collected = QStringLiteral("700(2):\r\n245:");
    {
        frmReport dialog(collected);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("问题报告"));
        QCOMPARE(dialog.cmdOK->text(), QStringLiteral("确认"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QCOMPARE(dialog.Text1->toPlainText(), QStringLiteral("700(2):\n245:"));
        // The caret waits at the end, after the field just added.
        QCOMPARE(dialog.Text1->textCursor().position(), int(dialog.Text1->toPlainText().size()));
        // Typed without moving the caret, so the words land behind "245:" only if the caret really
        // starts at the end.
        QTest::keyClicks(dialog.Text1, QStringLiteral(" wrong date  "));
        // Adds an empty last line, which the trimming must remove again along with the blanks
        // typed before it.
        QTest::keyClick(dialog.Text1, Qt::Key_Return);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 30000);
        // The line feeds of the box are turned back into CR LF, the form in which the report is
        // collected.
        QCOMPARE(dialog.confirmed().value_or(QString()), QStringLiteral("700(2):\r\n245: wrong date"));
    }
    // Starts from the same collected text; the first dialog is already destroyed at the end of its
    // block.
    frmReport dialog(collected);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
    QTest::keyClicks(dialog.Text1, QStringLiteral("lost"));
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 30000);
    // A cancel gives no value at all, which keeps it distinct from a report the user emptied and
    // confirmed.
    QVERIFY(!dialog.confirmed());
}

void RequestDialogsTest::programDialogsOnlyWhereNoneIsSet()
{
    editortest::EditorWorld world;
    platform::SettingsStore& settings = world.settings;
    platform::ScriptedMessageSink& messages = world.messages;
    shell::LoginState login;
    shell::LocalStore store(QStringLiteral("requestdialogs-test"));
    shell::NoticeState notices;
    shell::WindowFactory windows;
    // Bundles the objects declared above, which therefore have to live as long as the pieces built
    // from it.
    shell::ProgramServices services{settings, messages, login, store, notices, windows};
    ProgramSubmitPieces pieces(services);

    // A piece already given stays as it is.
    ScriptedReportDialog scripted;
    SharedSubmitServices own;
    // A preset pointer must survive the handover, while the pointers left null are filled.
    own.reportDialog = &scripted;
    pieces.handTo(own);
    QCOMPARE(own.reportDialog, static_cast<ReportDialog*>(&scripted));
    QVERIFY(own.duplicateDialog && own.uploadStatus && own.uploadStatusDialog && own.localSignIn);

    // The program's report dialog is the modal frmReport.
    SharedSubmitServices program;
    pieces.handTo(program);
    QVERIFY(program.reportDialog);
    // Both service sets receive the same upload status object, so what one part of the program
    // records there is visible to the other.
    QCOMPARE(program.uploadStatus, own.uploadStatus);
    // Queued before the call below because askReport blocks in the dialog's own event loop. The
    // timer fires inside that loop, finds the open modal dialog and presses OK.
    QTimer::singleShot(0, [] {
        auto* open = qobject_cast<frmReport*>(QApplication::activeModalWidget());
        if (open)
            open->cmdOK->click();
    });
    const std::optional<QString> answer = program.reportDialog->askReport(QStringLiteral(" 245: \r\n"));
    // The fallback text differs from every expected answer, so a cancelled dialog cannot pass as a
    // confirmed one. The blanks and the line end around "245:" are trimmed.
    QCOMPARE(answer.value_or(QStringLiteral("cancelled")), QStringLiteral("245:"));
}

QTEST_MAIN(RequestDialogsTest)
#include "requestdialogs_qtest.moc"
