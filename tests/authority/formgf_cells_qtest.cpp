// The real authority window in its grid-only view, edited in place: cells
// clicked with the mouse, typed into with keys and input-method text, the
// Enter chain by column, Tab and Alt moves, 001 refused, the code picker
// opened and a code picked, the questions on leaving a changed cell answered
// OK and Cancel, and the commands that finish a pending edit first. Record,
// tree and grid are checked to agree after every step.

#include "AuthorityInvariant.h"
#include "AuthorityTestSupport.h"
#include "FormgfTestSupport.h"
#include "support/ShellTestEnvironment.h"
#include "tests/support/CloseWindows.h"

#include "authority/AuthorityViews.h"
#include "authority/CellEditing.h"
#include "authority/RecordSync.h"
#include "authority/UploadOptions.h"
#include "authority/forms/AuthorityWindows.h"
#include "authority/forms/Formgf.h"
#include "editing/DocumentRules.h"
#include "editor/FileDialogs.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "shell/ShellState.h"
#include "shell/WindowOpeners.h"

#include <QComboBox>
#include <QLabel>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include <optional>

using authority::Formgf;
using platform::Answer;

namespace {

// Rows of the fixture: 1 record, 2 001, 3 008, 4 200 (5 |a, 6 |f), 7 400 (8 |a).
constexpr int kRow001 = 2;
constexpr int kRow008 = 3;
constexpr int kRow200 = 4;
constexpr int kRow400 = 7;

ColfieldPtr fixture()
{
    return authoritytest::makeRecord(QStringLiteral("cnmarc"), {{"001", "", "A000001"},
                                                                {"008", "", "860101  "},
                                                                {"200", " 0", "|a鲁迅|f1881-1936"},
                                                                {"400", " 0", "|a周树人"}});
}

QString recordText(const Formgf* w)
{
    QStringList list;
    for (const FieldPtr& f : const_cast<Formgf*>(w)->state().editrecord->fields())
        list << f->id() + QLatin1Char('/') + f->indicator() + QLatin1Char('/') + f->content();
    return list.join(QLatin1Char(';'));
}

// A message sink that, like a real modal box, moves the focus while it asks:
// into the cell editor and out again, as the box's opening and closing do.
class BouncingSink : public platform::ScriptedMessageSink
{
public:
    Formgf* window = nullptr;
    std::function<void()> during; // what the cataloguer tries while the box is up
    int open = 0;
    int nested = 0;
    Answer show(const QString& text, platform::Buttons buttons, platform::Icon icon, const QString& title) override
    {
        if (open > 0)
            ++nested;
        ++open;
        if (window) {
            window->cellEditor()->setFocus(Qt::OtherFocusReason);
            window->gridView().setFocus(Qt::OtherFocusReason);
        }
        if (during)
            during();
        const Answer answer = ScriptedMessageSink::show(text, buttons, icon, title);
        --open;
        return answer;
    }
};

} // namespace

class FormgfCellsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void placeeditorSizesTheRow_data();
    void placeeditorSizesTheRow();
    void enterChainByColumn();
    void tabAndAltMoves_data();
    void tabAndAltMoves();
    void noRightToChange001();
    void noIndicatorEditorOnControlFields();
    void codePickerRecodesAndAdds();
    void fieldAddedInTheGrid();
    void questionsOnLeaving();
    void indicatorsLeftUseTheEditedRowsTag();
    void oneQuestionPerFocusChange();
    void cellCtrlTableRunsOneCommand();
    void oneCommandAtATime();
    void indicatorBoxHandsOverToTheCodeList();
    void codeListTakesTheSubfieldsOwnCodeAsNoRecode();
    void commandsFinishThePendingEdit();
    void fixedLengthKeepsItsBlanks();
    void controlDataIsNeverSpacedAtADelimiter();
    void leaderRowKeepsItsTagAndTakesNoIndicators();
    void refusedRetagIsNotShownAfterATreeClick();
    void editorOpensWithTheRowsItem_data();
    void editorOpensWithTheRowsItem();

private:
    Formgf* openWindow(const ColfieldPtr& record = fixture());
    // The windows opened after this tell and ask through messages.
    void registerWindows(platform::MessageSink& messages);
    void define(const QString& section, const QString& name, const QString& value);
    void clickCell(Formgf* w, int row, int col);
    void typeOver(Formgf* w, const QString& text);
    QString agree(Formgf* w) const
    {
        return authoritytest::recordInvariant(w->state(), w->grid(), w->treeModel());
    }
    QPair<int, int> editedCell(Formgf* w) const
    {
        return {w->state().chosen.cursorrow, w->state().chosen.cursorcol};
    }

    std::unique_ptr<shell::testing::ShellTestEnvironment> m_env;
    editing::FieldClip m_clipboard;
    editor::ScriptedFileDialogs m_files;
    std::optional<authority::AuthorityServices> m_services;
};

