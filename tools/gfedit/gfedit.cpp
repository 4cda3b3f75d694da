// gfedit: one authority window driven by commands on standard input, one a
// line, for scripts, screenshots and checks by hand:
//   open FILE                 加载 a record file into a new window
//   handover FILE FORMAT      a window on the first record of an ISO 2709 file
//   new                       原编: a new record from the default template
//   template FILE             打开模板: a template window on the file
//   file PATH|cancel          the next file dialog's answer
//   answer OK|Cancel|Yes|No   the next message box's answer
//   node KEY | row N | dblclick | menu NAME (an item, or tool:KEY) | fullscreen
//   focus tag|ind|code|content|tree|grid | keys TEXT | key NAME (Enter, Down,
//   Ctrl+S...) | ime TEXT (committed input-method text) | pick N (the open
//   code list's Nth code; Enter then commits it)
//   cell ROW COL              a click on a cell of the grid-only view (opens its in-place editor)
//   type COL TEXT             the current row's cell COL typed over with TEXT, then Enter
//   grid | tree | boxes | dump | shot PNG | close | window N | wait [S]
//   uploadstatus EDIT FINISH LANGUAGE|cancel   the next upload options' answer
//   tick [N]                  N ticks (1 by default) of the window's upload watchdog
//   dialog TEXT|cancel        the next modal editor's answer (coded-field editor,
//                             leader editor); cancelled when none is queued
// Message boxes print "message: TEXT", an opened window "window CAPTION", a
// modal editor "dialog coded KEY TEXT" or "dialog leader TEXT", each change of a
// status panel "status1 TEXT" or "status2 TEXT", an update answer
// "es ESSTATUS UPDATESTATUS", a failed command
// "error ...", "type" outside the grid-only view "not available ...".
// "grid" prints per row: id, caption, tag, indicators, code, content,
// status, height; "tree" per node: key, text, tag, image, indented by depth;
// "dump" the window's own record, field by field in the order it holds them.
//
//   gfedit [--settings FILE.reg]... [--today YYYYMMDD] < script

#include "aids/CatalogAids.h"
#include "authority/AuthorityViews.h"
#include "authority/UploadOptions.h"
#include "authority/forms/AuthorityWindows.h"
#include "authority/forms/Formgf.h"
#include "editing/DocumentRules.h"
#include "editor/FileDialogs.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "shell/InterfaceTexts.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/ShellWindows.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpeners.h"
#include "z39_50_control/Tarnic.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using authority::Formgf;

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

class PrintingSink : public platform::MessageSink
{
public:
    QList<platform::Answer> answers;
    platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon, const QString&) override
    {
        out() << "message: " << QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n")) << Qt::endl;
        return answers.isEmpty() ? platform::firstButton(buttons) : answers.takeFirst();
    }
};

// The modal editors the commands open, answered from the script ("dialog"),
// so that a script never waits for a dialog nobody closes.
class ScriptedAids : public aids::CatalogAids
{
public:
    QStringList answers; // in turn; the cancel when none is left
    aids::TemplateChoice chooseTemplate(QWidget*, const QString&, const aids::TemplateChoice&) override
    {
        out() << "dialog template" << Qt::endl;
        return {};
    }
    aids::SpecialCharResult pickSpecialChar(QWidget*, const QString&, const QString&, int) override { return {}; }
    QString editCodedField(QWidget*, const aids::CodedFieldRequest& request) override
    {
        out() << "dialog coded " << request.key << ' ' << request.text << Qt::endl;
        return next();
    }
    QString editLeader(QWidget*, const QString& text, const QString&) override
    {
        out() << "dialog leader " << text << Qt::endl;
        return next();
    }
    QString lookupisbnpublisher(QWidget*, const QString&) override { return {}; }
    void showIsbnTable(QWidget*) override {}
    bool createpyfield(aids::PinyinEditor&, const QString&, const QString&, int) override { return false; }
    bool fieldpinyin(aids::PinyinEditor&, const QString&) override { return false; }
    bool generatepinyinall(aids::PinyinEditor&) override { return false; }

private:
    QString next()
    {
        const QString answer = answers.isEmpty() ? QStringLiteral("cancel") : answers.takeFirst();
        return answer == QLatin1String("cancel") ? aids::kDialogCancelled : answer;
    }
};

