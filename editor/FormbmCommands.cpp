// The cataloguing window's menu and toolbar commands: each command is one
// record of the window's registry with every item and button that runs it,
// enabled while what it needs is installed and the window's situation allows
// the item (CommandRegistry::allow), and the commands of the File, Edit,
// Template, Options, Settings, Window and Help menus and of the toolbar.

#include "editor/Formbm.h"

#include "aids/CatalogAids.h"
#include "editor/EditActions.h"
#include "editor/EditEngine.h"
#include "editor/ContentBox.h"
#include "editor/EditorTexts.h"
#include "editor/FieldBoxes.h"
#include "editor/FormbmMenus.h"
#include "editor/FormbmGrid.h"
#include "editor/FormbmPinyin.h"
#include "editing/FieldOrder.h"
#include "editor/TreeNavigator.h"
#include "platform/core/SettingKeys.h"
#include "platform/gui/KeyedTreeModel.h"
#include "editor/QtFileDialogs.h"
#include "editor/RecordEdits.h"
#include "editor/RecordFiles.h"
#include "editor/RecordChecks.h"
#include "editor/RecordViews.h"
#include "editor/SubmitWorkflow.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/ChunkedLineEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/WindowsColor.h"
#include "shell/RecordPrinter.h"
#include "shell/ShellHelpers.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/TarnicHost.h"
#include "shell/WindowCommands.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpener.h"
#include "shell/frmAbout.h"
#include "shell/frmLogin.h"
#include "z39_50_control/Tarnic.h"

#include <QAction>
#include <QDesktopServices>
#include <QLineEdit>
#include <QTimer>
#include <QDir>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QUrl>

