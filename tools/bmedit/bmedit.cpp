// bmedit: one cataloguing window driven by commands on standard input, one a
// line, for scripts, screenshots and checks by hand:
//   open FILE | handover FILE FORMAT [SERVER DB CLASS] | template     open a window
//   file PATH|cancel    the next file dialog's answer
//   answer OK|Cancel|Yes|No   the next message box's answer
//   node KEY | menu NAME (an item, a toolbar key or tool:KEY) | fullscreen
//   grid | tree | dump | shot PNG | close
//   cell ROW COL | select ROW | type COL TEXT | keys TEXT | key NAME | ime TEXT
//   focus grid|tag|ind|code|content|tree | rclick | pick N | window N
//   addfield | addsubfield | copy | cut | delete | paste | addgc | fill
//   controlnumber TEXT
//   dup 1|0 [EMAIL]|cancel | report TEXT|cancel   the next FormRepDlg's, frmReport's answer
//   chooser LAN MATERIAL SUB|cancel | wait [connected] [S] | tick union|local|icon [N] | bytes FILE | panels
//                       the submit and its sessions (SubmitScript.h), in both modes
//   uploadstatus EDIT FINISH LANGUAGE|cancel   the next upload options dialog's
//                       answer (option indexes; a locked encoding stays)
//   window N            makes window N the one commands go to and activates it
//                       as the main window does (a union record becomes the
//                       replace source)
// --store FOLDER opens FOLDER/mervobm.mdb as the local store (created when
// missing), --user NAME signs NAME in to it (password in QUILLON_PASSWORD); a
// save that needs a sign-in without --user prints "login refused".
//   proof GROUP | keys | stamp LEVEL | rights   the submit rules (RulesCommands.h)
//   dialog TEXT|cancel  the next editing dialog's answer (coded-field editor,
//                       leader editor, pinyin choice, ISBN entry: ScriptedAids.h);
//                       cancelled when none is queued
// Message boxes print "message: TEXT", an opened window "window CAPTION", an
// opened search window "window CAPTION KIND QUERY", a page the window would
// show "page CAPTION URL", a failed command
// "error ...", a command whose operation is not built yet "not available ...",
// an editing dialog "dialog KIND ...", and the real window each change of a
// status panel as it comes, "status1 TEXT" or "status2 TEXT".
// --headless runs the same commands on the window's logic without widgets, the
// records opened as the window opens them; its windows are numbered 1, 2, ...
// in the order opened. "type" replaces a cell's or box's text by typing only
// the text (the selection is made on the editor, never by Ctrl+A, which is
// the grid's 增加字段).
//
//   bmedit [--headless] [--settings FILE.reg]... [--today YYYYMMDD] [--store FOLDER] [--user NAME] < script

#include "editor/EditorWindows.h"
#include "editing/DocumentRules.h"
#include "editor/FileDialogs.h"
#include "editor/EditActions.h"
#include "editor/Formbm.h"
#include "HeadlessSession.h"
#include "SubmitScript.h"
#include "UploadScript.h"
#include "RulesCommands.h"
#include "WindowDriver.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/MarcLines.h"
#include "shell/InterfaceTexts.h"
#include "shell/ResultWindow.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/ShellWindows.h"
#include "shell/TickSource.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpeners.h"
#include "aids/CatalogAids.h"
#include "aids/forms/AidsWindows.h"
#include "editor/RecordChecks.h"
#include "shell/LocalStore.h"
#include "shell/MainWindowLoad.h"
#include "submit/LocalSignIn.h"
#include "submit/UploadStatus.h"
#include "submit/forms/SubmitWindows.h"
#include "validation/ValidationWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Prints every message and answers from the script's queue.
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

// A search window that only says how it was opened.
class PrintingResultWindow : public shell::ResultWindow
{
public:
    void default_process(const QString&) override
    {
        out() << "window " << windowTitle() << ' ' << winstate << ' ' << str_RPN_Query << Qt::endl;
    }
};

// The window "window N" chose (its slot), 0 for the newest.
int chosenSlot = 0;

// The cataloguing windows the tool opened, kept by their own type: the script
// drives the editor it opened, found again by the slot the shell gave it.
QList<QPointer<editor::Formbm>>& openedWindows()
{
    static QList<QPointer<editor::Formbm>> windows;
    return windows;
}

