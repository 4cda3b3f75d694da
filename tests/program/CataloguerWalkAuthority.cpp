// The authority walk: a name heading typed into the content box of a
// cataloguing window looks itself up on the authority host (the test's
// Zebra, named by normhost), the find window's 新建规范记录 opens the
// authority window on a new record from the default template, a field is
// added and its content typed through the window's boxes, the record is
// saved through 另存为 and read back, and the window closes after its question.

#include "CataloguerWalk.h"
#include "WalkViews.h"

#include "authority/AuthorityState.h"
#include "authority/forms/Formgf.h"
#include "editor/EditorState.h"
#include "editor/Formbm.h"
#include "shell/MDIMainForm.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "platform/gui/TreeNode.h"
#include "query/formtxt.h"
#include "record/field.h"
#include "results/listing/ResultGrid.h"
#include "results/window/WindowKind.h"
#include "results/window/frmqueryresult.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace programwalk {

using authority::Formgf;
using editor::Formbm;
using results::frmqueryresult;

namespace {

// Typed at the end of the 100 by lookUpAuthority, which then looks for it in the record; it has to
// be text the heading does not hold yet, or that check would pass without the typing.
const QString kHeadingAdded = QStringLiteral(", 1960-");
// editAuthorityRecord clicks an existing field of this tag before adding another, so the new
// record must already hold one.
const QString kAddedTag = QStringLiteral("670");
// The typed text opens with the subfield mark; the later checks on record, grid and file look for
// the words after it, so a change here must be made in those literals too.
const QString kSourceNote = QStringLiteral("|aWalked source");
// How the find window words a search the server refused.
const QString kServerRefused = QStringLiteral("返回错误消息");

// The field node of the tag in the window's tree (the last of its tag), or null.
platform::TreeNode* fieldNode(Formgf& w, const QString& tag)
{
    // Looks at the children of the top-level nodes and no deeper, comparing the node's whole text
    // with the tag. The loops run on after a match, which is how a repeated tag yields its last
    // node.
    platform::KeyedTreeModel& tree = w.treeModel();
    platform::TreeNode* found = nullptr;
    for (int i = 0; i < tree.topLevelCount(); ++i) {
        platform::TreeNode* root = tree.topLevelNode(i);
        for (int j = 0; j < root->childCount(); ++j) {
            if (root->child(j)->text() == tag)
                found = root->child(j);
        }
    }
    return found;
}

// Counts repeats of a tag, so that a count taken before and after an edit shows whether a field of
// that very tag was added, which the record's total alone cannot tell.
int fieldCount(const colfield& record, const QString& tag)
{
    int count = 0;
    for (const FieldPtr& f : record.fields())
        count += f->id() == tag ? 1 : 0;
    return count;
}

// Gives an empty string while the window has no record, so a check on the text fails with its
// message instead of dereferencing null.
QString authorityText(Formgf& w, const QString& tag)
{
    const ColfieldPtr& record = w.state().editrecord;
    return record ? fieldsText(*record, tag) : QString();
}

} // namespace

// Points the lookup at the host entry named by m_hostName, so that entry must have been added
// before the lookup runs. It writes the same normhost settings as configureListingAuthorityHost;
// whichever runs later decides the host.
void CataloguerWalk::configureAuthorityHost()
{
    m_user.step(QStringLiteral("the administrator's authority host"));
    // The authority page of 主机数据库 is switched off as the program ships.
    writeSetting(QStringLiteral("normhost"), QStringLiteral("hostname"), m_hostName);
    // Both groups and both kinds of heading get the one database of the setup, so the lookup meets
    // the same database whichever of the four settings it reads.
    for (const char* group : {"normhost\\cndatabase", "normhost\\usdatabase"}) {
        writeSetting(QLatin1String(group), QStringLiteral("namedb"), m_setup.database);
        writeSetting(QLatin1String(group), QStringLiteral("titledb"), m_setup.database);
    }
}