namespace editor {

namespace {

// The endings a saved record's name may have, by format and form.
bool acceptedRecordName(const QString& path, bool cnmarc, bool simpletext)
{
    // The letter after cs or us follows the encoding as in the filter of saverecordas: l for GBK,
    // u for UCS-2, f for UTF-8. With simpletext the ending is doubled, so a CNMARC name must end
    // in .csl.txt rather than .csl.
    const QStringList endings = cnmarc ? QStringList{QStringLiteral(".csl"), QStringLiteral(".csu"),
                                                     QStringLiteral(".csf")}
                                       : QStringList{QStringLiteral(".usl"), QStringLiteral(".usu"),
                                                     QStringLiteral(".usf")};
    for (const QString& ending : endings) {
        if (path.endsWith(simpletext ? ending + QStringLiteral(".txt") : ending))
            return true;
    }
    return false;
}

// The filters of the save and export dialogs list GBK, UCS-2 and UTF-8 in that order.
int encodingFilterIndex(const QString& charset)
{
    if (charset == QLatin1String("ucs-2"))
        return 1;
    return charset == QLatin1String("utf-8") ? 2 : 0;
}

// Commands that open a dialog of another subsystem: enabled when it registered one.
struct DialogCommand
{
    // Two member pointers of WindowFactory that belong together: has decides whether the command
    // is available, show opens the dialog over the window passed in. registerCommands turns each
    // pair into one command.
    bool (shell::WindowFactory::*has)() const;
    void (shell::WindowFactory::*show)(QWidget*) const;
};

const QHash<QString, DialogCommand>& dialogCommands()
{
    using F = shell::WindowFactory;
    static const QHash<QString, DialogCommand> commands = {
        {QStringLiteral("mnusetlibcode"), {&F::hasLibraryCodeDialog, &F::showLibraryCodeDialog}},
        {QStringLiteral("mnucolor"), {&F::hasColourDialog, &F::showColourDialog}},
        {QStringLiteral("mnuusermanage"), {&F::hasUserAdministration, &F::showUserAdministration}},
    };
    return commands;
}

// A name such as tool:save is a toolbar button called save, mid(5) cutting the prefix; other names
// are menu items. The result may be null, which applyCommandState allows for.
QAction* actionOf(const FormbmMenus& menus, const QString& name)
{
    return name.startsWith(QLatin1String("tool:")) ? menus.button(name.mid(5)) : menus.item(name);
}

// The file a recent-file item names: its caption behind the "&1 " accelerator.
QString fileNamedBy(const QAction& entry)
{
    // The accelerator takes three characters, so an item reading "&1 D:/a.csl" gives D:/a.csl.
    return entry.text().mid(3);
}

} // namespace

// The submit workflow's commands in one table that registerCommands walks. Each run answers
// whether it went ahead; on false the window puts the focus back on the grid. The lambdas capture
// nothing and get workflow, messages, grid and row per call, so one table can serve several
// windows.
const QList<WorkflowItem>& workflowItems()
{
    using W = SubmitWorkflow;
    using I = WorkflowInvocation;
    static const QList<WorkflowItem> items = {
        {QStringLiteral("mnusavetodb"),
         [](W& w, const I& i) {
             // The menu item asks first, while tool:savetodb below saves without a question.
             if (shell::tell(i.messages, QStringLiteral("是否保存到本地库?"), platform::Buttons::YesNo)
                 != platform::Answer::Yes)
                 return false;
             w.savetolocalstore();
             return true;
         }},
        {QStringLiteral("mnu_replace"),
         [](W& w, const I&) {
             w.mnu_replace();
             return true;
         }},
        {QStringLiteral("mnuSubmit"),
         [](W& w, const I&) {
             w.mnuSubmit_Click();
             return true;
         }},
        {QStringLiteral("mnulogremote"),
         [](W& w, const I&) {
             w.mnulogremote();
             return true;
         }},
        {QStringLiteral("pop_ReportRecord"),
         [](W& w, const I& i) {
             w.pop_ReportRecord_Click(i.grid, i.row);
             return true;
         }},
        {QStringLiteral("tool:savetodb"),
         [](W& w, const I&) {
             w.savetolocalstore();
             return true;
         }},
        {QStringLiteral("tool:submit"),
         [](W& w, const I&) {
             w.mnuSubmit_Click();
             return true;
         }},
        {QStringLiteral("tool:USubmit"),
         [](W& w, const I&) {
             w.markrecordupdated();
             return true;
         }},
        {QStringLiteral("tool:login"),
         [](W& w, const I&) {
             w.mnulogremote();
             return true;
         }},
        {QStringLiteral("tool:replace"),
         [](W& w, const I&) {
             w.mnu_replace();
             return true;
         }},
        {QStringLiteral("tool:ReportRecord"),
         [](W& w, const I&) {
             w.reportrecordproblem();
             return true;
         }},
        {QStringLiteral("tool:DelRecord"),
         [](W& w, const I&) {
             w.requestrecorddeletion();
             return true;
         }},
    };
    return items;
}

const QStringList& workflowCommands()
{
    static const QStringList names = [] {
        QStringList all;
        for (const WorkflowItem& item : workflowItems())
            all << item.name;
        return all;
    }();
    return names;
}

// Sets how a command settles, registers the commands and only then listens for changes, ending
// with one pass that sets the state of each item. The menus must exist by now, since their signal
// is connected and their names are walked.
void Formbm::bindCommands()
{
    // A command that settles first commits what the box and the open cell
    // editor show, so that it reads what the window shows.
    commands().setSettle([this] {
        // The order counts. What was typed is committed first, so the next step finds only an
        // added field or subfield that is still blank; the engine drops fields without subfields
        // last, when both steps have settled the record.
        finishPendingEdit();
        dropUntypedBoxAdd();
        if (m_actions)
            m_actions->dropfieldswithoutsubfields();
        return true;
    });
    registerCommands();
    // From now on every command that lands or goes re-applies the enables, and
    // an item the window allows or refuses follows at once.
    commands().setChanged([this] { applyCommandStates(); });
    commands().setNameChanged([this](const QString& name) { applyCommandState(name); });
    connect(m_menus, &FormbmMenus::command, this, [this](const QString& name) { commands().run(name); });
    applyCommandStates();
}

// Registers the window's commands, group by group. The availability lambdas read the services and
// the engine each time they are asked, so a change there is followed by the next
// applyCommandStates without registering again.
void Formbm::registerCommands()
{
    using shell::PendingEdit;
    const auto checks = [this] { return m_services.cataloguing.checks != nullptr; };
    commands().add({{QStringLiteral("mnuCheckData"), QStringLiteral("tool:checkdata")},
                    [this] { mnuCheckData_Click(); },
                    checks,
                    PendingEdit::Settle});
    // Registered without Settle, unlike the check itself: opening the check dialog does not ask
    // for an open edit to be settled.
    commands().add({{QStringLiteral("mnucheckmarc")}, [this] { showcheckdialog(); }, checks});
    registerEngineCommands();
    // The pinyin commands need the aids and the insertion engine.
    const auto pinyin = [this] {
        return m_services.cataloguing.aids && m_actions->available(QStringLiteral("insertfield"));
    };
    commands().add({{QStringLiteral("mnupy"), QStringLiteral("tool:createallpy")},
                    [this] { allPinyin(); },
                    pinyin,
                    PendingEdit::Settle});
    commands().add({{QStringLiteral("tool:createpyzd")}, [this] { fieldPinyin(); }, pinyin, PendingEdit::Settle});
    for (auto it = dialogCommands().cbegin(); it != dialogCommands().cend(); ++it) {
        const DialogCommand dialog = it.value();
        commands().add({{it.key()},
                        [this, dialog] { (m_services.windows.*dialog.show)(this); },
                        [this, dialog] { return (m_services.windows.*dialog.has)(); }});
    }
    // Without a workflow none of its commands is registered, and the lambdas below dereference
    // m_workflow on that ground.
    if (m_workflow) {
        for (const WorkflowItem& item : workflowItems()) {
            commands().add({{item.name},
                            [this, run = item.run] {
                                if (!run(*m_workflow, {m_ctx->messages, grid(), m_fg3->row()}))
                                    focusGrid();
                            },
                            [this, name = item.name] { return m_workflow->available(name); },
                            PendingEdit::Settle});
        }
    }
    registerWindowCommands();
}

// A command of the editing engine: every item and button that runs it, the
// operation it needs, what it runs through the engine, and the box panel's
// handler that runs in its place while the window has the box panel.
struct Formbm::EngineCommand
{
    QStringList names;
    QString operation;
    std::function<void(Formbm&)> run;
    // Null when the engine's way is used with or without the box panel.
    void (Formbm::*box)() = nullptr;
};

// The entries hold no window: run gets it as an argument, so the list is built once and can be
// shared by several windows. adding wraps a member function of EditActions, editing a plain
// function pointer, which only lambdas without captures convert to.
const QList<Formbm::EngineCommand>& Formbm::engineCommands()
{
    const auto adding = [](void (EditActions::*add)()) { return [add](Formbm& w) { w.addThroughEngine(add); }; };
    const auto editing = [](void (*edit)(EditActions&)) {
        return [edit](Formbm& w) { w.editThroughEngine(edit); };
    };
    const auto names = [](std::initializer_list<const char*> list) {
        QStringList all;
        for (const char* name : list)
            all << QLatin1String(name);
        return all;
    };
    // The entries with editing(nullptr) have no engine counterpart. Their work is in the box
    // handler; run without the box panel they only settle the pending edit.
    static const QList<EngineCommand> commands = {
        {names({"pop_addzd", "mnuEditInsertWord", "tool:addzd"}), QStringLiteral("addField"),
         adding(&EditActions::addField)},
        {names({"pop_addsubzd", "mnuEditInsertSubword", "tool:addsubzd"}), QStringLiteral("addSubfield"),
         adding(&EditActions::addSubfield)},
        {names({"pop_delete", "mnuEditDelete", "tool:delete"}), QStringLiteral("deleteSelection"),
         editing([](EditActions& a) { a.deleteSelection(); })},
        {names({"pop_edit", "mnueditedit"}), QStringLiteral("editCoded"),
         editing([](EditActions& a) { a.editCoded(); }), &Formbm::pop_edit_Click},
        {names({"pop_cut", "mnuEditCut", "tool:cut"}), QStringLiteral("cutSelection"),
         editing([](EditActions& a) { a.cutSelection(); })},
        {names({"pop_copy", "mnuEditCopy", "tool:copy"}), QStringLiteral("copySelection"),
         editing([](EditActions& a) { a.copySelection(); })},
        {names({"pop_paste", "mnuEditPaste", "tool:paste"}), QStringLiteral("paste"),
         editing([](EditActions& a) { a.paste(); }), &Formbm::pop_paste_Click},
        {names({"tool:addgc"}), QStringLiteral("addholdingsfield"),
         editing([](EditActions& a) { a.addholdingsfield(); })},
        {names({"tool:createrelative"}), QStringLiteral("fillfromisbn"),
         editing([](EditActions& a) { a.fillfromisbn(QStringLiteral("all")); })},
        {names({"pop_controlledvol"}), QStringLiteral("controlledvocabulary"), editing(nullptr),
         &Formbm::pop_controlledvol_Click},
        {names({"pop_HelpMarc"}), QStringLiteral("helppages"), editing(nullptr), &Formbm::pop_HelpMarc_Click},
        {names({"pop_RDAtoolkit"}), QStringLiteral("helppages"), editing(nullptr), &Formbm::pop_RDAtoolkit_Click},
    };
    return commands;
}

void Formbm::registerEngineCommands()
{
    for (const EngineCommand& command : engineCommands()) {
        shell::CommandRegistry::Command record;
        record.names = command.names;
        // m_contentBox is tested at each run, not here, so the commands may be registered before
        // or after wireBoxes. pendingEdit is left alone: the engine's way settles in
        // settleForEngine, and pasting and coded editing call finishPendingEdit.
        record.run = [this, run = command.run, box = command.box] {
            if (box && m_contentBox)
                runBoxCommand(box);
            else
                run(*this);
        };
        // Either source is enough: what the engine does not offer may still be served by the box
        // panel.
        record.available = [this, operation = command.operation] {
            return m_actions->available(operation) || boxCommandAvailable(operation);
        };
        commands().add(std::move(record));
    }
}

// Registers the commands that act on the window, its files and its settings. The table is static
// and filled on the first call, so its lambdas must reach the window through their argument and
// may not capture this; the window is bound when an entry becomes a record.
void Formbm::registerWindowCommands()
{
    using shell::PendingEdit;
    struct WindowCommand
    {
        QStringList names;
        std::function<void(Formbm&)> run;
        // What the command needs beyond the window itself.
        std::function<bool(const Formbm&)> available = {};
        // Saving, exporting and printing ask for Settle so that an open edit is part of the
        // output; Keep suits a command like the special character picker, which works on the open
        // editor itself.
        PendingEdit pendingEdit = PendingEdit::Keep;
    };
    const auto aids = [](const Formbm& w) { return w.m_services.cataloguing.aids != nullptr; };
    // The commands that open a new window are offered where the services can open one.
    const auto opens = [](const Formbm& w) { return w.m_services.opener != nullptr; };
    // Asks for a further catalog window and leaves this one as it is. openMode goes over
    // unchanged: 0 for mnudefault, 1 for mnuselect, 2 for mnuFileLoad.
    const auto openCatalog = [](Formbm& w, int openMode, bool original) {
        shell::CatalogHandover handover;
        handover.originalCataloguing = original;
        handover.editorOpenMode = openMode;
        w.m_services.opener->openCatalogWindow(handover);
    };
    static const QList<WindowCommand> table = {
        {{QStringLiteral("mnunewquery")},
         [](Formbm& w) {
             shell::ResultWindowRequest request;
             request.kind = QStringLiteral("select");
             request.format = QStringLiteral("cnmarc");
             w.m_services.opener->openResultWindow(request);
         },
         opens,
         PendingEdit::Settle},
        {{QStringLiteral("mnudefault")}, [openCatalog](Formbm& w) { openCatalog(w, 0, true); }, opens},
        {{QStringLiteral("mnuFileLoad"), QStringLiteral("tool:load")},
         [openCatalog](Formbm& w) { openCatalog(w, 2, false); },
         opens,
         PendingEdit::Settle},
        {{QStringLiteral("mnuselect")},
         [openCatalog](Formbm& w) { openCatalog(w, 1, true); },
         [aids, opens](const Formbm& w) { return aids(w) && opens(w); }},
        {{QStringLiteral("mnusaveas1"), QStringLiteral("tool:save")},
         [](Formbm& w) { w.saverecordas(false); },
         {},
         PendingEdit::Settle},
        {{QStringLiteral("mnusaveas2")}, [](Formbm& w) { w.saverecordas(true); }, {}, PendingEdit::Settle},
        {{QStringLiteral("mnuexport")}, [](Formbm& w) { w.exportRecord(); }, {}, PendingEdit::Settle},
        {{QStringLiteral("mnuClose")}, [](Formbm& w) { w.close(); }},
        {{QStringLiteral("mnuPrint")}, [](Formbm& w) { w.printRecord(); }, {}, PendingEdit::Settle},
        {{QStringLiteral("mnulastfile1")},
         [](Formbm& w) { w.reloadFromFile(fileNamedBy(*w.m_menus->item(QStringLiteral("mnulastfile1")))); }},
        {{QStringLiteral("mnuExit")},
         [](Formbm& w) { shell::exitFromChild(w, shell::ExitPrompt::WithoutPrompt); }},
        {{QStringLiteral("mnurestore")}, [](Formbm& w) { w.restoreRecord(); }},
        {{QStringLiteral("mnuInsertS"), QStringLiteral("tool:specialall")},
         [](Formbm& w) { w.specialCharacters(QStringLiteral("all")); }},
        {{QStringLiteral("tool:special")}, [](Formbm& w) { w.specialCharacters(QStringLiteral("register")); }},
        {{QStringLiteral("mnufullscreen")}, [](Formbm& w) { w.switchFullScreen(); }},
        {{QStringLiteral("mnutemplatesave")}, [](Formbm& w) { w.saveTemplate(); }, {}, PendingEdit::Settle},
        {{QStringLiteral("mnusaveastemplate")}, [](Formbm& w) { w.saveTemplateAs(); }, {}, PendingEdit::Settle},
        {{QStringLiteral("mnumoduleChg"), QStringLiteral("tool:chgmodule")},
         [](Formbm& w) { w.changeTemplate(); },
         aids},
        {{QStringLiteral("mnumoddefault"), QStringLiteral("tool:setmoduledef")},
         [](Formbm& w) { w.setDefaultTemplate(); }},
        {{QStringLiteral("mnuloglocale")}, [](Formbm& w) { w.loginLocal(); }},
        {{QStringLiteral("mnumemo")}, [](Formbm& w) { w.toggleMemo(); }},
        {{QStringLiteral("mnuOptionSetting")},
         [](Formbm& w) { w.m_services.windows.showMarcSettingsDialog(&w); },
         [](const Formbm& w) { return w.m_services.windows.hasMarcSettingsDialog(); }},
        {{QStringLiteral("mnudbset")},
         [](Formbm& w) { w.m_services.windows.showHostsDialog(&w); },
         [](const Formbm& w) { return w.m_services.windows.hasHostsDialog(); }},
        {{QStringLiteral("mnusavecolwidth")}, [](Formbm& w) { w.saveWindowSize(); }, {}, PendingEdit::Settle},
        {{QStringLiteral("mnuspansubfields")},
         [](Formbm& w) { w.toggleSpanSubfields(); },
         {},
         PendingEdit::Settle},
        // The workflow's notice session.
        {{QStringLiteral("tool:viewnotify")},
         [](Formbm& w) { w.viewNotify(); },
         [](const Formbm& w) { return w.m_workflow && w.m_workflow->viewNotifyAvailable(); }},
        {{QStringLiteral("mnuCascade")}, [](Formbm&) { shell::cascadeChildWindows(); }},
        {{QStringLiteral("mnutile")}, [](Formbm&) { shell::tileChildWindows(); }},
        {{QStringLiteral("mnuarrange")}, [](Formbm&) { shell::arrangeChildIcons(); }},
        {{QStringLiteral("mnuhelptopic")}, [](Formbm& w) { w.openHelp(); }},
        {{QStringLiteral("mnuabout")},
         [](Formbm& w) {
             shell::frmAbout about(w.m_services.settings, w.m_services.messages, &w);
             about.exec();
         }},
    };
    for (const WindowCommand& command : table) {
        shell::CommandRegistry::Command record;
        record.names = command.names;
        record.run = [this, run = command.run] { run(*this); };
        // An entry without a condition leaves the record's own available untouched instead of
        // wrapping an empty function, which would throw when called.
        if (command.available)
            record.available = [this, available = command.available] { return available(*this); };
        record.pendingEdit = command.pendingEdit;
        commands().add(std::move(record));
    }
}

bool Formbm::commandAvailable(const QString& name) const
{
    return commands().isServed(name);
}

// Lifts the refusals set for an earlier row, including the one applyBoxes puts on
// mnuEditInsertWord. It therefore has to come before the rules of the new row are applied, not
// after.
void Formbm::resetRowRules()
{
    for (const EngineCommand& command : engineCommands()) {
        for (const QString& name : command.names)
            commands().allow(name, true);
    }
    commands().allow(QStringLiteral("pop_ReportRecord"), true);
}

void Formbm::applyCommandState(const QString& name)
{
    if (QAction* action = actionOf(*m_menus, name))
        action->setEnabled(commands().isAvailable(name));
}

// Walks the menus' names rather than the registry's, so an item whose command was never registered
// gets its state set as well.
void Formbm::applyCommandStates()
{
    for (const QString& name : m_menus->commandNames())
        applyCommandState(name);
}

void Formbm::fieldPinyin()
{
    platform::TreeNode* node = m_state.selection.chosen.currentnode;
    // On a subfield the whole field is meant, so the node moves up to its parent; any other node
    // that is not a field does nothing. The aids are not tested here because the command is
    // available only with them.
    if (node && TreeNavigator::nodeKind(node) == RowKind::Subfield)
        node = node->parent();
    if (node && TreeNavigator::nodeKind(node) == RowKind::Field)
        m_services.cataloguing.aids->fieldpinyin(*m_pinyin, node->key());
}

void Formbm::allPinyin()
{
    m_services.cataloguing.aids->generatepinyinall(*m_pinyin);
}

// Runs an adding operation between two steps of the grid: the pending edit is settled first, and
// afterwards editAddedRow is called, also when nothing was added.
void Formbm::addThroughEngine(void (EditActions::*add)())
{
    settleForEngine();
    (m_actions.get()->*add)();
    // Nothing added: the edit the engine settled (or gave up) must not stay in an
    // editor, whose text a later move would write into the cell unchecked.
    if (!m_state.pending.add.waits && m_state.pending.celldirty != 1)
        m_gridEditing->settleEditor();
    m_gridEditing->editAddedRow();
}

// Same frame as addThroughEngine, for the other operations. A celldirty still 1 afterwards means
// the edit is not settled: the editor keeps its text and the cursor stays where it is. edit may be
// null, which leaves just the settling.
void Formbm::editThroughEngine(void (*edit)(EditActions&))
{
    settleForEngine();
    if (edit)
        edit(*m_actions);
    if (m_state.pending.celldirty != 1) {
        m_gridEditing->settleEditor();
        followEngineCursor();
    }
}

void Formbm::settleForEngine()
{
    // The engine settles the pending edit itself: it must read what the box and the
    // open editor show now.
    commitContentBox();
    m_gridEditing->prepareEngine();
}

void Formbm::followEngineCursor()
{
    // The engine reselects after removing rows (cut, delete): the grid's cursor, which
    // the removal only shifted, goes to the cell the engine selected, or the next key
    // typed would edit a row the engine does not take for the current one.
    const editing::ViewSelection& sel = m_state.selection.chosen;
    // Full screen only, and not while an added row waits. The target must be a data cell: with 2
    // fixed rows, 10 rows and 6 columns, rows 2 to 9 and columns 1 to 5 pass, while a cursorrow of
    // 0 leaves the cursor alone.
    if (!m_state.layout.fullscreen || m_state.pending.add.waits || sel.cursorrow < grid().fixedRows()
        || sel.cursorrow >= grid().rows() || sel.cursorcol < 1 || sel.cursorcol >= grid().cols())
        return;
    if (m_fg3->row() != sel.cursorrow || m_fg3->col() != sel.cursorcol)
        m_gridEditing->setCurrentCell(sel.cursorrow, sel.cursorcol);
}

bool Formbm::CheckMarc(int mode, const QString& selection)
{
    RecordChecks* checks = m_services.cataloguing.checks;
    // Without installed checks the record counts as passed.
    return !checks || checks->CheckMarc(*this, mode, selection);
}

void Formbm::mnuCheckData_Click()
{
    // The check reads the record: its command settles the open edit first.
    if (RecordChecks* checks = m_services.cataloguing.checks)
        checks->mnuCheckData_Click(*this);
}

void Formbm::showcheckdialog()
{
    if (RecordChecks* checks = m_services.cataloguing.checks)
        checks->showcheckdialog(*this);
}

// Asks for a file name until it fits the format or the dialog is cancelled, then writes the
// record. simpletext adds .txt to the endings; the format decides between cs and us.
void Formbm::saverecordas(bool simpletext)
{
    const bool cnmarc = m_state.marcformat == QLatin1String("cnmarc");
    const QString prefix = cnmarc ? QStringLiteral("cnmarc") : QStringLiteral("usmarc");
    const QString e = cnmarc ? QStringLiteral("cs") : QStringLiteral("us");
    const QString txt = simpletext ? QStringLiteral(".txt") : QString();
    FileRequest request;
    request.folder = m_files->recordFolder();
    request.proposedName = m_state.origin.recordfile;
    request.save = true;
    // %1 is the format, %2 its two letters and %3 the extra .txt, so CNMARC with simpletext turns
    // *.%2l%3 into *.csl.txt. The order of the three filters is the one encodingFilterIndex counts
    // on.
    request.filter =
        QStringLiteral(
            "%1 record GBK Text (*.%2l%3)|*.%2l%3|%1 unicode(UCS-2) Text (*.%2u%3)|*.%2u%3|%1 unicode(UTF-8) Text (*.%2f%3)|*.%2f%3")
            .arg(prefix, e, txt);
    request.filterIndex = encodingFilterIndex(m_files->recordCharset());
    for (;;) {
        const QString path = askFile(request);
        if (path.isEmpty())
            return;
        if (acceptedRecordName(path, cnmarc, simpletext)) {
            // Only a write that succeeds marks the record as saved; after a failed one the edits
            // still count as unsaved.
            if (m_files->writerecordfile(path, false, simpletext)) {
                m_views->marksaved();
                showRecentFile();
            }
            focusGrid();
            return;
        }
        shell::tell(m_services.messages, QStringLiteral("文件名有误，请重新选择！"));
    }
}

void Formbm::exportRecord()
{
    // The path is kept in the window's state, so only the first export asks; the following ones
    // write to the same file without a dialog.
    if (m_state.origin.exportfile.isEmpty()) {
        const bool cnmarc = m_state.marcformat == QLatin1String("cnmarc");
        const QString prefix = cnmarc ? QStringLiteral("cnmarc") : QStringLiteral("usmarc");
        const QString e = cnmarc ? QStringLiteral("co") : QStringLiteral("uo");
        FileRequest request;
        request.folder = m_files->userDataFolder() + QStringLiteral("download/");
        request.save = true;
        request.filter =
            QStringLiteral(
                "%1 record simple Text (*.%2l)| *.%2l|%1 record unicode(UCS-2) (*.%2u)|*.%2u|%1 record unicode(UTF-8) (*.%2f)|*.%2f")
                .arg(prefix, e);
        request.filterIndex = encodingFilterIndex(m_files->recordCharset());
        const QString path = askFile(request);
        if (path.isEmpty())
            return;
        m_state.origin.exportfile = path;
    }
    // No marksaved here, unlike in saverecordas: an export is a copy and does not count as saving
    // the record.
    if (m_files->writerecordfile(m_state.origin.exportfile, true, false))
        showRecentFile();
    focusGrid();
}

// Clears what belongs to the record that has gone, and so runs before the views are built again.
// The chosen node is not touched here.
void Formbm::resetAfterReload()
{
    m_state.selection.chosen.cursorcol = 0;
    m_state.selection.chosen.rowkind = RowKind::None;
    // Child widgets that carry a changeMark property are set back to "0", however deep they sit,
    // so a new box needs nothing but the property to be covered.
    for (QWidget* box : findChildren<QWidget*>()) {
        if (box->property("changeMark").isValid())
            box->setProperty("changeMark", QStringLiteral("0"));
    }
    // The cell's data holds the mark that specialCharacters sets to 1. Row and column are tested
    // first because a grid may have no current cell.
    if (m_fg3->row() >= 0 && m_fg3->col() >= 0)
        grid().setCellData(m_fg3->row(), m_fg3->col(), QVariant());
}

void Formbm::reloadFromFile(const QString& path)
{
    // A file that cannot be read changes nothing: the window keeps its record,
    // its kind and its file name, and saves as before.
    if (!m_files->openrecordfile(path))
        return;
    // openrecordfile has put the new record into editrecord; from here on the rest of the window's
    // state follows it.
    m_state.origin.handedover = false;
    UploadMembers(m_state.upload).recordReadAfresh();
    m_state.origin.recordfile = path;
    setUpdatesEnabled(false);
    resetAfterReload();
    initwindow();
    showrecordtype();
    buildviews(true);
    // Taken after buildviews, so the image matches the record as the window now holds it,
    // including anything the rebuild itself did to it.
    m_state.origin.savedimage = recordImage(*m_state.editrecord);
    setUpdatesEnabled(true);
}

void Formbm::dropUntypedBoxAdd()
{
    // A field or subfield the boxes were opened for and nothing was typed into holds
    // nothing the record has: a command that reads the record gives it up, as the
    // grid's blank added row goes, so no save leaves it waiting.
    const auto typed = [](const QString& mark) { return mark == QLatin1String("1"); };
    // A mark of "1" means the user typed in that box, and one such mark is enough to keep the add.
    // In full screen the boxes are not in use and the method does nothing.
    if (m_state.layout.fullscreen || !m_state.pending.add.waits || !m_fieldBoxes || !m_contentBox
        || typed(m_fieldBoxes->tagMark) || typed(m_fieldBoxes->listMark) || typed(m_contentBox->mark))
        return;
    // finish ends the waiting add; the click then shows the row still chosen in place of the blank
    // boxes.
    m_state.pending.add.finish();
    if (m_state.selection.chosen.currentnode)
        tvwdb_NodeClick(m_state.selection.chosen.currentnode);
}

void Formbm::restoreRecord()
{
    if (shell::tell(m_services.messages, editorString(2235), platform::Buttons::OkCancel)
        == platform::Answer::Ok) {
        m_state.origin.replaced = false;
        // The engine's own restore is tried first. If there is no engine or it refuses, a copy of
        // restorecopy becomes the record: a copy, so that later edits do not reach the original
        // and it can be restored again.
        if (!m_actions || !m_actions->restoreoriginal())
            m_state.editrecord = copyRecord(*m_state.restorecopy, m_state.marcformat);
        resetAfterReload();
        setUpdatesEnabled(false);
        buildviews(true);
    }
    showrecordtype();
    setUpdatesEnabled(true);
}

void Formbm::printRecord()
{
    if (shell::printRecordAsked(m_services.messages, *m_state.editrecord, this) == shell::PrintOutcome::Printed)
        shell::tell(m_services.messages, QStringLiteral("打印正确提交"));
    focusGrid();
}

void Formbm::saveTemplate()
{
    const QString path = m_state.origin.templatefile;
    if (path.isEmpty())
        return saveTemplateAs();
    const QString extension = path.section(QLatin1Char('.'), -1);
    // Three letters with m in the middle, as in cmu and umu, bring up the question about the basic
    // template. An answer other than yes goes to saveTemplateAs, so the present file stays as it
    // was.
    if (extension.size() == 3 && extension.at(1) == QLatin1Char('m')) {
        if (shell::tell(m_services.messages, QStringLiteral("是否修改系统基本模板？"), platform::Buttons::YesNo)
            != platform::Answer::Yes)
            return saveTemplateAs();
        // The program folder is read-only: a changed template goes to the user's module folder.
        QString target = path;
        // A template from the program folder keeps its file name but changes folder: base.cmu
        // there is written as base.cmu under userTemplateFolder. mkpath makes missing folders and
        // is content with an existing one.
        if (target.startsWith(m_files->programFolder())) {
            QDir().mkpath(m_files->userTemplateFolder());
            target = m_files->userTemplateFolder() + baseNameOf(path);
        }
        if (m_files->writerecordfile(target, false, false))
            showRecentFile();
        focusGrid();
        return;
    }
    if (m_files->writerecordfile(path, false, false))
        showRecentFile();
}

void Formbm::saveTemplateAs()
{
    QDir().mkpath(m_files->userTemplateFolder());
    FileRequest request;
    request.folder = m_files->userTemplateFolder();
    request.save = true;
    const bool cnmarc = m_state.marcformat == QLatin1String("cnmarc");
    request.filter = cnmarc ? QStringLiteral("cnmarc record unicode Text (*.cmu)|*.cmu")
                            : QStringLiteral("usmarc record unicode Text (*.umu)|*.umu");
    const QString path = askFile(request);
    if (path.isEmpty())
        return;
    if (m_files->writerecordfile(path, false, false))
        showRecentFile();
}

// Lays a chosen template over the record. Up to the read, a cancel, an empty path, a refusal or an
// unreadable file leaves the window as it was; afterwards the window is rebuilt much as in
// reloadFromFile.
void Formbm::changeTemplate()
{
    aids::CatalogAids* aids = m_services.cataloguing.aids;
    if (!aids)
        return;
    const aids::TemplateChoice choice = aids->chooseTemplate(this, QStringLiteral("chg"), {});
    if (choice.cancelled())
        return;
    // The chooser's choice becomes the window's kind only with a template read.
    const RecordKind before = m_files->kind();
    const QString templateBefore = m_state.origin.templatefile;
    m_files->templatekey(choice);
    QString path = m_state.origin.templatefile;
    // For material 6 the path comes from a file dialog instead of from templatekey.
    if (choice.material == 6)
        path = askFile(templateFileRequest(choice.database));
    // The template replaces the record: edits not saved go only when the cataloguer says so.
    const bool keep = path.isEmpty()
                      || (hasUnsavedEdits()
                          && shell::tell(m_services.messages, editorString(2235), platform::Buttons::OkCancel)
                                 != platform::Answer::Ok);
    const ColfieldPtr held = m_state.editrecord;
    // keep is tested first so that a declined template is not even read, since reading replaces
    // editrecord. An empty path sets keep without a question, and a record without unsaved edits
    // goes on without one.
    if (keep || !m_files->openrecordfile(path)) {
        m_files->setKind(before);
        m_state.origin.templatefile = templateBefore;
        return;
    }
    // The template is laid over the record the window edits.
    const ColfieldPtr laid = m_state.editrecord;
    // openrecordfile has put the template into editrecord. The window's own record goes back there
    // so that applytemplate can lay the template over it; if there is no engine or it refuses, the
    // template itself becomes the record.
    m_state.editrecord = held;
    if (!m_actions || !m_actions->applytemplate(*laid))
        m_state.editrecord = laid;
    m_state.origin.templatefile = path;
    resetAfterReload();
    setUpdatesEnabled(false);
    initwindow();
    buildviews(true);
    m_state.origin.savedimage = recordImage(*m_state.editrecord);
    showrecordtype();
    // Set again after the rebuild, so that the name of the template read stands whatever the calls
    // in between have written there.
    m_state.origin.templatefile = path;
    QFont font = m_fg3->font();
    font.setFamily(m_state.kind.langgroup == 3 ? QStringLiteral("Times New Roman") : QStringLiteral("宋体"));
    m_fg3->setFont(font);
    fitColumns();
    setUpdatesEnabled(true);
}

void Formbm::setDefaultTemplate()
{
    if (m_state.origin.templatefile.isEmpty()) {
        shell::tell(m_services.messages, editorString(2236));
    } else {
        // Stores the path, not the content, so a later change to the template file carries over to
        // the default.
        platform::writeValue(m_ctx->settings, platform::Setting::CatalogTemplate, m_state.origin.templatefile);
        shell::tell(m_services.messages,
                    QStringLiteral("缺省模板") + m_state.origin.templatefile + QStringLiteral("已设置"));
    }
    focusGrid();
}

void Formbm::saveWindowSize()
{
    platform::SettingsStore& settings = m_ctx->settings;
    for (int col = 0; col < 6; ++col)
        platform::writeListEntry(settings, platform::SettingList::ColumnWidths, QStringLiteral("col%1").arg(col),
                                 QString::number(grid().colWidth(col)));
    // Inside the MDI area the sub-window is measured, because its size includes the title bar and
    // borders; otherwise the window itself is measured.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    // Kept in twips, 1440 to the inch, so the stored size does not depend on the screen's
    // resolution; at 96 dots per inch 800 pixels are 12000 twips.
    platform::writeValue(settings, platform::Setting::WindowHeight,
                         QString::number(platform::pixelsToTwips(frame->height())));
    platform::writeValue(settings, platform::Setting::WindowWidth,
                         QString::number(platform::pixelsToTwips(frame->width())));
    shell::tell(m_services.messages, QStringLiteral("保存完毕"));
    focusGrid();
}

void Formbm::toggleSpanSubfields()
{
    m_state.layout.spansubfields = !m_state.layout.spansubfields;
    m_menus->item(QStringLiteral("mnuspansubfields"))->setChecked(m_state.layout.spansubfields);
    shell::tell(m_services.messages, m_state.layout.spansubfields ? QStringLiteral("打开子字段展开功能")
                                                                  : QStringLiteral("关闭子字段展开功能"));
    focusGrid();
}

void Formbm::toggleMemo()
{
    if (m_txtmemo->isVisible()) {
        m_txtmemo->hide();
        return;
    }
    m_txtmemo->raise();
    // Placed anew at each showing, in twips: at 96 dots per inch 450 is 30 pixels from the left,
    // and 3315 by 3885 is 221 by 259 pixels.
    m_txtmemo->setGeometry(platform::twipsToPixels(450), platform::twipsToPixels(50),
                           platform::twipsToPixels(3315), platform::twipsToPixels(3885));
    m_txtmemo->show();
}

void Formbm::loginLocal()
{
    // The dialog sets and clears the local-mode requests itself.
    shell::frmLogin::localLogin(m_services, true, this);
}

void Formbm::specialCharacters(const QString& mode)
{
    aids::CatalogAids* aids = m_services.cataloguing.aids;
    FormbmGrid& cells = *m_gridEditing;
    const int row = cells.row();
    const int col = cells.col();
    if (!aids || row < 2 || col != ColContent)
        return;
    // The picker works on what the open editor shows, at its caret; without one, on
    // what the record holds.
    auto* line = qobject_cast<platform::ChunkedLineEdit*>(cells.editor());
    auto* engine = dynamic_cast<EditEngine*>(m_actions.get());
    const QString text = line ? line->text() : engine ? engine->storedContent(row).value_or(QString()) : QString();
    // Without an editor the caret is the end of the text, so "abc" gives 3; with a selection it is
    // where the selection starts, otherwise the cursor.
    const int caret = !line                     ? int(text.size())
                      : line->hasSelectedText() ? line->selectionStart()
                                                : line->cursorPosition();
    const aids::SpecialCharResult picked = aids->pickSpecialChar(this, mode, text, caret);
    if (!picked.accepted)
        return;
    // The new text goes into both the cell and an open editor, so that they agree when
    // prepareEngine and the commit follow.
    grid().setText(row, col, picked.text);
    if (cells.editorOpen())
        cells.setEditorText(picked.text);
    // Both marks are set by hand because the text did not come through typing in the cell; they
    // show it as changed before prepareEngine and commitgridrow run.
    m_state.pending.celldirty = 1;
    grid().setCellData(row, col, 1);
    cells.prepareEngine();
    bool second = true;
    m_actions->commitgridrow(true, second);
    // The editor opens again once the window has handled what the commit started.
    QTimer::singleShot(0, this, [this, caret = picked.caret] {
        FormbmGrid& grid = *m_gridEditing;
        if (!grid.editorOpen())
            grid.beginEdit();
        if (auto* editor = qobject_cast<platform::ChunkedLineEdit*>(grid.editor())) {
            // A selection left over from opening the editor would be replaced by the next key
            // typed, so it is cleared before the caret is placed.
            editor->deselect();
            editor->setCursorPosition(caret);
            editor->setFocus(Qt::OtherFocusReason);
        }
    });
}

void Formbm::viewNotify()
{
    if (m_workflow)
        m_workflow->viewnotify();
}

void Formbm::openHelp()
{
    const QString help = m_files->programFolder() + QStringLiteral("help/BM.html");
    if (!shell::fileExists(help)) {
        shell::tell(m_services.messages, QStringLiteral("没有找到帮助文件：") + help);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

} // namespace editor