void FormgfCellsTest::init()
{
    m_env = std::make_unique<shell::testing::ShellTestEnvironment>();
    m_files = editor::ScriptedFileDialogs();
    registerWindows(m_env->messages());
    shell::ProgramFolders& folders = shell::shellState().folders;
    folders.programFolder = m_env->programFolder();
    folders.userDataFolder = m_env->userDataFolder();
    for (const char* tag : {"001", "008", "200", "400", "410"}) {
        define(QLatin1String(tag), QStringLiteral("caption"), QStringLiteral("名称") + QLatin1String(tag));
        define(QLatin1String(tag), QStringLiteral("repeat"), QStringLiteral("R"));
    }
    for (const char* tag : {"001", "008"})
        define(QLatin1String(tag), QStringLiteral("nosubfieldflag"), QStringLiteral("True"));
    define(QStringLiteral("200"), QStringLiteral("repeat"), QStringLiteral("NR"));
    for (const char* tag : {"200", "400", "410"}) {
        define(QLatin1String(tag), QStringLiteral("indicator1"), QStringLiteral("UN"));
        define(QLatin1String(tag), QStringLiteral("indicator2"), QStringLiteral("0-1"));
    }
    for (const char* code : {"|a", "|A1", "|f"}) {
        define(QStringLiteral("200\\member"), QLatin1String(code), QString());
        define(QStringLiteral("200\\") + QLatin1String(code), QStringLiteral("repeat"), QStringLiteral("R"));
        define(QStringLiteral("200\\") + QLatin1String(code), QStringLiteral("caption"),
               QStringLiteral("子") + QLatin1String(code));
    }
    define(QStringLiteral("200\\|a"), QStringLiteral("repeat"), QStringLiteral("NR"));
    for (const char* code : {"|a", "|c"}) {
        define(QStringLiteral("400\\member"), QLatin1String(code), QString());
        define(QStringLiteral("400\\") + QLatin1String(code), QStringLiteral("repeat"), QStringLiteral("R"));
    }
    define(QStringLiteral("400\\|a"), QStringLiteral("repeat"), QStringLiteral("NR"));
}

void FormgfCellsTest::cleanup()
{
    testsupport::closeTopLevelWindows<Formgf>();
    m_services.reset();
    m_env.reset();
}

void FormgfCellsTest::registerWindows(platform::MessageSink& messages)
{
    m_services.emplace(
        authoritytest::windowServices(*m_env, messages, {.fileDialogs = &m_files, .clipboard = &m_clipboard}));
    authority::registerWindows(m_env->windows(), *m_services, {});
}

void FormgfCellsTest::define(const QString& section, const QString& name, const QString& value)
{
    m_env->settings().writeSetting(platform::kInstallKey, QStringLiteral("configuration\\gfcnmarc\\") + section,
                                   name, value);
}

Formgf* FormgfCellsTest::openWindow(const ColfieldPtr& record)
{
    shell::AuthorityHandover handover;
    handover.recordHandedOver = true;
    handover.handoverRecord = record;
    handover.handoverFormat = QStringLiteral("cnmarc");
    m_env->opener().openAuthorityWindow(handover);
    Formgf* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Formgf*>(top))
            w = window;
    }
    if (!w)
        return nullptr;
    w->resize(1000, 640);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w) || !w->state().fullscreen)
        return nullptr;
    return w;
}

void FormgfCellsTest::clickCell(Formgf* w, int row, int col)
{
    platform::GridView& view = w->gridView();
    if (w->grid().rowHeight(row) == 0)
        w->grid().setRowHeight(row, -1); // a folded subfield row is unfolded first
    view.scrollTo(w->grid().cellIndex(row, col));
    const QRect cell = view.cellRect(row, col);
    QVERIFY2(!cell.isEmpty(), qPrintable(QStringLiteral("cell %1 %2").arg(row).arg(col)));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

void FormgfCellsTest::typeOver(Formgf* w, const QString& text)
{
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    w->cellEditor()->selectAll();
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClicks(w->cellEditor(), QString(c));
            continue;
        }
        QInputMethodEvent ime;
        ime.setCommitString(QString(c));
        QApplication::sendEvent(w->cellEditor(), &ime);
    }
}

void FormgfCellsTest::placeeditorSizesTheRow_data()
{
    QTest::addColumn<int>("contentLength");
    QTest::addColumn<int>("captionLength");
    QTest::addColumn<int>("height");
    // Default widths: 36 content characters and 11 caption characters a line.
    QTest::newRow("650 characters") << 650 << 5 << 3000;
    QTest::newRow("100 characters") << 100 << 5 << 840;
    QTest::newRow("30 characters") << 30 << 5 << 300;
    QTest::newRow("a caption of 12") << 10 << 12 << 560;
}

void FormgfCellsTest::placeeditorSizesTheRow()
{
    QFETCH(int, contentLength);
    QFETCH(int, captionLength);
    QFETCH(int, height);
    QCOMPARE(authority::placedrowheight(contentLength, captionLength, 7000, 2200), height);
    Formgf* w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->grid().colWidth(authority::ColContent), 7000);
    QCOMPARE(w->grid().colWidth(authority::ColCaption), 2200);
    w->grid().setText(kRow400, authority::ColContent,
                      QStringLiteral("|a") + QString(contentLength - 2, QLatin1Char('x')));
    w->grid().setText(kRow400, authority::ColCaption, QString(captionLength, QChar(0x540D)));
    clickCell(w, kRow400, authority::ColContent);
    QTRY_VERIFY(!w->cellPanel()->isHidden());
    QCOMPARE(w->grid().rowHeight(kRow400), height);
}