// Unlike configureAuthorityHost, this writes a complete host entry of its own first and then names
// it in normhost, so it does not depend on a host added through the dialogs.
void CataloguerWalk::configureListingAuthorityHost()
{
    m_user.step(QStringLiteral("the administrator's authority host that lists records"));
    const QString host = QStringLiteral("walkztest");
    // The same string serves as the listed name, as the last part of the section and as normhost's
    // hostname; the three must agree for the entry to be found by name.
    writeSetting(QStringLiteral("Hosts\\HostListing"), host, host);
    const QString section = QStringLiteral("Hosts\\") + host;
    for (const auto& [name, value] : {std::pair{QStringLiteral("URL"), QStringLiteral("127.0.0.1")},
                                      std::pair{QStringLiteral("port"), QString::number(m_setup.authorityPort)},
                                      std::pair{QStringLiteral("database"), QStringLiteral("Default")},
                                      std::pair{QStringLiteral("version"), QStringLiteral("3")},
                                      std::pair{QStringLiteral("checkuser"), QStringLiteral("True")},
                                      std::pair{QStringLiteral("language"), QStringLiteral("unicode(UTF-8)")}})
        writeSetting(section, name, value);
    writeSetting(QStringLiteral("normhost"), QStringLiteral("hostname"), host);
    for (const char* group : {"normhost\\cndatabase", "normhost\\usdatabase"}) {
        writeSetting(QLatin1String(group), QStringLiteral("namedb"), QStringLiteral("Default"));
        writeSetting(QLatin1String(group), QStringLiteral("titledb"), QStringLiteral("Default"));
    }
}

// Opens row 1 by double-click and compares the new window with the row's record: number of fields,
// 001 and grid size. It needs a finder that has listed records, so it goes with a lookup that was
// not refused.
Formgf* CataloguerWalk::openAuthorityRow(frmqueryresult* finder)
{
    m_user.step(QStringLiteral("a row of the find window's list opened in the authority window"));
    activate(finder);
    m_user.require(finder->resultGrid().rowCount() > 0, QStringLiteral("the find window lists nothing"));
    const results::ListedRow* listed = finder->resultGrid().listedRow(1);
    m_user.require(listed && listed->record, QStringLiteral("row 1 holds no record"));
    const QString number = fieldsText(*listed->record, QStringLiteral("001"));
    // The windows already open are noted before the click; the one missing from this list
    // afterwards is the window the click opened.
    const QList<Formgf*> before = windowsOf<Formgf>();
    // The answer is registered before the double-click because the question comes up as a result
    // of it; expectedDialogsCame then settles that it was really asked.
    m_user.expectMessage(QStringLiteral("是否下载记录"), QMessageBox::Yes);
    clickGrid(*finder->Grid1, finder->grid(), 1, 1, true);
    m_user.expectedDialogsCame(QStringLiteral("double-click on row 1"));
    Formgf* window = nullptr;
    // A window counts as ready once it is visible and has its record, since the checks below read
    // that record. The condition is tried repeatedly, so it searches the open windows afresh.
    m_user.waitFor([&] {
        for (Formgf* w : windowsOf<Formgf>()) {
            if (!before.contains(w))
                window = w;
        }
        return window && window->isVisible() && window->state().editrecord;
    });
    m_user.require(window != nullptr,
                   QStringLiteral("no authority window opened: %1").arg(finder->Textbox2->text()));
    checkInFront(window);
    const ColfieldPtr& record = window->state().editrecord;
    m_user.check(record->count() == listed->record->count(),
                 QStringLiteral("the authority window holds %1 fields, the row %2")
                     .arg(record->count())
                     .arg(listed->record->count()));
    // The number must also be non-empty, otherwise a row and a window that both lack a 001 would
    // compare as equal and pass.
    m_user.check(!number.isEmpty() && fieldsText(*record, QStringLiteral("001")) == number,
                 QStringLiteral("the authority window's 001 is %1, the row's %2")
                     .arg(fieldsText(*record, QStringLiteral("001")), number));
    // The grid needs at least one row more than there are fields: a record of 12 fields needs 13
    // rows or more. Row 0 is not a field's row, as the search in editAuthorityRecord also starts
    // at 1.
    m_user.check(window->grid().rows() > record->count(),
                 QStringLiteral("the authority window's grid shows %1 rows").arg(window->grid().rows()));
    return window;
}