editor::Formbm* windowInSlot(int slot)
{
    const auto& table = shell::shellState().windows.catalogWindows;
    if (slot <= 0 || slot >= int(table.windows.size()) || table.free[slot] || !table.windows[slot])
        return nullptr;
    for (const QPointer<editor::Formbm>& w : openedWindows()) {
        if (w && table.windows[slot] == w.data())
            return w;
    }
    return nullptr;
}

editor::Formbm* currentWindow()
{
    if (editor::Formbm* w = windowInSlot(chosenSlot))
        return w;
    const int slotCount = int(shell::shellState().windows.catalogWindows.windows.size());
    for (int slot = slotCount - 1; slot >= 1; --slot) {
        if (editor::Formbm* w = windowInSlot(slot))
            return w;
    }
    return nullptr;
}

void opened()
{
    QApplication::processEvents();
    if (editor::Formbm* w = currentWindow()) {

        w->resize(1000, 620);
        // Shown (offscreen too) so that focus and keys behave as on a screen.
        w->show();
        w->activateWindow();
        QApplication::processEvents();
        out() << "window " << w->windowTitle() << Qt::endl;
    } else {
        out() << "error no window opened" << Qt::endl;
    }
}

QString rowLine(const platform::GridModel& grid, int r)
{
    QStringList cells{QString::number(grid.rowData(r).toInt())};
    for (int col = 1; col <= 6; ++col)
        cells << grid.text(r, col);
    cells << QString::number(grid.rowHeight(r));
    // id, caption, tag, indicators, code, content, status, height
    return cells.join(QLatin1Char('\t'));
}

void printTree(const platform::TreeNode* node, int depth)
{
    out() << QString(depth * 2, QLatin1Char(' ')) << node->key() << '\t' << node->text() << '\t'
          << node->tag().toString() << '\t' << node->image().toString() << Qt::endl;
    for (int i = 0; i < node->childCount(); ++i)
        printTree(node->child(i), depth + 1);
}

bool handOver(shell::WindowOpener& opener, const QString& path, const QString& format, const QStringList& source)
{
    ColfieldPtr record = bmedit::firstRecord(path, format);
    if (!record)
        return false;
    shell::CatalogHandover handover;
    handover.recordHandedOver = true;
    handover.handoverRecord = record;
    handover.handoverFormat = format;
    // Where a search window fetched it: server, database and record class.
    handover.handoverServer = source.value(0);
    handover.handoverDatabase = source.value(1);
    handover.handoverRecordClass = source.value(2).toInt();
    opener.openCatalogWindow(handover);
    return true;
}

// The commands of the window's menus by their script names, and the operation each needs.
const QHash<QString, QPair<QString, QString>>& menuCommands()
{
    static const QHash<QString, QPair<QString, QString>> commands = {
        {QStringLiteral("addfield"), {QStringLiteral("pop_addzd"), QStringLiteral("addField")}},
        {QStringLiteral("addsubfield"), {QStringLiteral("pop_addsubzd"), QStringLiteral("addSubfield")}},
        {QStringLiteral("copy"), {QStringLiteral("pop_copy"), QStringLiteral("copySelection")}},
        {QStringLiteral("cut"), {QStringLiteral("pop_cut"), QStringLiteral("cutSelection")}},
        {QStringLiteral("delete"), {QStringLiteral("pop_delete"), QStringLiteral("deleteSelection")}},
        {QStringLiteral("paste"), {QStringLiteral("pop_paste"), QStringLiteral("paste")}},
        {QStringLiteral("addgc"), {QStringLiteral("addgc"), QStringLiteral("addholdingsfield")}},
        {QStringLiteral("fill"), {QStringLiteral("createrelative"), QStringLiteral("fillfromisbn")}},
    };
    return commands;
}