ScriptedAids& scriptedAids()
{
    static ScriptedAids aids;
    return aids;
}

// The last text of status panels 1 and 2 printed, shared by every window.
QString lastStatus[2];

void printStatus(int panel, const QString& text)
{
    if (panel < 1 || panel > 2 || text.isEmpty() || text == lastStatus[panel - 1])
        return;
    out() << "status" << panel << ' ' << text << Qt::endl;
    lastStatus[panel - 1] = text;
}

int chosenSlot = 0;

// What the upload options dialog answers next ("uploadstatus"); cancelled at first.
authority::UploadOptions& uploadAnswer()
{
    static authority::UploadOptions answer;
    return answer;
}

Formgf* windowInSlot(int slot)
{
    const auto& table = shell::shellState().windows.authorityWindows;
    if (slot <= 0 || slot >= int(table.windows.size()) || table.free[slot])
        return nullptr;
    return qobject_cast<Formgf*>(table.windows[slot].data());
}

Formgf* currentWindow()
{
    if (Formgf* w = windowInSlot(chosenSlot))
        return w;
    const int count = int(shell::shellState().windows.authorityWindows.windows.size());
    for (int slot = count - 1; slot >= 1; --slot) {
        if (Formgf* w = windowInSlot(slot))
            return w;
    }
    return nullptr;
}

void opened(const Formgf* before)
{
    QApplication::processEvents();
    Formgf* w = currentWindow();
    if (!w || w == before) {
        out() << "error no window opened" << Qt::endl;
        return;
    }
    chosenSlot = 0;
    w->resize(1000, 620);
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    out() << "window " << w->windowTitle() << Qt::endl;
}

void open(shell::WindowOpener& opener, const shell::AuthorityHandover& handover)
{
    const Formgf* before = currentWindow();
    opener.openAuthorityWindow(handover);
    opened(before);
}

// Read in the format given, as a search window reads the records it lists.
ColfieldPtr firstRecord(const QString& path, const QString& format)
{
    const QChar last = path.isEmpty() ? QChar() : path.back().toLower();
    const QString charset = last == QLatin1Char('u')   ? QStringLiteral("ucs-2")
                            : last == QLatin1Char('f') ? QStringLiteral("utf-8")
                                                       : QStringLiteral("GBK");
    Iso2709FileReader reader(path, charset);
    QByteArray bytes;
    if (!reader.open() || !reader.next(&bytes))
        return nullptr;
    return readIso2709Now(charset, format, true, bytes);
}

void printGrid(Formgf& w)
{
    const platform::GridModel& grid = w.grid();
    for (int r = 1; r < grid.rows(); ++r) {
        QStringList cells{QString::number(grid.rowData(r).toInt())};
        for (int col = 1; col <= 5; ++col)
            cells << grid.text(r, col);
        cells << w.views().rowstatus(r) << QString::number(grid.rowHeight(r));
        out() << cells.join(QLatin1Char('\t')) << Qt::endl;
    }
}

void printTree(const platform::TreeNode* node, int depth)
{
    out() << QString(depth * 2, QLatin1Char(' ')) << node->key() << '\t' << node->text() << '\t'
          << node->tag().toString() << '\t' << node->image().toString() << Qt::endl;
    for (int i = 0; i < node->childCount(); ++i)
        printTree(node->child(i), depth + 1);
}