// Chooses the 100 |a through the tree, types an addition to it and presses Enter, then waits for
// the find window that this opens and returns it. The record must have a 100 |a containing Müller.
// refusedByServer decides whether an error message is expected or listed rows are demanded.
frmqueryresult* CataloguerWalk::lookUpAuthority(Formbm* editor, bool refusedByServer)
{
    m_user.step(QStringLiteral("a heading typed in the content box looks itself up"));
    // The boxes above the grid show outside the grid-only view every record opens in.
    if (editor->state().layout.fullscreen)
        menu(editor, {QStringLiteral("编辑"), QStringLiteral("非全屏编辑")});
    m_user.require(m_user.waitFor([editor] { return !editor->state().layout.fullscreen; }),
                   QStringLiteral("the cataloguing window stays in the grid-only view"));
    // The name's subfield, clicked in the tree, shows in the boxes; Enter there
    // moves on past the field, which runs the lookup.
    const int row = rowOf(*editor, QStringLiteral("100"), QStringLiteral("|a"));
    // Row 0 does not count as a find, so the test is for a row above it.
    m_user.require(row > 0, QStringLiteral("no 100 |a row"));
    // The grid row carries the number of its tree node, and the tree's key is that number after a
    // u: row data 17 leads to the node u17.
    platform::TreeNode* name = editor->treeModel().find(
        QStringLiteral("u%1").arg(editor->grid().rowData(row).toInt()));
    m_user.require(name != nullptr, QStringLiteral("no tree node of the 100 |a"));
    m_user.clickCell(&editor->treeView(), editor->treeModel().modelIndex(name));
    m_user.check(editor->state().selection.chosen.currentnode == name,
                 QStringLiteral("the click did not choose the 100 |a"));
    // The box is fetched by its object name and type; renaming the widget makes this null and
    // stops the walk at the next line.
    auto* box = editor->findChild<platform::ChunkedTextEdit*>(QStringLiteral("rtx1"));
    m_user.require(box && box->isEnabled(), QStringLiteral("the content box does not take the 100 |a"));
    const QString heading = box->toPlainText();
    m_user.check(heading.contains(QStringLiteral("Müller")),
                 QStringLiteral("the content box shows %1").arg(heading));
    // The ordinary search window has the same class as the find window, so the windows open before
    // Enter must be noted; otherwise the search window would be taken for the finder.
    const QList<frmqueryresult*> before = windowsOf<frmqueryresult>();
    if (refusedByServer)
        m_user.expectMessage(kServerRefused, QMessageBox::Ok, QStringLiteral("the Zebra's refusal of the lookup"));
    // Mouse events of a scrolling text widget arrive at its viewport, so the click goes there and
    // not to the box itself.
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    m_user.bringToFront(box);
    // The click leaves the cursor wherever it landed; Ctrl+End moves it behind the heading, so
    // that the addition follows the name and does not split it.
    m_user.pressKey(box, Qt::Key_End, Qt::ControlModifier);
    m_user.typeKeys(box, kHeadingAdded);
    // Enter goes to the widget that has the focus after the typing, and to the box if none has it.
    m_user.pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
    m_user.check(recordText(editor, QStringLiteral("100")).contains(kHeadingAdded),
                 QStringLiteral("the record's 100 is %1").arg(recordText(editor, QStringLiteral("100"))));
    frmqueryresult* finder = nullptr;
    m_user.waitFor([&] {
        for (frmqueryresult* w : windowsOf<frmqueryresult>()) {
            if (!before.contains(w))
                finder = w;
        }
        return finder != nullptr;
    });
    m_user.require(finder != nullptr, QStringLiteral("no authority find window opened"));
    // The test's Zebra holds no authority database: it refuses the lookup's
    // relation, and the window says so in the server's words.
    const bool refused = m_user.waitFor([&] {
        // The wait ends on a refusal message or on listed rows. When refusedByServer is false a
        // refusal still ends it, but the row count of 0 then makes the result false and the check
        // below fails.
        for (const QString& text : m_user.messagesSeen()) {
            if (text.contains(kServerRefused))
                return true;
        }
        return finder->resultGrid().rowCount() > 0;
    }) && (refusedByServer || finder->resultGrid().rowCount() > 0);
    // Comes after the wait because the refusal may arrive later than the find window itself.
    m_user.expectedDialogsCame(QStringLiteral("the lookup"));
    m_user.check(refused,
                 QStringLiteral("the lookup neither listed nor was refused: %1").arg(finder->Textbox2->text()));
    m_user.check(finder->windowKind() == results::WindowKind::Authority,
                 QStringLiteral("the find window %1 is not an authority pick").arg(finder->windowTitle()));
    return finder;
}