void FormgfCellsTest::enterChainByColumn()
{
    Formgf* w = openWindow();
    QVERIFY(w);
    // Enter on a tag as shown goes on, though 200 may not stand twice.
    clickCell(w, kRow200, authority::ColTag);
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(m_env->messages().texts(), QStringList());
    QCOMPARE(editedCell(w), qMakePair(kRow200, int(authority::ColIndicator)));
    // The tag cell: digits only, three at most; Enter retags and goes on to the indicators.
    clickCell(w, kRow400, authority::ColTag);
    QTRY_VERIFY(!w->cellPanel()->isHidden());
    QCOMPARE(w->cellEditor()->toPlainText(), QStringLiteral("400"));
    typeOver(w, QStringLiteral("4a10"));
    QCOMPARE(w->cellEditor()->toPlainText(), QStringLiteral("410"));
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(recordText(w), QStringLiteral("001//A000001;008//860101  ;200/ 0/|a鲁迅|f1881-1936;410/ 0/|a周树人"));
    QCOMPARE(agree(w), QString());
    QCOMPARE(editedCell(w), qMakePair(kRow400, int(authority::ColIndicator)));
    // Indicators: one character is refused, with nothing appended; a pair goes on to the content.
    typeOver(w, QStringLiteral("1"));
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(m_env->messages().texts().last(),
             QStringLiteral("410指示符输入有误\n指示符1取值范围:UN\n指示符2取值范围:0-1\n"));
    QCOMPARE(w->state().editrecord->Item(4)->indicator(), QStringLiteral(" 0"));
    QCOMPARE(editedCell(w), qMakePair(kRow400, int(authority::ColIndicator)));
    typeOver(w, QStringLiteral(" 1"));
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(w->state().editrecord->Item(4)->indicator(), QStringLiteral(" 1"));
    QCOMPARE(agree(w), QString());
    QCOMPARE(editedCell(w), qMakePair(kRow400, int(authority::ColContent)));
    // Content, typed and with committed input-method text: delimiters spaced, subfield rows made
    // again, and the editor goes on to the row below.
    typeOver(w, QStringLiteral("|aZhou|c鲁"));
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(w->state().editrecord->Item(4)->content(), QStringLiteral("|aZhou|c鲁"));
    QCOMPARE(agree(w), QString());
    QCOMPARE(editedCell(w), qMakePair(kRow400 + 1, int(authority::ColContent)));
    QVERIFY(w->grid().rowHeight(kRow400 + 1) > 0);
    // A subfield's content; Enter on the last row keeps the editor there.
    typeOver(w, QStringLiteral("Zhou"));
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(w->state().editrecord->Item(4)->content(), QStringLiteral("|aZhou|c鲁"));
    QCOMPARE(agree(w), QString());
    QCOMPARE(editedCell(w), qMakePair(kRow400 + 2, int(authority::ColContent)));
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(editedCell(w), qMakePair(kRow400 + 2, int(authority::ColContent)));
    // A field content without a delimiter is refused and stays open.
    clickCell(w, kRow200, authority::ColContent);
    typeOver(w, QStringLiteral("Lu"));
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("请输入|符"));
    QCOMPARE(editedCell(w), qMakePair(kRow200, int(authority::ColContent)));
    QVERIFY(!w->cellPanel()->isHidden());
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::tabAndAltMoves_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toCol");
    const int none = Qt::NoModifier;
    const int alt = Qt::AltModifier;
    QTest::newRow("Tab content to tag") << kRow400 << 5 << int(Qt::Key_Tab) << none << kRow400 << 2;
    QTest::newRow("Tab tag to indicators") << kRow400 << 2 << int(Qt::Key_Tab) << none << kRow400 << 3;
    QTest::newRow("Tab indicators to content") << kRow400 << 3 << int(Qt::Key_Tab) << none << kRow400 << 5;
    QTest::newRow("Tab subfield content to code")
        << kRow400 + 1 << 5 << int(Qt::Key_Tab) << none << kRow400 + 1 << 4;
    QTest::newRow("Alt+Left content to indicators") << kRow400 << 5 << int(Qt::Key_Left) << alt << kRow400 << 3;
    QTest::newRow("Alt+Left indicators to tag") << kRow400 << 3 << int(Qt::Key_Left) << alt << kRow400 << 2;
    QTest::newRow("Alt+Right tag to indicators") << kRow400 << 2 << int(Qt::Key_Right) << alt << kRow400 << 3;
    QTest::newRow("Alt+Left on the tag stays") << kRow400 << 2 << int(Qt::Key_Left) << alt << kRow400 << 2;
    QTest::newRow("Alt+Up to the field row above") << kRow400 << 5 << int(Qt::Key_Up) << alt << kRow200 << 5;
    QTest::newRow("Alt+Down to the field row below") << kRow200 << 5 << int(Qt::Key_Down) << alt << kRow400 << 5;
    QTest::newRow("Up to the row above") << kRow400 << 3 << int(Qt::Key_Up) << none << kRow400 - 1 << 5;
    QTest::newRow("Down to the row below") << kRow200 << 5 << int(Qt::Key_Down) << none << kRow200 + 1 << 5;
    QTest::newRow("Up on row 1 stays") << 1 << 5 << int(Qt::Key_Up) << none << 1 << 5;
    QTest::newRow("picker Tab to content") << kRow400 + 1 << 4 << int(Qt::Key_Tab) << none << kRow400 + 1 << 5;
    QTest::newRow("picker Alt+Right to content")
        << kRow400 + 1 << 4 << int(Qt::Key_Right) << alt << kRow400 + 1 << 5;
    QTest::newRow("picker Alt+Up to the row above") << kRow400 + 1 << 4 << int(Qt::Key_Up) << alt << kRow400 << 5;
}

