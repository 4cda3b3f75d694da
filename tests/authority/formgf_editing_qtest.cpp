// The real authority window's edits typed and run as a cataloguer does, with
// the shipped field definitions, beside a real cataloguing window: the coded
// field editor on a MARC 21 008 and on a subfield, a field's content kept on
// leaving with OK, Ctrl+S in the content box and elsewhere, control data with
// its blanks, the content box growing with its text, and a field copied from
// one window into the other and back through the shared clipboard.

#include "AuthorityInvariant.h"
#include "FormgfTestSupport.h"
#include "FormbmGridSupport.h"

#include "authority/AuthorityViews.h"
#include "authority/forms/AuthorityWindows.h"
#include "editing/DocumentRules.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <optional>

using authority::Formgf;
using platform::Answer;

namespace {

platform::TreeNode* fieldNode(Formgf* w, const QString& tag, int nth = 1)
{
    platform::TreeNode* root = w->treeModel().nodeAt(1);
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->tag().toString() == tag && --nth == 0)
            return root->child(i);
    }
    return root;
}

QString fieldOf(Formgf* w, const QString& tag, int nth = 1)
{
    for (const FieldPtr& f : w->state().editrecord->fields()) {
        if (f->id() == tag && --nth == 0)
            return f->indicator() + QLatin1Char('/') + f->content();
    }
    return QStringLiteral("none");
}

QString agree(Formgf* w)
{
    return authoritytest::recordInvariant(w->state(), w->grid(), w->treeModel());
}

void typeOver(platform::ChunkedTextEdit* box, const QString& text)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    authoritytest::typeInto(box, text);
}

// A question that, like a modal box, takes the focus and gives it back: the
// focus passes through another box first.
class FocusTakingSink : public platform::ScriptedMessageSink
{
public:
    QWidget* through = nullptr;
    QWidget* back = nullptr;
    platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon icon,
                          const QString& title) override
    {
        if (through && back) {
            through->setFocus(Qt::OtherFocusReason);
            back->setFocus(Qt::OtherFocusReason);
        }
        return ScriptedMessageSink::show(text, buttons, icon, title);
    }
};

const QString k008 = QStringLiteral("790315n| acannaabn          |a aaa      ");

} // namespace

class FormgfEditingTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void codedFieldEditorOnThe008AndOnASubfield();
    void changedFieldContentKeptOnLeavingWithOk();
    void ctrlSSavesInTheContentBoxAndAddsASubfieldElsewhere();
    void controlDataKeepsItsBlanks();
    void spacedContentSavesWithoutTheShownBlanks();
    void contentBoxGrowsWithItsText();
    void fieldCopiedBetweenTheWindowsKeepsItsBlanks();
    void aQuestionOnLeavingLetsNoOtherBoxAsk();
    void fieldAddedAtTheRootThenFilledByTheEnterChain();

private:
    // A window on the MARC 21 or CNMARC name record in the view with the tree.
    Formgf* openWithTree(const QString& format);
    // The windows opened after this tell and ask through messages.
    void registerWindows(platform::MessageSink& messages);

    std::unique_ptr<gridqtest::World> m_world;
    authoritytest::ScriptedAids m_aids;
    editor::ScriptedFileDialogs m_files;
    std::optional<authority::AuthorityServices> m_services;
};

void FormgfEditingTest::init()
{
    m_world = std::make_unique<gridqtest::World>();
    m_aids = authoritytest::ScriptedAids();
    m_files = editor::ScriptedFileDialogs();
    registerWindows(m_world->env.messages());
    for (const char* seed : {"fields-gfusmarc.reg", "fields-gfcnmarc.reg"}) {
        QString error;
        QVERIFY2(m_world->env.settings().importRegFile(
                     QStringLiteral(QUILLON_SETTINGS_SEED "/") + QLatin1String(seed), &error),
                 qPrintable(error));
    }
}

void FormgfEditingTest::cleanup()
{
    authoritytest::closeAuthorityWindows();
    m_services.reset();
    m_world.reset();
}

void FormgfEditingTest::registerWindows(platform::MessageSink& messages)
{
    // Both kinds of window share the one field clipboard, as in the program.
    m_services.emplace(authoritytest::windowServices(
        m_world->env, messages,
        {.aids = &m_aids, .fileDialogs = &m_files, .clipboard = &m_world->services.fields}));
    authority::registerWindows(m_world->env.windows(), *m_services, {});
}