// Clicks the find window's button for a new record and returns the authority window it opens,
// filled from a template. The finder may be empty, so this also works after a refused lookup.
Formgf* CataloguerWalk::newAuthorityRecord(frmqueryresult* finder)
{
    m_user.step(QStringLiteral("新建规范记录 in the authority find window"));
    activate(finder);
    QToolButton* button = toolButtonFor(finder, QStringLiteral("新建规范记录"));
    m_user.require(button != nullptr, QStringLiteral("新建规范记录 is not in the find window's toolbar"));
    // The button may take a moment to become usable, hence the wait; the message then tells a
    // hidden button from a disabled one.
    m_user.require(m_user.waitFor([button] { return button->isVisible() && button->isEnabled(); }),
                   QStringLiteral("新建规范记录 is %1")
                       .arg(button->isVisible() ? QStringLiteral("disabled") : QStringLiteral("hidden")));
    const QList<Formgf*> before = windowsOf<Formgf>();
    m_user.click(button);
    Formgf* window = nullptr;
    // More than two grid rows are awaited besides the record, so the checks and the picture below
    // do not catch a window whose grid is still being filled.
    m_user.waitFor([&] {
        for (Formgf* w : windowsOf<Formgf>()) {
            if (!before.contains(w))
                window = w;
        }
        return window && window->isVisible() && window->state().editrecord && window->grid().rows() > 2;
    });
    m_user.require(window != nullptr, QStringLiteral("no authority window opened"));
    // The default template's fields, 100 among them.
    m_user.check(fieldNode(*window, QStringLiteral("100")) != nullptr,
                 QStringLiteral("the new record has no 100"));
    m_user.check(window->state().editrecord && window->state().editrecord->count() > 3,
                 QStringLiteral("the new record holds %1 fields")
                     .arg(window->state().editrecord ? window->state().editrecord->count() : 0));
    // Taken after the checks on the new record and before editAuthorityRecord changes it, so the
    // pictures show the template's fields untouched.
    m_user.screenshot(QStringLiteral("authority-window"));
    m_user.keepScreenshot(m_docsPictures, QStringLiteral("program-authority-window.png"), m_main);
    return window;
}