void FormgfCellsTest::tabAndAltMoves()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, toRow);
    QFETCH(int, toCol);
    Formgf* w = openWindow();
    QVERIFY(w);
    clickCell(w, row, col);
    QWidget* editor = w->cellEditor();
    if (col == authority::ColCode) {
        editor = w->cellCodeList();
        QTRY_VERIFY(!editor->isHidden());
        w->cellCodeList()->hidePopup();
    }
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(editedCell(w), qMakePair(row, col));
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(editedCell(w), qMakePair(toRow, toCol));
    QWidget* open = toCol == authority::ColCode ? static_cast<QWidget*>(w->cellCodeList()) : w->cellPanel();
    QVERIFY(!open->isHidden());
    QCOMPARE(w->grid().rowData(toRow).toInt(), w->state().chosen.currentnode->key().mid(1).toInt());
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::noRightToChange001()
{
    Formgf* w = openWindow();
    QVERIFY(w);
    const QString before = recordText(w);
    clickCell(w, kRow001, authority::ColContent);
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    for (const Qt::Key key : {Qt::Key_X, Qt::Key_Shift, Qt::Key_Backspace}) {
        const qsizetype shown = m_env->messages().texts().size();
        QTest::keyClick(w->cellEditor(), key);
        QCOMPARE(m_env->messages().texts().size(), shown + 1);
        QCOMPARE(m_env->messages().texts().last(), QStringLiteral("无权修改"));
    }
    QCOMPARE(w->cellEditor()->toPlainText(), QStringLiteral("A000001"));
    // Nor is its tag typed over.
    clickCell(w, kRow001, authority::ColTag);
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    QTest::keyClick(w->cellEditor(), Qt::Key_5);
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("无权修改"));
    QCOMPARE(w->cellEditor()->toPlainText(), QStringLiteral("001"));
    QCOMPARE(recordText(w), before);
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::noIndicatorEditorOnControlFields()
{
    Formgf* w = openWindow();
    QVERIFY(w);
    // The indicator cell of 001 and 008 holds nothing to type: no editor opens
    // there, and none stays open over another cell.
    for (const int row : {kRow001, kRow008}) {
        clickCell(w, kRow200, authority::ColContent);
        QTRY_VERIFY(w->cellEditor()->hasFocus());
        clickCell(w, row, authority::ColIndicator);
        QVERIFY(w->cellPanel()->isHidden());
    }
    // Tab and Alt+Right from the 008's tag go on to its content.
    clickCell(w, kRow008, authority::ColTag);
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    QTest::keyClick(w->cellEditor(), Qt::Key_Tab);
    QCOMPARE(editedCell(w), qMakePair(kRow008, int(authority::ColContent)));
    QTest::keyClick(w->cellEditor(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(editedCell(w), qMakePair(kRow008, int(authority::ColTag)));
    QTest::keyClick(w->cellEditor(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(editedCell(w), qMakePair(kRow008, int(authority::ColContent)));
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::codePickerRecodesAndAdds()
{
    Formgf* w = openWindow();
    QVERIFY(w);
    // The code cell of a subfield opens the picker with the tag's codes in store order.
    clickCell(w, kRow200 + 1, authority::ColCode);
    QTRY_VERIFY(!w->cellCodeList()->isHidden());
    QVERIFY(w->cellPanel()->isHidden());
    QStringList codes;
    for (int i = 0; i < w->cellCodeList()->count(); ++i)
        codes << w->cellCodeList()->itemText(i);
    QCOMPARE(codes, (QStringList{"|a", "|A", "|f"}));
    // The subfield's own code again changes nothing and refuses nothing.
    w->cellCodeList()->setCurrentIndex(0);
    w->cellCodeList()->hidePopup();
    QTRY_VERIFY(w->cellCodeList()->hasFocus());
    QTest::keyClick(w->cellCodeList(), Qt::Key_Return);
    QCOMPARE(m_env->messages().texts(), QStringList());
    QCOMPARE(w->state().editrecord->Item(3)->content(), QStringLiteral("|a鲁迅|f1881-1936"));
    QCOMPARE(editedCell(w), qMakePair(kRow200 + 1, int(authority::ColContent)));
    clickCell(w, kRow200 + 1, authority::ColCode);
    QTRY_VERIFY(!w->cellCodeList()->isHidden());
    // A code picked from the list, then Enter: the subfield is recoded and the editor is on its content.
    w->cellCodeList()->setCurrentIndex(1);
    w->cellCodeList()->hidePopup();
    QTRY_VERIFY(w->cellCodeList()->hasFocus());
    QTest::keyClick(w->cellCodeList(), Qt::Key_Return);
    QCOMPARE(w->state().editrecord->Item(3)->content(), QStringLiteral("|A鲁迅|f1881-1936"));
    QCOMPARE(agree(w), QString());
    QTRY_VERIFY(!w->cellPanel()->isHidden());
    QCOMPARE(editedCell(w), qMakePair(kRow200 + 1, int(authority::ColContent)));

    // Ctrl+Z in the cell editor adds a subfield: a row waiting for its code after the field's last.
    clickCell(w, kRow400, authority::ColContent);
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    QTest::keyClick(w->cellEditor(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(!w->cellCodeList()->isHidden());
    QCOMPARE(editedCell(w), qMakePair(kRow400 + 2, int(authority::ColCode)));
    QCOMPARE(w->cellCodeList()->count(), 2);
    // Enter on an empty code gives the row up.
    QTest::keyClick(w->cellCodeList(), Qt::Key_Return);
    QCOMPARE(w->grid().rows(), kRow400 + 2);
    QCOMPARE(agree(w), QString());
    // Again, with |c picked: the subfield is added and typed into.
    clickCell(w, kRow400, authority::ColContent);
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    QTest::keyClick(w->cellEditor(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(!w->cellCodeList()->isHidden());
    w->cellCodeList()->setCurrentIndex(1);
    w->cellCodeList()->hidePopup();
    QTest::keyClick(w->cellCodeList(), Qt::Key_Return);
    QCOMPARE(agree(w), QString());
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    QCOMPARE(editedCell(w), qMakePair(kRow400 + 2, int(authority::ColContent)));
    typeOver(w, QStringLiteral("x"));
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(w->state().editrecord->Item(4)->content(), QStringLiteral("|a周树人|cx"));
    QCOMPARE(agree(w), QString());
    // A changed code left without Enter is asked about; Cancel keeps the subfield as it was.
    clickCell(w, kRow400 + 2, authority::ColCode);
    QTRY_VERIFY(!w->cellCodeList()->isHidden());
    w->cellCodeList()->hidePopup();
    QTRY_VERIFY(w->cellCodeList()->hasFocus());
    QTest::keyClicks(w->cellCodeList(), QStringLiteral("|a"));
    m_env->messages().queueAnswer(Answer::Cancel);
    clickCell(w, kRow200, authority::ColContent);
    QVERIFY(m_env->messages().texts().contains(QStringLiteral("是否保存已修改子字段")));
    QCOMPARE(w->state().editrecord->Item(4)->content(), QStringLiteral("|a周树人|cx"));
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::fieldAddedInTheGrid()
{
    Formgf* w = openWindow();
    QVERIFY(w);
    clickCell(w, kRow400, authority::ColContent);
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    QTest::keyClick(w->cellEditor(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editedCell(w), qMakePair(kRow400, int(authority::ColTag)));
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    QCOMPARE(w->cellEditor()->toPlainText(), QString());
    QTest::keyClicks(w->cellEditor(), QStringLiteral("410"));
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    // The 410 goes where the record reader puts it, after the 400 of its block, in the grid too.
    QCOMPARE(recordText(w),
             QStringLiteral("001//A000001;008//860101  ;200/ 0/|a鲁迅|f1881-1936;400/ 0/|a周树人;410/  /"));
    QCOMPARE(agree(w), QString());
    QCOMPARE(editedCell(w), qMakePair(kRow400 + 2, int(authority::ColIndicator)));
    // At the record row the new row goes last, and the field last of its block.
    clickCell(w, 1, authority::ColContent);
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    QTest::keyClick(w->cellEditor(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editedCell(w), qMakePair(w->grid().rows() - 1, int(authority::ColTag)));
    QTest::keyClicks(w->cellEditor(), QStringLiteral("410"));
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(recordText(w),
             QStringLiteral("001//A000001;008//860101  ;200/ 0/|a鲁迅|f1881-1936;400/ 0/|a周树人;410/  /;"
                            "410/  /"));
    QCOMPARE(agree(w), QString());
    QCOMPARE(editedCell(w), qMakePair(w->grid().rows() - 1, int(authority::ColIndicator)));
    // Leaving an untouched new row gives it up.
    QTest::keyClick(w->cellEditor(), Qt::Key_A, Qt::ControlModifier);
    const int rows = w->grid().rows();
    clickCell(w, kRow200, authority::ColContent);
    QCOMPARE(w->grid().rows(), rows - 1);
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::questionsOnLeaving()
{
    Formgf* w = openWindow();
    QVERIFY(w);
    const QString before = recordText(w);
    // Cancel: what was typed is given up; the click goes on to the other cell.
    clickCell(w, kRow400, authority::ColContent);
    typeOver(w, QStringLiteral("|aX"));
    m_env->messages().queueAnswer(Answer::Cancel);
    clickCell(w, kRow200, authority::ColContent);
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("是否保存已修改内容"));
    QCOMPARE(recordText(w), before);
    QCOMPARE(agree(w), QString());
    QTRY_COMPARE(editedCell(w), qMakePair(kRow200, int(authority::ColContent)));
    // OK commits as Enter does.
    clickCell(w, kRow400, authority::ColContent);
    typeOver(w, QStringLiteral("|aX"));
    m_env->messages().queueAnswer(Answer::Ok);
    clickCell(w, kRow200, authority::ColContent);
    QCOMPARE(w->state().editrecord->Item(4)->content(), QStringLiteral("|aX"));
    QCOMPARE(agree(w), QString());
    // A refused pair asked about on leaving keeps the editor and its text.
    clickCell(w, kRow400, authority::ColIndicator);
    typeOver(w, QStringLiteral("9"));
    m_env->messages().queueAnswer(Answer::Ok);
    clickCell(w, kRow200, authority::ColContent);
    QVERIFY(m_env->messages().texts().contains(QStringLiteral("是否保存已修改指示符")));
    QCOMPARE(m_env->messages().texts().last(),
             QStringLiteral("400指示符输入有误\n指示符1取值范围:UN\n指示符2取值范围:0-1\n"));
    QCOMPARE(w->state().editrecord->Item(4)->indicator(), QStringLiteral(" 0"));
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    QCOMPARE(w->cellEditor()->toPlainText(), QStringLiteral("9"));
    // A changed tag left with Cancel: the row as it was.
    m_env->messages().queueAnswer(Answer::Cancel);
    clickCell(w, kRow400, authority::ColTag);
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    typeOver(w, QStringLiteral("410"));
    m_env->messages().queueAnswer(Answer::Cancel);
    clickCell(w, kRow200, authority::ColContent);
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("是否保存已修改字段"));
    QCOMPARE(w->grid().text(kRow400, authority::ColTag), QStringLiteral("400"));
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::indicatorsLeftUseTheEditedRowsTag()
{
    Formgf* w = openWindow();
    QVERIFY(w);
    clickCell(w, kRow400, authority::ColIndicator);
    typeOver(w, QStringLiteral(" 1"));
    // The hidden tag box shows another field's tag: the commit is still the edited row's.
    w->tagBox()->setText(QStringLiteral("200"));
    m_env->messages().queueAnswer(Answer::Ok);
    clickCell(w, kRow001, authority::ColCaption);
    QCOMPARE(w->state().editrecord->Item(3)->indicator(), QStringLiteral(" 0"));
    QCOMPARE(w->state().editrecord->Item(4)->indicator(), QStringLiteral(" 1"));
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::oneQuestionPerFocusChange()
{
    // The window tells and asks through its services' sink.
    BouncingSink sink;
    registerWindows(sink);
    Formgf* w = openWindow();
    QVERIFY(w);
    sink.window = w;
    clickCell(w, kRow400, authority::ColContent);
    typeOver(w, QStringLiteral("|aY"));
    sink.queueAnswer(Answer::Ok);
    clickCell(w, kRow200, authority::ColContent);
    QCOMPARE(sink.texts(), QStringList{QStringLiteral("是否保存已修改内容")});
    QCOMPARE(sink.nested, 0);
    QCOMPARE(w->state().editrecord->Item(4)->content(), QStringLiteral("|aY"));
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::cellCtrlTableRunsOneCommand()
{
    Formgf* w = openWindow();
    QVERIFY(w);
    QHash<QString, int> runs;
    for (const char* name : {"mnuFileSave", "pop_addsubzd", "pop_delete", "mnuSubmit"})
        w->commands().add(QLatin1String(name), [&runs, name] { ++runs[QLatin1String(name)]; });
    clickCell(w, kRow400, authority::ColContent);
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    // In the cell Ctrl+S saves (the window's Ctrl+S would add a subfield), Ctrl+Z adds one.
    QTest::keyClick(w->cellEditor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(runs, (QHash<QString, int>{{"mnuFileSave", 1}}));
    QTest::keyClick(w->cellEditor(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w->cellEditor(), Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(w->cellEditor(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(runs,
             (QHash<QString, int>{{"mnuFileSave", 1}, {"pop_addsubzd", 1}, {"mnuSubmit", 1}, {"pop_delete", 1}}));
    // Other Ctrl keys type nothing.
    QTest::keyClick(w->cellEditor(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(w->cellEditor()->toPlainText(), QStringLiteral("|a 周树人"));
    QCOMPARE(w->cells().mark(), authority::CellEditing::Mark::Unchanged);
}

void FormgfCellsTest::oneCommandAtATime()
{
    BouncingSink sink;
    registerWindows(sink);
    Formgf* w = openWindow();
    QVERIFY(w);
    clickCell(w, kRow400, authority::ColContent);
    typeOver(w, QStringLiteral("|aZ"));
    // While Save asks about the typed cell, Delete is tried: it does not run inside Save.
    sink.during = [w] { w->runCommand(QStringLiteral("pop_delete")); };
    m_files.queue(m_env->userDataFolder() + QStringLiteral("one.csu"));
    QVERIFY(w->runCommand(QStringLiteral("mnuFileSave")));
    sink.during = nullptr;
    QCOMPARE(sink.texts(), QStringList{QStringLiteral("是否保存已修改内容")});
    QCOMPARE(recordText(w), QStringLiteral("001//A000001;008//860101  ;200/ 0/|a鲁迅|f1881-1936;400/ 0/|aZ"));
    QCOMPARE(agree(w), QString());
    QVERIFY(QFileInfo::exists(m_env->userDataFolder() + QStringLiteral("one.csu")));
}

void FormgfCellsTest::indicatorBoxHandsOverToTheCodeList()
{
    Formgf* w = openWindow();
    QVERIFY(w);
    QVERIFY(w->runCommand(QStringLiteral("mnufullscreen")));
    platform::TreeNode* field = w->views().nodeofrow(kRow200);
    w->tvwdb_NodeClick(field->child(1));
    QCOMPARE(w->kindLabel()->text(), QStringLiteral("子字段"));
    w->indicatorBox()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(w->codeList()->isVisible());
    QVERIFY(w->indicatorBox()->isHidden());
    w->codeList()->hidePopup();
    QTRY_VERIFY(w->codeList()->hasFocus());
    QStringList codes;
    for (int i = 0; i < w->codeList()->count(); ++i)
        codes << w->codeList()->itemText(i);
    QCOMPARE(codes, (QStringList{"|a", "|A", "|f"}));
    QCOMPARE(w->codeList()->currentText(), QStringLiteral("|f"));
    // A code chosen and confirmed with Enter recodes the subfield; the content box is next.
    w->codeList()->setCurrentIndex(1);
    QTest::keyClick(w->codeList(), Qt::Key_Return);
    QCOMPARE(w->state().editrecord->Item(3)->content(), QStringLiteral("|a鲁迅|A1881-1936"));
    QCOMPARE(agree(w), QString());
    QTRY_VERIFY(w->contentBox()->hasFocus());
    QVERIFY(w->codeList()->isHidden());
    QVERIFY(!w->indicatorBox()->isHidden());
    // Chosen but left without Enter: nothing is committed and the box comes back.
    w->tvwdb_NodeClick(field->child(0));
    w->indicatorBox()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(w->codeList()->isVisible());
    w->codeList()->setCurrentIndex(2);
    w->codeList()->hidePopup();
    w->treeView().setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(w->codeList()->isHidden());
    QVERIFY(!w->indicatorBox()->isHidden());
    QCOMPARE(w->state().editrecord->Item(3)->content(), QStringLiteral("|a鲁迅|A1881-1936"));
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::codeListTakesTheSubfieldsOwnCodeAsNoRecode()
{
    // The subfield's own code confirmed again is no recode (200's |a is not
    // repeatable), whatever a stale code cell of its row reads.
    Formgf* w = openWindow();
    QVERIFY(w);
    QVERIFY(w->runCommand(QStringLiteral("mnufullscreen")));
    const QString before = recordText(w);
    w->tvwdb_NodeClick(w->views().nodeofrow(kRow200)->child(0));
    w->grid().setText(kRow200 + 1, authority::ColCode, QStringLiteral("|f"));
    w->indicatorBox()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(w->codeList()->isVisible());
    w->codeList()->hidePopup();
    QTRY_VERIFY(w->codeList()->hasFocus());
    QCOMPARE(w->codeList()->currentText(), QStringLiteral("|a"));
    const qsizetype shown = m_env->messages().texts().size();
    QTest::keyClick(w->codeList(), Qt::Key_Return);
    QCOMPARE(m_env->messages().texts().size(), shown);
    QCOMPARE(recordText(w), before);
}

void FormgfCellsTest::commandsFinishThePendingEdit()
{
    authority::registerWindows(m_env->windows(), *m_services, [](QWidget*) { return authority::UploadOptions(); });
    Formgf* w = openWindow();
    QVERIFY(w);
    // Save asks about the typed cell first and saves what OK commits.
    clickCell(w, kRow400, authority::ColContent);
    typeOver(w, QStringLiteral("|aS"));
    const QString path = m_env->userDataFolder() + QStringLiteral("saved.csu");
    m_files.queue(path);
    m_env->messages().queueAnswer(Answer::Ok);
    QVERIFY(w->runCommand(QStringLiteral("mnuFileSave")));
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("是否保存已修改内容"));
    QCOMPARE(w->state().editrecord->Item(4)->content(), QStringLiteral("|aS"));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains(QByteArray("S\0", 2)));
    QCOMPARE(agree(w), QString());
    // Submit asks about the typed cell before its own question.
    clickCell(w, kRow400, authority::ColContent);
    typeOver(w, QStringLiteral("|aT"));
    m_env->messages().queueAnswer(Answer::Ok);
    m_env->messages().queueAnswer(Answer::No);
    QVERIFY(w->runCommand(QStringLiteral("mnuSubmit")));
    QCOMPARE(m_env->messages().texts().mid(m_env->messages().texts().size() - 2),
             (QStringList{QStringLiteral("是否保存已修改内容"), QStringLiteral("是否提交记录?")}));
    QCOMPARE(w->state().editrecord->Item(4)->content(), QStringLiteral("|aT"));
    // A resize of the grid-only view, and Delete from the cell, finish the typed cell first too.
    clickCell(w, kRow400, authority::ColContent);
    typeOver(w, QStringLiteral("|aR"));
    m_env->messages().queueAnswer(Answer::Ok);
    w->resize(1010, 650);
    QTRY_COMPARE(w->state().editrecord->Item(4)->content(), QStringLiteral("|aR"));
    QCOMPARE(agree(w), QString());
    clickCell(w, kRow400, authority::ColContent);
    typeOver(w, QStringLiteral("|aS"));
    m_env->messages().queueAnswer(Answer::Ok);
    QTest::keyClick(w->cellEditor(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(w->cellPanel()->isHidden());
    QCOMPARE(recordText(w), QStringLiteral("001//A000001;008//860101  ;200/ 0/|a鲁迅|f1881-1936"));
    QCOMPARE(agree(w), QString());
    w->runCommand(QStringLiteral("mnuEditReset")); // the record as it was opened
    QCOMPARE(agree(w), QString());
    // The view switch: Cancel gives the typed text up, then the view changes.
    clickCell(w, kRow400, authority::ColContent);
    typeOver(w, QStringLiteral("|aT"));
    m_env->messages().queueAnswer(Answer::Cancel);
    QVERIFY(w->runCommand(QStringLiteral("mnufullscreen")));
    QVERIFY(!w->state().fullscreen);
    QVERIFY(w->cellPanel()->isHidden());
    QCOMPARE(w->state().editrecord->Item(4)->content(), QStringLiteral("|a周树人"));
    QCOMPARE(agree(w), QString());
    // In the view with the boxes a changed box is finished first too.
    w->tvwdb_NodeClick(w->views().nodeofrow(kRow400));
    w->contentBox()->setFocus();
    w->contentBox()->selectAll();
    QTest::keyClicks(w->contentBox(), QStringLiteral("|aU"));
    m_files.queue(path);
    m_env->messages().queueAnswer(Answer::Ok);
    QVERIFY(w->runCommand(QStringLiteral("mnuFileSaveAs")));
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("是否保存已修改内容"));
    QCOMPARE(w->state().editrecord->Item(4)->content(), QStringLiteral("|aU"));
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::fixedLengthKeepsItsBlanks()
{
    Formgf* w = openWindow();
    QVERIFY(w);
    clickCell(w, kRow008, authority::ColContent);
    typeOver(w, QStringLiteral(" 861231  "));
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(w->state().editrecord->Item(2)->content(), QStringLiteral(" 861231  "));
    QCOMPARE(w->grid().text(kRow008, authority::ColContent), QStringLiteral(" 861231  "));
    QCOMPARE(agree(w), QString());
    // Left with OK as well.
    clickCell(w, kRow008, authority::ColContent);
    typeOver(w, QStringLiteral("8612  "));
    m_env->messages().queueAnswer(Answer::Ok);
    clickCell(w, kRow200, authority::ColContent);
    QCOMPARE(w->state().editrecord->Item(2)->content(), QStringLiteral("8612  "));
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::controlDataIsNeverSpacedAtADelimiter()
{
    // A "|" in fixed-length data is a fill character, no delimiter: the in-place
    // editor and the content box commit it as typed, by the one commit.
    Formgf* w = openWindow();
    QVERIFY(w);
    clickCell(w, kRow008, authority::ColContent);
    typeOver(w, QStringLiteral("860101|a  |"));
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(w->state().editrecord->Item(2)->content(), QStringLiteral("860101|a  |"));
    QCOMPARE(w->grid().text(kRow008, authority::ColContent), QStringLiteral("860101|a  |"));
    QCOMPARE(agree(w), QString());
    QVERIFY(w->runCommand(QStringLiteral("mnufullscreen")));
    QVERIFY(!w->state().fullscreen);
    w->tvwdb_NodeClick(w->views().nodeofrow(kRow008));
    platform::ChunkedTextEdit* box = w->contentBox();
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("861231|b |"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(w->state().editrecord->Item(2)->content(), QStringLiteral("861231|b |"));
    QCOMPARE(w->grid().text(kRow008, authority::ColContent), QStringLiteral("861231|b |"));
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::leaderRowKeepsItsTagAndTakesNoIndicators()
{
    // A tag typed over the leader's is refused (the record and the file kept the
    // leader's positions blanked and gained a field before), and so are
    // indicators typed for it in the box beside the tree (they replaced the leader).
    const QString leader = QStringLiteral("00878cz  a2200229n  4500");
    define(QStringLiteral("500"), QStringLiteral("caption"), QStringLiteral("附注"));
    Formgf* w = openWindow(authoritytest::makeRecord(
        QStringLiteral("cnmarc"),
        {{"000", "", "00878cz  a2200229n  4500"}, {"001", "", "A000001"}, {"200", " 0", "|a鲁迅"}}));
    QVERIFY(w);
    const QString before = recordText(w);
    QCOMPARE(before.left(4), QStringLiteral("000/"));
    constexpr int kLeaderRow = 2;
    clickCell(w, kLeaderRow, authority::ColTag);
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    typeOver(w, QStringLiteral("500"));
    m_env->messages().queueAnswer(Answer::Ok);
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("头标的字段号不能修改"));
    QCOMPARE(recordText(w), before);
    QCOMPARE(w->grid().text(kLeaderRow, authority::ColTag), QStringLiteral("000"));
    QCOMPARE(agree(w), QString());

    QTest::keyClick(w->cellEditor(), Qt::Key_Escape);
    w->tvwdb_NodeClick(w->views().nodeofrow(kLeaderRow));
    w->state().typed.indicatorbox = w->state().typed.celleditor = QStringLiteral("1");
    authority::RecordSync sync(w->context(), w->views());
    sync.syncrecord(editing::EditAction::UpdateFlag, QStringLiteral("000"), editing::RowKind::Field);
    QCOMPARE(w->state().editrecord->Item(1)->content(), leader);
    QCOMPARE(w->state().editrecord->Item(1)->indicator(), QString());
    QCOMPARE(recordText(w), before);
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::refusedRetagIsNotShownAfterATreeClick()
{
    // A tag the settings do not define is refused, and the grid goes on showing
    // the tag the record holds once another node is chosen.
    Formgf* w = openWindow();
    QVERIFY(w);
    clickCell(w, kRow400, authority::ColTag);
    typeOver(w, QStringLiteral("999"));
    m_env->messages().queueAnswer(Answer::Ok);
    QTest::keyClick(w->cellEditor(), Qt::Key_Return);
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("找不到该字段设置"));
    QTest::keyClick(w->cellEditor(), Qt::Key_Escape);
    w->tvwdb_NodeClick(w->views().nodeofrow(kRow200));
    QCOMPARE(w->grid().text(kRow400, authority::ColTag), QStringLiteral("400"));
    QCOMPARE(w->state().editrecord->Item(4)->id(), QStringLiteral("400"));
    QCOMPARE(agree(w), QString());
}

void FormgfCellsTest::editorOpensWithTheRowsItem_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("shown"); // the item as the row shows it
    QTest::newRow("field content") << kRow400 << int(authority::ColContent) << QStringLiteral("|a 周树人");
    QTest::newRow("tag") << kRow400 << int(authority::ColTag) << QStringLiteral("400");
    QTest::newRow("indicators") << kRow400 << int(authority::ColIndicator) << QStringLiteral(" 0");
    QTest::newRow("subfield data") << kRow400 + 1 << int(authority::ColContent) << QStringLiteral("周树人");
}

void FormgfCellsTest::editorOpensWithTheRowsItem()
{
    // A cell left stale by an earlier path is not what the editor opens with.
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, shown);
    Formgf* w = openWindow();
    QVERIFY(w);
    w->grid().setText(row, col, QStringLiteral("旧"));
    clickCell(w, row, col);
    QTRY_VERIFY(w->cellEditor()->hasFocus());
    QCOMPARE(w->cellEditor()->toPlainText(), shown);
}

QTEST_MAIN(FormgfCellsTest)
#include "formgf_cells_qtest.moc"