void printBoxes(Formgf& w)
{
    auto state = [](const QWidget* box) { return box->isEnabled() ? "enabled" : "disabled"; };
    out() << "tag\t" << w.tagBox()->text() << '\t' << state(w.tagBox()) << Qt::endl;
    out() << "indicator\t" << w.indicatorBox()->text() << '\t' << state(w.indicatorBox()) << Qt::endl;
    out() << "content\t" << w.contentBox()->toPlainText() << '\t' << state(w.contentBox()) << Qt::endl;
    out() << "label1\t" << w.captionLabel()->text() << Qt::endl;
    out() << "label3\t" << w.kindLabel()->text() << Qt::endl;
    // The grid-only view's in-place editor, when one is open.
    const authority::AuthorityState& s = w.state();
    if (!w.cellPanel()->isHidden())
        out() << "cell\t" << s.chosen.cursorrow << '\t' << s.chosen.cursorcol << '\t'
              << w.cellEditor()->toPlainText() << Qt::endl;
    if (!w.cellCodeList()->isHidden()) {
        QStringList codes;
        for (int i = 0; i < w.cellCodeList()->count(); ++i)
            codes << w.cellCodeList()->itemText(i);
        out() << "picker\t" << s.chosen.cursorrow << '\t' << codes.join(QLatin1Char(' ')) << '\t'
              << w.cellCodeList()->currentText() << Qt::endl;
    }
}

// The record as the dump tools show one ("TAG data", "TAG I1I2 $a data"), in
// the order the window holds its fields: never read back, which would sort them.
void printRecord(const colfield& record)
{
    QString lines;
    for (const FieldPtr& f : record.fields()) {
        if (f->id() == QLatin1String("000")) {
            lines += f->content() + QLatin1Char('\n');
            continue;
        }
        lines += f->id() + QLatin1Char(' ');
        const ColsubfieldPtr subs = f->indicator().isEmpty() ? nullptr : f->subfields();
        if (!subs) {
            lines += f->content() + QLatin1Char('\n');
            continue;
        }
        lines += f->indicator();
        for (int i = 1; i <= subs->count(); ++i) {
            const SubfieldPtr item = subs->Item(i);
            if (!item->subid.isEmpty() || !item->subcontent.isEmpty())
                lines += QStringLiteral(" $") + item->subid.mid(1) + QLatin1Char(' ') + item->subcontent;
        }
        lines += QLatin1Char('\n');
    }
    out() << lines << Qt::endl;
}

void wait(double seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < qint64(seconds * 1000))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A key press and release to the focused widget, as the keyboard sends them.
void sendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    if (!target) {
        out() << "error no focus" << Qt::endl;
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (QWidget* now = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(now, &release);
    }
    QApplication::processEvents();
}

// Committed input-method text to the focused widget.
void sendIme(const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    if (!target) {
        out() << "error no focus" << Qt::endl;
        return;
    }
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
}

void typeKeys(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 128) {
            sendIme(c);
            continue;
        }
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        sendKey(key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, c);
    }
}

// "key Enter", "key Ctrl+S", "key Down": one named key, with Ctrl, Shift or Alt.
void namedKey(const QString& name)
{
    static const QHash<QString, int> keys = {{QStringLiteral("Enter"), Qt::Key_Return},
                                             {QStringLiteral("Tab"), Qt::Key_Tab},
                                             {QStringLiteral("Up"), Qt::Key_Up},
                                             {QStringLiteral("Down"), Qt::Key_Down},
                                             {QStringLiteral("Left"), Qt::Key_Left},
                                             {QStringLiteral("Right"), Qt::Key_Right},
                                             {QStringLiteral("Backspace"), Qt::Key_Backspace},
                                             {QStringLiteral("Escape"), Qt::Key_Escape},
                                             {QStringLiteral("Delete"), Qt::Key_Delete}};
    Qt::KeyboardModifiers modifiers;
    QStringList parts = name.split(QLatin1Char('+'));
    const QString last = parts.takeLast();
    for (const QString& part : parts) {
        if (part == QLatin1String("Ctrl"))
            modifiers |= Qt::ControlModifier;
        else if (part == QLatin1String("Shift"))
            modifiers |= Qt::ShiftModifier;
        else if (part == QLatin1String("Alt"))
            modifiers |= Qt::AltModifier;
    }
    int key = keys.value(last);
    if (!key && last.size() == 1)
        key = last.at(0).toUpper().unicode();
    if (!key) {
        out() << "error unknown key " << name << Qt::endl;
        return;
    }
    sendKey(key, modifiers, modifiers ? QString() : (last.size() == 1 ? last : QString()));
}