// Adds a second field of kAddedTag next to the one the record has, fills it through the content
// box, and checks record, tree and grid along the way. saveAuthorityRecord relies on the text
// typed here.
void CataloguerWalk::editAuthorityRecord(Formgf* window)
{
    m_user.step(QStringLiteral("a field added and typed in the authority window"));
    activate(window);
    // The boxes show outside the grid-only view the window opens in.
    if (window->state().fullscreen)
        menu(window, {QStringLiteral("编辑"), QStringLiteral("恢复原状")});
    m_user.require(m_user.waitFor([window] { return !window->state().fullscreen; }),
                   QStringLiteral("the authority window stays in the grid-only view"));
    // The record is held by reference and read again after the edit, so the earlier numbers are
    // copied into plain ints first. With 12 fields and one 670 before, the checks below expect 13
    // fields and two 670s.
    const ColfieldPtr& record = window->state().editrecord;
    const int fields = record->count();
    const int rows = window->grid().rows();
    const int sources = fieldCount(*record, kAddedTag);
    platform::TreeNode* place = fieldNode(*window, kAddedTag);
    m_user.require(place != nullptr, QStringLiteral("no %1 node in the tree").arg(kAddedTag));
    m_user.clickCell(&window->treeView(), window->treeModel().modelIndex(place));
    m_user.check(window->state().chosen.currentnode == place,
                 QStringLiteral("the click did not choose the %1 node").arg(kAddedTag));
    // The shortcut is sent to the tree, which must have the focus; the 670 chosen by the click
    // above is the place the new field is added at.
    m_user.bringToFront(&window->treeView());
    m_user.pressKey(&window->treeView(), Qt::Key_A, Qt::ControlModifier);
    // Typing before the focus has moved would not reach the tag box, so the walk stops here if it
    // does not get there.
    m_user.require(m_user.waitFor([window] { return window->tagBox()->hasFocus(); }),
                   QStringLiteral("Ctrl+A did not give the tag box the focus"));
    m_user.typeText(window->tagBox(), kAddedTag);
    m_user.pressKey(window->tagBox(), Qt::Key_Return);
    m_user.check(record->count() == fields + 1,
                 QStringLiteral("the record holds %1 fields, %2 before").arg(record->count()).arg(fields));
    m_user.check(fieldCount(*record, kAddedTag) == sources + 1, QStringLiteral("no %1 was added").arg(kAddedTag));
    m_user.check(window->grid().rows() > rows,
                 QStringLiteral("the grid has %1 rows, %2 before").arg(window->grid().rows()).arg(rows));

    // The new field's content, typed into the content box and committed with Enter.
    platform::TreeNode* added = window->state().chosen.currentnode;
    // The added field must have become the chosen node by itself. If the old 670 were still
    // chosen, the text below would go into that field; both have the same tag text, so the field
    // count checked above guards against this.
    m_user.require(added && added->text() == kAddedTag, QStringLiteral("the new field is not the chosen node"));
    m_user.clickCell(&window->treeView(), window->treeModel().modelIndex(added));
    platform::ChunkedTextEdit* box = window->contentBox();
    // A read-only box would swallow the keys silently, and the failure would show up only later as
    // missing text.
    m_user.require(!box->isReadOnly(), QStringLiteral("the content box does not take the new field"));
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    m_user.bringToFront(box);
    m_user.pressKey(box, Qt::Key_End, Qt::ControlModifier);
    m_user.typeKeys(box, kSourceNote);
    m_user.pressKey(box, Qt::Key_Return);
    const QString text = authorityText(*window, kAddedTag);
    m_user.check(text.contains(QStringLiteral("Walked source")),
                 QStringLiteral("the record's %1: %2").arg(kAddedTag, text));
    bool shown = false;
    // Starts below the heading row and looks in column 5, where the field's content is shown; one
    // matching row is enough.
    for (int row = 1; row < window->grid().rows(); ++row)
        shown = shown || window->grid().text(row, 5).contains(QStringLiteral("Walked source"));
    m_user.check(shown, QStringLiteral("no grid row shows the typed source"));
}

// Saves the window's record to a file through the menu and reads that file with the test's own
// reader. Run it after editAuthorityRecord, since the last check looks for the source typed there.
void CataloguerWalk::saveAuthorityRecord(Formgf* window)
{
    m_user.step(QStringLiteral("另存为 and read back"));
    const QString path = filePath(QStringLiteral("walk-authority.usl"));
    // The handler uses the local path by reference, so the dialog has to be answered before this
    // method returns; the expectedDialogsCame below sees to that.
    m_user.expectDialog(
        UserActions::ofClass("QFileDialog"), [&](QWidget* w) { m_user.answerFileDialog(w, path); },
        QStringLiteral("the save dialog"));
    menu(window, {QStringLiteral("文件"), QStringLiteral("另存为")});
    m_user.expectedDialogsCame(QStringLiteral("另存为"));
    // Lets a dialog that is still closing go away before the file is looked for.
    m_user.waitFor([] { return !QApplication::activeModalWidget(); });
    m_user.require(QFile::exists(path), QStringLiteral("no file %1").arg(path));
    m_user.check(window->state().recordfilename == path,
                 QStringLiteral("the window names its file %1").arg(window->state().recordfilename));
    // The character set and format named here must match what 另存为 writes for this record; with
    // others the text would not read back as typed.
    const QList<ColfieldPtr> records = readRecordFile(path, QStringLiteral("GBK"), QStringLiteral("usmarc"));
    // Exactly one record is expected, the one in the window; the next line takes the first of the
    // list and so needs at least one.
    m_user.require(records.size() == 1, QStringLiteral("the file holds %1 records").arg(records.size()));
    const QString saved = fieldsText(*records.first(), kAddedTag);
    m_user.check(saved.contains(QStringLiteral("Walked source")),
                 QStringLiteral("the file's %1: %2").arg(kAddedTag, saved));
}