// The grid-editing commands on a real window; false when verb is none of them.
bool runEditing(editor::Formbm* w, const QString& verb, const QString& rest, bmedit::WindowDriver& driver)
{
    const QString first = rest.section(QLatin1Char(' '), 0, 0);
    const QString tail = rest.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("cell"))
        driver.cell(*w, first.toInt(), tail.toInt());
    else if (verb == QLatin1String("select"))
        driver.select(*w, rest.toInt());
    else if (verb == QLatin1String("type"))
        driver.type(*w, first.toInt(), tail);
    else if (verb == QLatin1String("keys"))
        driver.keys(*w, rest);
    else if (verb == QLatin1String("key"))
        driver.key(*w, rest);
    else if (verb == QLatin1String("ime"))
        driver.ime(*w, rest);
    else if (verb == QLatin1String("focus"))
        driver.focus(*w, rest);
    else if (verb == QLatin1String("rclick"))
        driver.rclick(*w);
    else if (verb == QLatin1String("pick"))
        driver.pick(rest.toInt());
    else if (verb == QLatin1String("controlnumber")) {
        if (!w->actions().available(QStringLiteral("writecontrolnumber")))
            out() << "not available writecontrolnumber" << Qt::endl;
        else if (!w->actions().writecontrolnumber(rest))
            out() << "refused" << Qt::endl;
    } else if (menuCommands().contains(verb)) {
        const auto [command, operation] = menuCommands().value(verb);
        if (!w->commandAvailable(command) && !w->actions().available(operation))
            out() << "not available " << verb << Qt::endl;
        else if (!w->runCommand(command))
            out() << "error disabled " << command << Qt::endl;
        QApplication::processEvents();
    } else {
        return false;
    }
    return true;
}

// The upload options dialog and the local sign-in, answered by the script.
submit::ScriptedUploadStatus& uploadStatusAnswers()
{
    static submit::ScriptedUploadStatus answers;
    return answers;
}

void queueUploadStatus(const QString& rest)
{
    const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words == QStringList{QStringLiteral("cancel")}) {
        uploadStatusAnswers().queueCancel();
        return;
    }
    bool ok[3] = {false, false, false};
    const submit::ScriptedUploadStatus::Answer answer{false, words.value(0).toInt(&ok[0]),
                                                      words.value(1).toInt(&ok[1]), words.value(2).toInt(&ok[2])};
    if (words.size() != 3 || !ok[0] || !ok[1] || !ok[2])
        out() << "error uploadstatus EDIT FINISH LANGUAGE|cancel" << Qt::endl;
    else
        uploadStatusAnswers().queue(answer);
}

// The user --user signed in; nobody signs in later.
class ScriptSignIn : public submit::LocalSignIn
{
public:
    submit::LocalUser currentUser() const override
    {
        const shell::LoginState& login = shell::shellState().login;
        return submit::LocalUser{login.loginuser, login.loginuserid, login.loginright};
    }
    bool signIn(bool) override
    {
        out() << "login refused" << Qt::endl;
        return false;
    }
};

// --store and --user; false (after a line on stderr) when either fails.
bool openStore(const QString& folder, const QString& user)
{
    if (folder.isEmpty()) {
        if (user.isEmpty())
            return true;
        std::fprintf(stderr, "error --user needs --store\n");
        return false;
    }
    const QString file = QDir(folder).filePath(shell::LocalStore::kFileName);
    if (!shell::LocalStore::isCreated(file) && !shell::LocalStore::createDatabase(file)) {
        std::fprintf(stderr, "error cannot create %s\n", qPrintable(file));
        return false;
    }
    shell::LocalStore& store = *shell::shellState().localDb;
    // A new store gets its administrator as the program's first start gives it.
    if (!store.open(folder) || !store.users().seedAdministrator(shell::kDefaultAdminPassword)) {
        std::fprintf(stderr, "error %s\n", qPrintable(store.lastErrorText()));
        return false;
    }
    if (user.isEmpty())
        return true;
    const auto found = store.users().verifyLogin(user, qEnvironmentVariable("QUILLON_PASSWORD"));
    if (!found) {
        std::fprintf(stderr, "error wrong user or password for %s\n", qPrintable(user));
        return false;
    }
    shell::LoginState& login = shell::shellState().login;
    login.loginuser = found->username;
    login.loginuserid = found->userid;
    login.loginright = found->userright;
    return true;
}

// The upload commands' workflow of a window (null without one).
bmedit::UploadScript* uploadsOf(editor::Formbm* w)
{
    return w ? dynamic_cast<bmedit::UploadScript*>(w->submitWorkflow()) : nullptr;
}

// The status panels and the picture as the window's widgets show them.
void printPanels(editor::Formbm& w, bmedit::SubmitScript& script)
{
    const auto panel = [&w](int n) {
        const auto* label = w.findChild<QLabel*>(QStringLiteral("StatusBar1Panel%1").arg(n));
        return label ? label->text() : QString();
    };
    const auto* picture = w.findChild<QLabel*>(QStringLiteral("pic2"));
    script.printPanels(panel(1), panel(2), picture ? picture->property("picture").toString() : QString());
}