void focusBox(Formgf& w, const QString& box)
{
    static const QHash<QString, QString> names = {{QStringLiteral("grid"), QStringLiteral("fg3")},
                                                  {QStringLiteral("tag"), QStringLiteral("maskedbox1")},
                                                  {QStringLiteral("ind"), QStringLiteral("maskedbox2")},
                                                  {QStringLiteral("code"), QStringLiteral("Combo2")},
                                                  {QStringLiteral("content"), QStringLiteral("rtx1")},
                                                  {QStringLiteral("tree"), QStringLiteral("tvwdb")}};
    QWidget* widget = names.contains(box) ? w.findChild<QWidget*>(names.value(box)) : nullptr;
    if (!widget) {
        out() << "error no box " << box << Qt::endl;
        return;
    }
    w.activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// A mouse click in the middle of a grid cell, as the cataloguer makes it.
void clickCell(Formgf& w, int row, int col)
{
    platform::GridView& view = w.gridView();
    view.scrollTo(w.grid().cellIndex(row, col));
    const QRect cell = view.cellRect(row, col);
    if (cell.isEmpty()) {
        out() << "error no cell " << row << ' ' << col << Qt::endl;
        return;
    }
    const QPointF at = cell.center();
    const QPointF global = view.viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &release);
    QApplication::processEvents();
}

// The current row's cell typed over: the editor's text selected, the text typed, Enter.
void typeCell(Formgf& w, int col, const QString& text)
{
    if (!w.state().fullscreen) {
        out() << "not available type outside full-screen editing" << Qt::endl;
        return;
    }
    clickCell(w, w.gridView().row(), col);
    if (!w.cellPanel()->isHidden()) {
        w.cellEditor()->selectAll();
    } else if (w.cellCodeList()->isHidden()) {
        out() << "error no editor on " << col << Qt::endl;
        return;
    }
    typeKeys(text);
    namedKey(QStringLiteral("Enter"));
}