Formgf* FormgfEditingTest::openWithTree(const QString& format)
{
    Formgf* w = authoritytest::openHandedOver(m_world->env.opener(), format,
                                              format == QLatin1String("usmarc") ? authoritytest::marc21Fixture()
                                                                                : authoritytest::cnmarcFixture());
    if (w && w->state().fullscreen)
        w->switchFullScreen();
    return w;
}

void FormgfEditingTest::codedFieldEditorOnThe008AndOnASubfield()
{
    Formgf* w = authoritytest::openHandedOver(m_world->env.opener(), QStringLiteral("usmarc"),
                                              authoritytest::marc21Fixture());
    QVERIFY(w);
    // In the grid-only view the window opens in: the 008 row's data goes to the editor in mode 3.
    w->tvwdb_NodeClick(fieldNode(w, QStringLiteral("008")));
    QString edited = k008;
    edited[6] = QLatin1Char('s');
    m_aids.codedAnswers << edited;
    QVERIFY(w->runCommand(QStringLiteral("pop_edit")));
    QCOMPARE(m_aids.codedRequests.size(), 1);
    const aids::CodedFieldRequest asked = m_aids.codedRequests.last();
    QCOMPARE(asked.key, QStringLiteral("008"));
    QCOMPARE(asked.text, k008);
    QCOMPARE(asked.material, 3);
    QCOMPARE(asked.format, QStringLiteral("usmarc"));
    QCOMPARE(fieldOf(w, QStringLiteral("008")), QLatin1Char('/') + edited);
    QCOMPARE(w->grid().text(w->views().gridrowofkey(fieldNode(w, QStringLiteral("008"))->key()), 5), edited);
    QCOMPARE(agree(w), QString());
    // Cancelled ("||||"): nothing is written. 编辑 > 修改 runs the same Edit.
    QVERIFY(w->runCommand(QStringLiteral("mnueditedit")));
    QCOMPARE(m_aids.codedRequests.size(), 2);
    QCOMPARE(fieldOf(w, QStringLiteral("008")), QLatin1Char('/') + edited);

    // A subfield, in the view with the tree: "100a" is looked at, its answer not used.
    w->switchFullScreen();
    w->tvwdb_NodeClick(fieldNode(w, QStringLiteral("100"))->child(0));
    m_aids.codedAnswers << QStringLiteral("changed");
    QVERIFY(w->runCommand(QStringLiteral("pop_edit")));
    QCOMPARE(m_aids.codedRequests.size(), 3);
    QCOMPARE(m_aids.codedRequests.last().key, QStringLiteral("100a"));
    QCOMPARE(m_aids.codedRequests.last().text, QString());
    QCOMPARE(m_aids.codedRequests.last().material, 0);
    QCOMPARE(fieldOf(w, QStringLiteral("100")),
             QStringLiteral("1 /|aTolkien, J. R. R.|q(John Ronald Reuel),|d1892-1973"));
    // A data field row has nothing to edit.
    w->tvwdb_NodeClick(fieldNode(w, QStringLiteral("100")));
    QVERIFY(w->runCommand(QStringLiteral("pop_edit")));
    QCOMPARE(m_aids.codedRequests.size(), 3);
}

void FormgfEditingTest::changedFieldContentKeptOnLeavingWithOk()
{
    Formgf* w = openWithTree(QStringLiteral("usmarc"));
    QVERIFY(w);
    platform::TreeNode* field = fieldNode(w, QStringLiteral("400"));
    w->tvwdb_NodeClick(field);
    typeOver(w->contentBox(), QStringLiteral("|aZhou|cx"));
    m_world->env.messages().queueAnswer(Answer::Ok);
    w->treeView().setFocus(Qt::MouseFocusReason);
    QCOMPARE(m_world->env.messages().texts().last(), QStringLiteral("是否保存已修改内容"));
    // As Enter commits it: shown spaced, the subfield rows made again; the selection stays.
    QCOMPARE(fieldOf(w, QStringLiteral("400")), QStringLiteral("1 /|aZhou|cx"));
    QCOMPARE(w->grid().text(w->views().gridrowofkey(field->key()), 5), QStringLiteral("|a Zhou |c x"));
    QCOMPARE(field->childCount(), 2);
    QCOMPARE(w->state().chosen.currentnode, field);
    QCOMPARE(agree(w), QString());
    // Cancel gives the typing up.
    typeOver(w->contentBox(), QStringLiteral("|aLost"));
    m_world->env.messages().queueAnswer(Answer::Cancel);
    w->treeView().setFocus(Qt::MouseFocusReason);
    QCOMPARE(fieldOf(w, QStringLiteral("400")), QStringLiteral("1 /|aZhou|cx"));
    QCOMPARE(w->contentBox()->toPlainText(), QStringLiteral("|a Zhou |c x"));
    // A data field's content without its first delimiter is refused and stays typed.
    typeOver(w->contentBox(), QStringLiteral("Zhou"));
    QTest::keyClick(w->contentBox(), Qt::Key_Return);
    QCOMPARE(m_world->env.messages().texts().last(), QStringLiteral("请输入|符"));
    QCOMPARE(w->contentBox()->toPlainText(), QStringLiteral("Zhou"));
    QCOMPARE(fieldOf(w, QStringLiteral("400")), QStringLiteral("1 /|aZhou|cx"));
    QCOMPARE(agree(w), QString());
}