// "menu NAME": an item by name, a button by its key or as "tool:KEY".
void menu(editor::Formbm& w, const QString& name)
{
    const QString command = name.startsWith(QLatin1String("tool:")) ? name.mid(5) : name;
    if (!w.runCommand(command))
        out() << "error " << (w.command(command) ? "disabled " : "no command ") << name << Qt::endl;
    QApplication::processEvents();
}

void run(const QString& line, PrintingSink& sink, editor::ScriptedFileDialogs& files,
         bmedit::SubmitScript& submitScript, shell::WindowOpener& opener)
{
    static bmedit::WindowDriver driver(out());
    const QString verb = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1);
    editor::Formbm* w = currentWindow();
    auto needWindow = [&] {
        if (!w)
            out() << "error no window" << Qt::endl;
        return w != nullptr;
    };
    if (verb == QLatin1String("window") && !rest.isEmpty()) {
        chosenSlot = rest.toInt();
        if (!currentWindow() || currentWindow()->tag().toInt() != chosenSlot) {
            out() << "error no window " << rest << Qt::endl;
        } else {
            currentWindow()->activateWindow();
            currentWindow()->activated();
            QApplication::processEvents();
        }
    } else if (verb == QLatin1String("open")) {
        chosenSlot = 0;
        files.queue(QFileInfo(rest).absoluteFilePath());
        shell::CatalogHandover handover;
        handover.editorOpenMode = 2;
        opener.openCatalogWindow(handover);
        opened();
    } else if (verb == QLatin1String("handover")) {
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!handOver(opener, QFileInfo(words.value(0)).absoluteFilePath(), words.value(1), words.mid(2)))
            out() << "error cannot read " << rest << Qt::endl;
        else
            opened();
    } else if (verb == QLatin1String("template")) {
        opener.openCatalogWindow(shell::CatalogHandover());
        opened();
    } else if (verb == QLatin1String("uploadstatus")) {
        queueUploadStatus(rest);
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
    } else if (verb == QLatin1String("node")) {
        if (needWindow()) {
            if (platform::TreeNode* node = w->treeModel().find(rest))
                w->tvwdb_NodeClick(node);
            else
                out() << "error no node " << rest << Qt::endl;
        }
    } else if (verb == QLatin1String("menu")) {
        if (needWindow())
            menu(*w, rest);
    } else if (verb == QLatin1String("panels")) {
        if (needWindow())
            printPanels(*w, submitScript);
    } else if (verb == QLatin1String("fullscreen")) {
        if (needWindow())
            w->switchFullScreen();
    } else if (verb == QLatin1String("grid")) {
        if (needWindow())
            for (int r = 1; r < w->grid().rows(); ++r)
                out() << rowLine(w->grid(), r) << Qt::endl;
    } else if (verb == QLatin1String("tree")) {
        if (needWindow() && w->treeModel().count() > 0)
            printTree(w->treeModel().nodeAt(1), 0);
    } else if (verb == QLatin1String("dump")) {
        if (needWindow()) {
            const QByteArray bytes = writeIso2709(QStringLiteral("utf-8"), w->state().marcformat,
                                                  *w->state().editrecord);
            out() << marcLines(bytes, QStringLiteral("utf-8"), nullptr, w->state().marcformat);
        }
    } else if (verb == QLatin1String("shot")) {
        if (needWindow()) {
            w->show();
            QApplication::processEvents();
            if (!w->grab().save(rest))
                out() << "error cannot save " << rest << Qt::endl;
        }
    } else if (submitScript.run(verb, rest, uploadsOf(w))) {
    } else if (w && bmedit::runRulesCommand(w->context(), w->actions(), verb, rest, out())) {
    } else if (w && runEditing(w, verb, rest, driver)) {
    } else if (verb == QLatin1String("close")) {
        // A refused close keeps the window.
        if (needWindow() && w->close())
            delete w;
    } else if (!verb.isEmpty() && !verb.startsWith(QLatin1Char('#'))) {
        out() << "error unknown command " << verb << Qt::endl;
    }
    out().flush();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool headless = args.removeAll(QStringLiteral("--headless")) > 0;
    QStringList regFiles;
    QString storeFolder;
    QString userName;
    QDate today = QDate::currentDate();
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--settings"))
            regFiles << args[i + 1];
        else if (args[i] == QLatin1String("--store"))
            storeFolder = args[i + 1];
        else if (args[i] == QLatin1String("--user"))
            userName = args[i + 1];
        else if (args[i] == QLatin1String("--today"))
            today = QDate::fromString(args[i + 1], QStringLiteral("yyyyMMdd"));
    }
    QTemporaryDir dir;
    platform::SettingsStore store(dir.path() + QStringLiteral("/settings.db"));
    QString error;
    for (const QString& regFile : regFiles) {
        if (!store.importRegFile(regFile, &error)) {
            std::fprintf(stderr, "error %s\n", qPrintable(error));
            return 2;
        }
    }
    if (headless)
        return bmedit::runHeadless(store, shell::shellState().colours, today, out());
    PrintingSink sink;
    editor::ScriptedFileDialogs files;
    editing::FieldClip clipboard;
    shell::registerShellStrings();
    shell::ShellState& state = shell::shellState();
    state.folders.programFolder = QDir::currentPath() + QLatin1Char('/');
    state.folders.userDataFolder = dir.path() + QLatin1Char('/');
    if (!openStore(storeFolder, userName))
        return 2;
    // The subsystems register as the program registers them.
    shell::WindowFactory windows;
    shell::SlotWindowOpener opener(state, windows);
    editor::EditorServices program{{store, sink, state.login, shell::programLocalStore(), state.notices, windows}};
    submit::SharedSubmitServices pieces;
    program.opener = &opener;
    shell::registerWindows(windows, program);
    const std::unique_ptr<aids::CatalogAids> aids = aids::registerWindows(windows, program);
    // The submit's dialogs before the submit registers, so the program's stay out.
    bmedit::SubmitScript submitScript(out(), store, sink, aids.get());
    submitScript.dialogs().install(windows);
    // The program's services with the tool's answers in place of the submit's dialogs and sign-in.
    ScriptSignIn signIn;
    pieces.uploadStatusDialog = &uploadStatusAnswers();
    pieces.localSignIn = &signIn;
    submitScript.dialogs().handTo(pieces);
    submit::ProgramSubmitPieces submitPieces(program);
    submitPieces.handTo(pieces);
    windows.setRemoteLoginDialog([](const QString& prompt, const QString&, QObject*) {
        out() << "login " << prompt << " cancelled" << Qt::endl;
        return false;
    });
    const std::unique_ptr<editor::RecordChecks> checks = validation::registerWindows(windows);
    program.now = [today] { return QDateTime(today, QTime(0, 0)); };
    program.makeTicks = [] { return std::make_unique<shell::QtTickSource>(); };
    program.cataloguing = {
        .aids = submitScript.aids(), .checks = checks.get(), .fileDialogs = &files, .clipboard = &clipboard};
    // Every window's workflow is the program's on hand-stepped timers, traced.
    submitScript.setServices([&program, &pieces] { return submit::windowServices(program, pieces); });
    program.makeSubmitWorkflow = [&submitScript](editor::SubmitContext& context) {
        return std::unique_ptr<editor::SubmitWorkflow>(submitScript.makeWorkflow(context));
    };
    editor::registerWindows(windows, program);
    windows.setCatalogWindow([&program](const shell::CatalogHandover& handover) {
        auto* window = new editor::Formbm(program, handover);
        openedWindows().append(window);
        // Each change of a status panel as it comes; the sessions' own texts print where they are set.
        QObject::connect(window, &editor::Formbm::statusChanged, window, [window](int panel, const QString& text) {
            const bmedit::UploadScript* uploads = uploadsOf(window);
            if (!uploads || !uploads->forwardingPanel())
                out() << "status" << panel << ' ' << text << Qt::endl;
        });
        return window;
    });
    windows.setResultWindow([] { return new PrintingResultWindow; });

    QTextStream in(stdin);
    QString line;
    while (in.readLineInto(&line)) {
        run(line.trimmed(), sink, files, submitScript, opener);
        submitScript.printStates();
        out().flush();
    }
    // Every window goes before the script whose workflows they hold, the
    // ones the sessions opened too.
    shell::shellState().closeWithoutPrompt = true;
    for (const QPointer<editor::Formbm>& w : QList<QPointer<editor::Formbm>>(openedWindows())) {
        if (w) {
            w->close();
            delete w.data();
        }
    }
    shell::shellState().localDb->close();
    return 0;
}