void run(const QString& line, PrintingSink& sink, editor::ScriptedFileDialogs& files, shell::WindowOpener& opener)
{
    const QString verb = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1);
    Formgf* w = currentWindow();
    auto needWindow = [&] {
        if (!w)
            out() << "error no window" << Qt::endl;
        return w != nullptr;
    };
    if (verb == QLatin1String("window") && !rest.isEmpty()) {
        chosenSlot = rest.toInt();
        if (!windowInSlot(chosenSlot))
            out() << "error no window " << rest << Qt::endl;
    } else if (verb == QLatin1String("open")) {
        files.queue(QFileInfo(rest).absoluteFilePath());
        open(opener, shell::AuthorityHandover());
    } else if (verb == QLatin1String("handover")) {
        const QString path = QFileInfo(rest.section(QLatin1Char(' '), 0, 0)).absoluteFilePath();
        shell::AuthorityHandover handover;
        handover.recordHandedOver = true;
        handover.handoverFormat = rest.section(QLatin1Char(' '), 1, 1);
        handover.handoverRecord = firstRecord(path, handover.handoverFormat);
        if (!handover.handoverRecord)
            out() << "error cannot read " << rest << Qt::endl;
        else
            open(opener, handover);
    } else if (verb == QLatin1String("new")) {
        shell::AuthorityHandover handover;
        handover.authorityNewRecord = true;
        open(opener, handover);
    } else if (verb == QLatin1String("template")) {
        files.queue(QFileInfo(rest).absoluteFilePath());
        shell::AuthorityHandover handover;
        handover.templateWindowFlag = true;
        open(opener, handover);
    } else if (verb == QLatin1String("file")) {
        files.queue(rest == QLatin1String("cancel") ? QString() : QFileInfo(rest).absoluteFilePath());
    } else if (verb == QLatin1String("answer")) {
        static const QHash<QString, platform::Answer> answers = {{QStringLiteral("OK"), platform::Answer::Ok},
                                                                 {QStringLiteral("Cancel"),
                                                                  platform::Answer::Cancel},
                                                                 {QStringLiteral("Yes"), platform::Answer::Yes},
                                                                 {QStringLiteral("No"), platform::Answer::No}};
        if (!answers.contains(rest))
            out() << "error unknown answer " << rest << Qt::endl;
        else
            sink.answers << answers.value(rest);
    } else if (verb == QLatin1String("uploadstatus")) {
        const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        uploadAnswer() = authority::UploadOptions();
        uploadAnswer().cancelled = rest == QLatin1String("cancel") || parts.size() < 3;
        uploadAnswer().editStatus = parts.value(0).toInt();
        uploadAnswer().language = parts.value(2).toInt(); // the finish choice is the bibliographic upload's
    } else if (verb == QLatin1String("dialog")) {
        scriptedAids().answers << rest;
    } else if (verb == QLatin1String("wait")) {
        wait(rest.isEmpty() ? 1.0 : rest.toDouble());
    } else if (!w && !verb.isEmpty() && !verb.startsWith(QLatin1Char('#'))) {
        needWindow();
    } else if (verb == QLatin1String("node")) {
        if (platform::TreeNode* node = w->treeModel().find(rest))
            w->tvwdb_NodeClick(node);
        else
            out() << "error no node " << rest << Qt::endl;
    } else if (verb == QLatin1String("row")) {
        w->fg3_Click(rest.toInt());
    } else if (verb == QLatin1String("tick")) {
        auto* watchdog = static_cast<shell::ManualTickSource*>(&w->timer1());
        for (int i = 0, n = rest.isEmpty() ? 1 : rest.toInt(); i < n; ++i)
            watchdog->tick(0);
    } else if (verb == QLatin1String("dblclick")) {
        w->fg3_DblClick();
    } else if (verb == QLatin1String("menu")) {
        const Formgf* before = currentWindow();
        if (!w->runCommand(rest))
            out() << "error " << (w->command(rest) ? "disabled " : "no command ") << rest << Qt::endl;
        else if (currentWindow() != before)
            opened(before);
    } else if (verb == QLatin1String("focus")) {
        focusBox(*w, rest);
    } else if (verb == QLatin1String("keys")) {
        typeKeys(rest);
    } else if (verb == QLatin1String("key")) {
        namedKey(rest);
    } else if (verb == QLatin1String("ime")) {
        sendIme(rest);
    } else if (verb == QLatin1String("cell")) {
        clickCell(*w, rest.section(QLatin1Char(' '), 0, 0).toInt(), rest.section(QLatin1Char(' '), 1, 1).toInt());
    } else if (verb == QLatin1String("type")) {
        typeCell(*w, rest.section(QLatin1Char(' '), 0, 0).toInt(), rest.section(QLatin1Char(' '), 1));
    } else if (verb == QLatin1String("pick")) {
        // The grid-only view's picker when it is open, else the code list of the boxes.
        QComboBox* list = w->cellCodeList()->isVisible() ? w->cellCodeList() : w->codeList();
        const int n = rest.toInt();
        if (!list->isVisible() || n < 1 || n > list->count())
            out() << "error no code " << rest << Qt::endl;
        else
            list->setCurrentIndex(n - 1);
        // A choice in the list closes it, as a click on a code does.
        list->hidePopup();
    } else if (verb == QLatin1String("fullscreen")) {
        // As 全屏编辑 does: what is typed in a cell or a box is finished first.
        w->runCommand(QStringLiteral("mnufullscreen"));
    } else if (verb == QLatin1String("grid")) {
        printGrid(*w);
    } else if (verb == QLatin1String("tree")) {
        if (w->treeModel().count() > 0)
            printTree(w->treeModel().nodeAt(1), 0);
    } else if (verb == QLatin1String("boxes")) {
        printBoxes(*w);
    } else if (verb == QLatin1String("dump")) {
        printRecord(*w->state().editrecord);
    } else if (verb == QLatin1String("shot")) {
        w->show();
        QApplication::processEvents();
        // The screen where there is one, so an open code list (a window of its own) is in the picture.
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect frame = w->frameGeometry();
        QPixmap picture = screen ? screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                                 : QPixmap();
        if (picture.isNull() || QGuiApplication::platformName() == QLatin1String("offscreen"))
            picture = w->grab();
        if (!picture.save(rest))
            out() << "error cannot save " << rest << Qt::endl;
    } else if (verb == QLatin1String("close")) {
        if (w->close())
            delete w;
    } else if (!verb.isEmpty() && !verb.startsWith(QLatin1Char('#'))) {
        out() << "error unknown command " << verb << Qt::endl;
    }
    out().flush();
}