// Sends a second query from the same find window, has it refused, and then cancels the pick. It
// belongs after a lookup the server refused, with the finder still open and the cataloguing window
// waiting behind it.
void CataloguerWalk::newLookUpThenCancel(frmqueryresult* finder, Formbm* editor)
{
    m_user.step(QStringLiteral("新建查询 in the authority find window, refused again"));
    // Cancelling may delete the find window, so its end is watched through a QPointer, which turns
    // null, and not through the raw pointer.
    QPointer<frmqueryresult> watched(finder);
    // messagesSeen still holds the refusal of the first lookup, so finding one proves nothing
    // about the new query. The refusals are counted instead: with one before, the wait below needs
    // a second.
    const auto refusals = [this] {
        int n = 0;
        for (const QString& text : m_user.messagesSeen())
            n += text.contains(kServerRefused) ? 1 : 0;
        return n;
    };
    const int before = refusals();
    m_user.expectDialog(
        UserActions::titled(QStringLiteral("规范查询条件")),
        [this](QWidget* w) {
            // The cast is unchecked and rests on the title chosen above belonging to the formtxt
            // dialog alone.
            auto* dialog = static_cast<query::formtxt*>(w);
            m_user.typeText(dialog->Text1, QStringLiteral("Müller"));
            m_user.click(dialog->OKButton);
        },
        QStringLiteral("the authority query dialog"));
    // The menu choice brings first the query dialog and then the refusal, so both are registered
    // before it is made.
    m_user.expectMessage(kServerRefused, QMessageBox::Ok, QStringLiteral("the Zebra's refusal of the new query"));
    menu(finder, {QStringLiteral("查询"), QStringLiteral("新建查询")});
    m_user.check(m_user.waitFor([&] { return refusals() > before; }),
                 QStringLiteral("the new query was not refused"));
    m_user.expectedDialogsCame(QStringLiteral("新建查询"));

    m_user.step(QStringLiteral("取消 in the authority find window"));
    // The buttons are looked up through the raw pointer next, so the walk stops here if the
    // refusal took the window down.
    m_user.require(watched != nullptr, QStringLiteral("the find window closed"));
    QToolButton* cancel = toolButtonFor(finder, QStringLiteral("取消"));
    m_user.require(cancel && cancel->isVisible() && cancel->isEnabled(),
                   QStringLiteral("取消 is not in the find window's toolbar"));
    m_user.click(cancel);
    // Either end is accepted, a deleted window or one merely hidden.
    m_user.check(m_user.waitFor([&] { return !watched || !watched->isVisible(); }),
                 QStringLiteral("the find window stays open"));
    // While the pick runs the cataloguing window may be blocked; being visible, enabled and still
    // holding its record shows that it was handed back intact.
    m_user.check(editor->isVisible() && editor->isEnabled() && editor->state().editrecord,
                 QStringLiteral("the cataloguing window did not take input again"));
    // The |? in the 100 is the mark the lookup leaves in the field, and it has to stay there
    // although no authority record was picked.
    m_user.check(
        recordText(editor, QStringLiteral("100")).contains(QStringLiteral("|?")),
        QStringLiteral("the 100 is not marked as looked up: %1").arg(recordText(editor, QStringLiteral("100"))));
}

// Closes the window through its menu, agreeing to the question. The last check wants no authority
// window left at all, so this is for the last one open; with another still open it would fail.
void CataloguerWalk::closeAuthorityWindow(Formgf* window)
{
    m_user.step(QStringLiteral("文件→关闭 the authority window"));
    // Closing may delete the window, so the wait below asks the QPointer first and calls isVisible
    // on a living window.
    QPointer<Formgf> watched(window);
    m_user.expectMessage(QStringLiteral("是否要关闭窗口"), QMessageBox::Ok);
    menu(window, {QStringLiteral("文件"), QStringLiteral("关闭")});
    m_user.expectedDialogsCame(QStringLiteral("关闭"));
    m_user.check(m_user.waitFor([&] { return !watched || !watched->isVisible(); }),
                 QStringLiteral("the authority window is still open"));
    // A closed child leaves the area with its frame; an empty frame left
    // behind would stay active and ask its question again when the program ends.
    m_user.check(m_user.waitFor([this] { return windowsOf<Formgf>().isEmpty(); }),
                 QStringLiteral("the authority window's frame stays after 文件→关闭"));
}

} // namespace programwalk