void FormgfEditingTest::ctrlSSavesInTheContentBoxAndAddsASubfieldElsewhere()
{
    Formgf* w = openWithTree(QStringLiteral("usmarc"));
    QVERIFY(w);
    const QString path = m_world->env.userDataFolder() + QStringLiteral("ctrls.usu");
    m_files.queue(path);
    w->tvwdb_NodeClick(fieldNode(w, QStringLiteral("400"))->child(0));
    w->contentBox()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w->contentBox(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_files.requests.size(), 1);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!w->codeList()->isVisible());
    QVERIFY(!w->state().add.waits);
    // Typing in the box is finished first, asking as leaving it does; the file holds it.
    typeOver(w->contentBox(), QStringLiteral("Tolkin, John"));
    m_world->env.messages().queueAnswer(Answer::Ok);
    QTest::keyClick(w->contentBox(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_world->env.messages().texts().last(), QStringLiteral("是否保存已修改内容"));
    QCOMPARE(fieldOf(w, QStringLiteral("400")), QStringLiteral("1 /|aTolkin, John"));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY(bytes.contains(QByteArray(reinterpret_cast<const char*>(QStringLiteral("Tolkin, John").utf16()), 24)));
    // Elsewhere Ctrl+S adds a subfield, and saves nothing.
    w->treeView().setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&w->treeView(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(w->codeList()->isVisible());
    QVERIFY(w->state().add.waits);
    QCOMPARE(m_files.requests.size(), 1);
}

void FormgfEditingTest::controlDataKeepsItsBlanks()
{
    Formgf* w = openWithTree(QStringLiteral("usmarc"));
    QVERIFY(w);
    w->tvwdb_NodeClick(fieldNode(w, QStringLiteral("008")));
    QVERIFY(!w->contentBox()->isReadOnly());
    const QString typed = QStringLiteral("790315s| acannaabn   ");
    typeOver(w->contentBox(), typed);
    QTest::keyClick(w->contentBox(), Qt::Key_Return);
    QCOMPARE(fieldOf(w, QStringLiteral("008")), QLatin1Char('/') + typed);
    QCOMPARE(agree(w), QString());
    // And when it is kept on leaving.
    w->tvwdb_NodeClick(fieldNode(w, QStringLiteral("008")));
    const QString again = QStringLiteral("790315n| a  ");
    typeOver(w->contentBox(), again);
    m_world->env.messages().queueAnswer(Answer::Ok);
    w->treeView().setFocus(Qt::MouseFocusReason);
    QCOMPARE(fieldOf(w, QStringLiteral("008")), QLatin1Char('/') + again);
    QCOMPARE(agree(w), QString());
}

void FormgfEditingTest::spacedContentSavesWithoutTheShownBlanks()
{
    Formgf* w = openWithTree(QStringLiteral("usmarc"));
    QVERIFY(w);
    platform::TreeNode* name = fieldNode(w, QStringLiteral("100"));
    w->tvwdb_NodeClick(name);
    typeOver(w->contentBox(), QStringLiteral("|aTolkin,  |d 1892-1973"));
    QTest::keyClick(w->contentBox(), Qt::Key_Return);
    // The window shows the field spaced at its delimiters; the record holds the data alone.
    name = fieldNode(w, QStringLiteral("100"));
    QCOMPARE(w->grid().text(w->views().gridrowofkey(name->key()), authority::ColContent),
             QStringLiteral("|a Tolkin, |d 1892-1973"));
    QCOMPARE(fieldOf(w, QStringLiteral("100")), QStringLiteral("1 /|aTolkin,|d1892-1973"));
    QCOMPARE(agree(w), QString());
    // A subfield committed as it is shown keeps its data.
    w->tvwdb_NodeClick(name->child(0));
    QCOMPARE(w->contentBox()->toPlainText(), QStringLiteral("Tolkin,"));
    QTest::keyClick(w->contentBox(), Qt::Key_Return);
    QCOMPARE(fieldOf(w, QStringLiteral("100")), QStringLiteral("1 /|aTolkin,|d1892-1973"));

    // Saved and read back: no blank the cataloguer never typed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("name.usu"));
    m_files.queue(path);
    QVERIFY(w->runCommand(QStringLiteral("mnuFileSaveAs")));
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(authoritytest::fileInvariant(w->state(), path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xFF\xFE"))
        bytes.remove(0, 2);
    const QString saved = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                                             bytes.size() / 2);
    QVERIFY2(saved.contains(QStringLiteral("\x1F"
                                           "aTolkin,\x1F"
                                           "d1892-1973\x1E")),
             qPrintable(saved));
}

void FormgfEditingTest::contentBoxGrowsWithItsText()
{
    Formgf* w = openWithTree(QStringLiteral("cnmarc"));
    QVERIFY(w);
    // The last row: Enter commits and stays there.
    platform::TreeNode* last =
        w->treeModel().nodeAt(1)->child(w->treeModel().nodeAt(1)->childCount() - 1)->child(0);
    const struct
    {
        int characters;
        int height;
    } cases[] = {{130, 1215}, {66, 810}, {65, 405}, {10, 405}};
    for (const auto& c : cases) {
        w->tvwdb_NodeClick(last);
        typeOver(w->contentBox(), QString(c.characters, QLatin1Char('x')));
        QTest::keyClick(w->contentBox(), Qt::Key_Return);
        QCOMPARE(w->state().chosen.currentnode, last);
        QCOMPARE(w->paneLayout().contentHeight, c.height);
    }
    QCOMPARE(agree(w), QString());
}

void FormgfEditingTest::fieldCopiedBetweenTheWindowsKeepsItsBlanks()
{
    m_world->env.settings().writeSetting(platform::kInstallKey, QStringLiteral("configuration\\cnmarc\\400"),
                                         QStringLiteral("repeat"), QStringLiteral("R"));
    m_world->env.settings().writeSetting(platform::kInstallKey, QStringLiteral("configuration\\cnmarc\\300"),
                                         QStringLiteral("repeat"), QStringLiteral("R"));
    ColfieldPtr bibliographic = gridqtest::sampleRecord();
    bibliographic->append(QStringLiteral("300"), QStringLiteral("1 "), QStringLiteral("|a附注"),
                          QStringLiteral("cnmarc"), QStringLiteral("nothing"));
    editor::Formbm* bm = gridqtest::openHandedOverFullScreen(m_world->env.opener(), QStringLiteral("cnmarc"),
                                                             bibliographic);
    QVERIFY(bm);
    Formgf* gf = openWithTree(QStringLiteral("cnmarc"));
    QVERIFY(gf);
    const editing::FieldClip& clip = m_world->services.fields;

    // The authority 400 with its subfields into the cataloguing window, in front of its 701.
    gf->tvwdb_NodeClick(fieldNode(gf, QStringLiteral("400")));
    QVERIFY(gf->runCommand(QStringLiteral("pop_copy")));
    QCOMPARE(clip.cliprows.first().at(2), QStringLiteral(" 0"));
    gridqtest::enter(*bm, gridqtest::rowOf(*bm, QStringLiteral("701")), editor::ColCaption);
    QVERIFY(bm->runCommand(QStringLiteral("pop_paste")));
    QCOMPARE(gridqtest::fieldText(*bm, QStringLiteral("400")), QStringLiteral(" 0|a周树人|f1881-1936"));

    // The cataloguing 300, shown "1_" there, into the authority window with a blank.
    gridqtest::enter(*bm, gridqtest::rowOf(*bm, QStringLiteral("300")), editor::ColCaption);
    QVERIFY(bm->runCommand(QStringLiteral("pop_copy")));
    QCOMPARE(clip.cliprows.first().at(2), QStringLiteral("1 "));
    gf->tvwdb_NodeClick(fieldNode(gf, QStringLiteral("500")));
    QVERIFY(gf->runCommand(QStringLiteral("pop_paste")));
    QCOMPARE(fieldOf(gf, QStringLiteral("300")), QStringLiteral("1 /|a附注"));
    QCOMPARE(gf->grid().text(gf->views().gridrowofkey(fieldNode(gf, QStringLiteral("300"))->key()), 3),
             QStringLiteral("1 "));
    QCOMPARE(agree(gf), QString());
}

void FormgfEditingTest::aQuestionOnLeavingLetsNoOtherBoxAsk()
{
    // The window tells and asks through its services' sink.
    FocusTakingSink sink;
    registerWindows(sink);
    Formgf* w = openWithTree(QStringLiteral("usmarc"));
    QVERIFY(w);
    w->tvwdb_NodeClick(fieldNode(w, QStringLiteral("400")));
    w->tagBox()->setFocus(Qt::OtherFocusReason);
    w->tagBox()->selectAll();
    QTest::keyClicks(w->tagBox(), QStringLiteral("410"));
    // The indicator box holds typing too; the question's focus passes through it.
    w->indicatorBox()->setProperty("changeMark", QStringLiteral("1"));
    sink.through = w->indicatorBox();
    sink.back = &w->treeView();
    sink.queueAnswer(Answer::Ok);
    w->treeView().setFocus(Qt::MouseFocusReason);
    QCOMPARE(sink.texts(), QStringList{QStringLiteral("是否保存已修改字段")});
    QCOMPARE(fieldNode(w, QStringLiteral("410"))->text(), QStringLiteral("410"));
    QCOMPARE(agree(w), QString());
}

void FormgfEditingTest::fieldAddedAtTheRootThenFilledByTheEnterChain()
{
    Formgf* w = openWithTree(QStringLiteral("cnmarc"));
    QVERIFY(w);
    // Ctrl+A at the record row: the new 400 goes last of its block, in tree, grid
    // and record alike (where the record reader puts it, so the saved file reads back so).
    w->tvwdb_NodeClick(w->treeModel().nodeAt(1));
    w->treeView().setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&w->treeView(), Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY(w->tagBox()->hasFocus());
    QTest::keyClicks(w->tagBox(), QStringLiteral("400"));
    QTest::keyClick(w->tagBox(), Qt::Key_Return);
    platform::TreeNode* added = fieldNode(w, QStringLiteral("400"), 3);
    QCOMPARE(added->text(), QStringLiteral("400"));
    QCOMPARE(fieldNode(w, QStringLiteral("500"))->row(), added->row() + 1);
    QCOMPARE(w->state().editrecord->Item(w->state().editrecord->count())->id(), QStringLiteral("810"));
    QCOMPARE(fieldOf(w, QStringLiteral("400"), 3), QStringLiteral("  /"));
    QCOMPARE(agree(w), QString());
    // Its indicators, then its content; Enter walks on each time.
    w->indicatorBox()->setFocus(Qt::OtherFocusReason);
    w->indicatorBox()->selectAll();
    QTest::keyClicks(w->indicatorBox(), QStringLiteral(" 0"));
    QTest::keyClick(w->indicatorBox(), Qt::Key_Return);
    QTRY_VERIFY(w->contentBox()->hasFocus());
    authoritytest::typeInto(w->contentBox(), QStringLiteral("|a鲁迅|f1881-1936"));
    QTest::keyClick(w->contentBox(), Qt::Key_Return);
    QCOMPARE(fieldOf(w, QStringLiteral("400"), 3), QStringLiteral(" 0/|a鲁迅|f1881-1936"));
    QCOMPARE(added->childCount(), 2);
    QCOMPARE(agree(w), QString());
    // The Enter chain through the subfield rows, each typed over and committed.
    w->tvwdb_NodeClick(fieldNode(w, QStringLiteral("200"))->child(0));
    w->contentBox()->setFocus(Qt::OtherFocusReason);
    for (const char* text : {"鲁迅", "1881-1936"}) {
        w->contentBox()->selectAll();
        authoritytest::typeInto(w->contentBox(), QString::fromUtf8(text));
        QTest::keyClick(w->contentBox(), Qt::Key_Return);
    }
    QCOMPARE(fieldOf(w, QStringLiteral("200")), QStringLiteral(" 0/|a鲁迅|f1881-1936"));
    QCOMPARE(w->state().chosen.currentnode, fieldNode(w, QStringLiteral("400")));
    QCOMPARE(agree(w), QString());
}

QTEST_MAIN(FormgfEditingTest)
#include "formgf_editing_qtest.moc"