// The panels of the current window after a line: a window opened or chosen
// shows what its panels hold (each change inside a line is printed as it comes).
void reportStatus()
{
    Formgf* w = currentWindow();
    for (int panel = 1; panel <= 2; ++panel) {
        const QString text = w ? w->statusText(panel) : QString();
        printStatus(panel, text);
        lastStatus[panel - 1] = text;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QStringList regFiles;
    QDate today = QDate::currentDate();
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--settings"))
            regFiles << args[i + 1];
        else if (args[i] == QLatin1String("--today"))
            today = QDate::fromString(args[i + 1], QStringLiteral("yyyyMMdd"));
    }
    QTemporaryDir dir;
    platform::SettingsStore store(dir.path() + QStringLiteral("/settings.db"));
    for (const QString& reg : regFiles) {
        QString error;
        if (!store.importRegFile(reg, &error)) {
            std::fprintf(stderr, "error %s\n", qPrintable(error));
            return 2;
        }
    }
    (void)today; // the window stamps no date yet; kept so scripts of both tools run alike
    PrintingSink sink;
    editor::ScriptedFileDialogs files;
    editing::FieldClip clipboard;
    shell::registerShellStrings();
    shell::ShellState& state = shell::shellState();
    state.folders.programFolder = QDir::currentPath() + QLatin1Char('/');
    state.folders.userDataFolder = dir.path() + QLatin1Char('/');
    shell::WindowFactory windows;
    // The program's services over the tool's store, sink, windows and answers.
    shell::SlotWindowOpener opener(state, windows);
    authority::AuthorityServices services{
        {store, sink, state.login, shell::programLocalStore(), state.notices, windows}};
    services.opener = &opener;
    shell::registerWindows(windows, services);
    services.makeTicks = [] { return std::make_unique<shell::QtTickSource>(); };
    services.cataloguing = {.aids = &scriptedAids(), .fileDialogs = &files, .clipboard = &clipboard};
    authority::registerWindows(windows, services, {});
    // The tool's windows: a watchdog ticked by "tick", the update answers printed.
    windows.setAuthorityWindow([&services](const shell::AuthorityHandover& handover) {
        auto* w = new Formgf(
            services, [](QWidget*) { return uploadAnswer(); }, handover);
        w->setWatchdog(std::make_unique<shell::ManualTickSource>());
        QObject::connect(w, &Formgf::statusChanged, &printStatus);
        QObject::connect(&w->tarnic1().control(), &Tarnic::OnESResponse,
                         [](int es, const QString&, int update, const QString&, int, const QString&) {
                             out() << "es " << es << ' ' << update << Qt::endl;
                         });
        return w;
    });

    QTextStream in(stdin);
    QString line;
    while (in.readLineInto(&line)) {
        run(line.trimmed(), sink, files, opener);
        reportStatus();
    }
    const int count = int(state.windows.authorityWindows.windows.size());
    for (int slot = count - 1; slot >= 1; --slot) {
        if (Formgf* w = windowInSlot(slot)) {
            state.closeWithoutPrompt = true;
            w->close();
            delete w;
        }
    }
    return 0;
}
