// The cataloguing window's menu and toolbar commands: each item and button is
// a command of the window's registry, enabled while what it needs is installed
// and the window's situation allows it (allowCommand), and the
// commands of the File, Edit, Template, Options, Settings, Window and Help
// menus and of the toolbar.

#include "editor/Formbm.h"

#include "aids/CatalogAids.h"
#include "editor/EditActions.h"
#include "editor/EditorTexts.h"
#include "editing/FieldConfig.h"
#include "editor/FormbmMenus.h"
#include "editor/FormbmGrid.h"
#include "editor/FormbmPinyin.h"
#include "editor/TreeNavigator.h"
#include "platform/gui/KeyedTreeModel.h"
#include "editor/QtFileDialogs.h"
#include "editor/RecordEdits.h"
#include "editor/RecordFiles.h"
#include "editor/RecordChecks.h"
#include "editor/RecordViews.h"
#include "editor/SubmitWorkflow.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/WindowsColor.h"
#include "shell/RecordPrinter.h"
#include "shell/ShellHelpers.h"
#include "shell/ShellState.h"
#include "shell/TarnicHost.h"
#include "shell/WindowCommands.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpeners.h"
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
    const QStringList endings = cnmarc
        ? QStringList{QStringLiteral(".csl"), QStringLiteral(".csu"), QStringLiteral(".csf")}
        : QStringList{QStringLiteral(".usl"), QStringLiteral(".usu"), QStringLiteral(".usf")};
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

void say(const QString& text)
{
    platform::msgBox(text, platform::Buttons::Ok, platform::Icon::None, platform::kProductTitle);
}

// Commands of the editing engine, by item or button, with the operation they need.
const QHash<QString, QString>& engineCommands()
{
    static const QHash<QString, QString> commands = {
        {QStringLiteral("pop_addzd"), QStringLiteral("addField")},
        {QStringLiteral("mnuEditInsertWord"), QStringLiteral("addField")},
        {QStringLiteral("tool:addzd"), QStringLiteral("addField")},
        {QStringLiteral("pop_addsubzd"), QStringLiteral("addSubfield")},
        {QStringLiteral("mnuEditInsertSubword"), QStringLiteral("addSubfield")},
        {QStringLiteral("tool:addsubzd"), QStringLiteral("addSubfield")},
        {QStringLiteral("pop_delete"), QStringLiteral("deleteSelection")},
        {QStringLiteral("mnuEditDelete"), QStringLiteral("deleteSelection")},
        {QStringLiteral("tool:delete"), QStringLiteral("deleteSelection")},
        {QStringLiteral("pop_edit"), QStringLiteral("editCoded")},
        {QStringLiteral("mnueditedit"), QStringLiteral("editCoded")},
        {QStringLiteral("pop_cut"), QStringLiteral("cutSelection")},
        {QStringLiteral("mnuEditCut"), QStringLiteral("cutSelection")},
        {QStringLiteral("tool:cut"), QStringLiteral("cutSelection")},
        {QStringLiteral("pop_copy"), QStringLiteral("copySelection")},
        {QStringLiteral("mnuEditCopy"), QStringLiteral("copySelection")},
        {QStringLiteral("tool:copy"), QStringLiteral("copySelection")},
        {QStringLiteral("pop_paste"), QStringLiteral("paste")},
        {QStringLiteral("mnuEditPaste"), QStringLiteral("paste")},
        {QStringLiteral("tool:paste"), QStringLiteral("paste")},
        {QStringLiteral("tool:addgc"), QStringLiteral("addholdingsfield")},
        {QStringLiteral("tool:createrelative"), QStringLiteral("fillfromisbn")},
        {QStringLiteral("pop_controlledvol"), QStringLiteral("controlledvocabulary")},
        {QStringLiteral("pop_HelpMarc"), QStringLiteral("helppages")},
        {QStringLiteral("pop_RDAtoolkit"), QStringLiteral("helppages")},
    };
    return commands;
}

// Commands that open a dialog of another subsystem: enabled when it registered one.
struct DialogCommand
{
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

QAction* actionOf(const FormbmMenus& menus, const QString& name)
{
    return name.startsWith(QLatin1String("tool:")) ? menus.button(name.mid(5)) : menus.item(name);
}

// The pinyin commands need the aids and the insertion engine.
const QStringList& pinyinCommands()
{
    static const QStringList commands = {QStringLiteral("mnupy"), QStringLiteral("tool:createpyzd"),
                                         QStringLiteral("tool:createallpy")};
    return commands;
}

} // namespace

const QStringList& workflowCommands()
{
    static const QStringList commands = {
        QStringLiteral("mnusavetodb"), QStringLiteral("mnu_replace"), QStringLiteral("mnuSubmit"),
        QStringLiteral("mnulogremote"), QStringLiteral("pop_ReportRecord"),
        QStringLiteral("tool:savetodb"), QStringLiteral("tool:submit"), QStringLiteral("tool:USubmit"),
        QStringLiteral("tool:login"), QStringLiteral("tool:replace"),
        QStringLiteral("tool:ReportRecord"), QStringLiteral("tool:DelRecord"),
    };
    return commands;
}

bool runWorkflowCommand(SubmitWorkflow& workflow, const QString& name, platform::MessageSink& messages,
                        const platform::GridModel& grid, int row)
{
    if (name == QLatin1String("mnusavetodb")) {
        if (messages.show(QStringLiteral("是否保存到本地库?"), platform::Buttons::YesNo, platform::Icon::None,
                          platform::kProductTitle)
            != platform::Answer::Yes)
            return false;
        workflow.savetolocalstore();
    } else if (name == QLatin1String("tool:savetodb")) {
        workflow.savetolocalstore();
    } else if (name == QLatin1String("mnuSubmit") || name == QLatin1String("tool:submit")) {
        workflow.mnuSubmit_Click();
    } else if (name == QLatin1String("tool:USubmit")) {
        workflow.markrecordupdated();
    } else if (name == QLatin1String("mnu_replace") || name == QLatin1String("tool:replace")) {
        workflow.mnu_replace();
    } else if (name == QLatin1String("mnulogremote") || name == QLatin1String("tool:login")) {
        workflow.mnulogremote();
    } else if (name == QLatin1String("tool:DelRecord")) {
        workflow.requestrecorddeletion();
    } else if (name == QLatin1String("pop_ReportRecord")) {
        workflow.pop_ReportRecord_Click(grid, row);
    } else {
        workflow.reportrecordproblem();
    }
    return true;
}

void Formbm::bindCommands()
{
    registerCommands();
    // From now on every command that lands or goes re-applies the enables.
    commands().setChanged([this] { applyCommandStates(); });
    connect(m_menus, &FormbmMenus::command, this, [this](const QString& name) { commands().run(name); });
    applyCommandStates();
}

void Formbm::serve(const QString& name, std::function<void()> run, std::function<bool()> owner)
{
    if (owner)
        m_commandOwners.insert(name, std::move(owner));
    else
        m_commandOwners.remove(name);
    commands().add(name, std::move(run), [this, name] {
        return commandAvailable(name) && m_commandAllowed.value(name, true);
    });
}

void Formbm::registerCommands()
{
    const auto checks = [this] { return m_services.checks != nullptr; };
    for (const char* name : {"mnuCheckData", "tool:checkdata"})
        serve(QLatin1String(name), [this] { mnuCheckData_Click(); }, checks);
    serve(QStringLiteral("mnucheckmarc"), [this] { showcheckdialog(); }, checks);
    for (auto it = engineCommands().cbegin(); it != engineCommands().cend(); ++it) {
        const QString name = it.key();
        const QString op = it.value();
        serve(name, [this, name, op] {
            if (!boxCommand(name))
                engineCommand(op);
        }, [this, op] { return m_actions->available(op) || boxCommandAvailable(op); });
    }
    for (const QString& name : pinyinCommands())
        serve(name, [this, name] { pinyinCommand(name); },
              [this] { return m_services.aids && m_actions->available(QStringLiteral("insertfield")); });
    for (auto it = dialogCommands().cbegin(); it != dialogCommands().cend(); ++it) {
        const DialogCommand dialog = it.value();
        serve(it.key(), [this, dialog] { (m_services.windows.*dialog.show)(this); },
              [this, dialog] { return (m_services.windows.*dialog.has)(); });
    }
    if (m_workflow) {
        for (const QString& name : workflowCommands())
            serve(name, [this, name] { workflowCommand(name); },
                  [this, name] { return m_workflow->available(name); });
    }
    registerWindowCommands();
}

void Formbm::registerWindowCommands()
{
    static const QHash<QString, std::function<void(Formbm*)>> commands = {
        {QStringLiteral("mnunewquery"), [](Formbm* w) {
             w->finishPendingEdit();
             shell::ResultWindowRequest request;
             request.kind = QStringLiteral("select");
             request.format = QStringLiteral("cnmarc");
             shell::openResultWindow(request);
         }},
        {QStringLiteral("mnudefault"), [](Formbm*) {
             shell::CatalogHandover handover;
             handover.originalCataloguing = true;
             handover.editorOpenMode = 0;
             shell::openCatalogWindow(handover);
         }},
        {QStringLiteral("mnuFileLoad"), [](Formbm* w) {
             w->finishPendingEdit();
             shell::CatalogHandover handover;
             handover.editorOpenMode = 2;
             shell::openCatalogWindow(handover);
         }},
        {QStringLiteral("mnuselect"), [](Formbm*) {
             shell::CatalogHandover handover;
             handover.editorOpenMode = 1;
             handover.originalCataloguing = true;
             shell::openCatalogWindow(handover);
         }},
        {QStringLiteral("mnusaveas1"), [](Formbm* w) { w->saverecordas(false); }},
        {QStringLiteral("tool:save"), [](Formbm* w) { w->saverecordas(false); }},
        {QStringLiteral("mnusaveas2"), [](Formbm* w) { w->saverecordas(true); }},
        {QStringLiteral("mnuexport"), [](Formbm* w) { w->exportRecord(); }},
        {QStringLiteral("mnuClose"), [](Formbm* w) { w->close(); }},
        {QStringLiteral("mnuPrint"), [](Formbm* w) { w->printRecord(); }},
        {QStringLiteral("mnulastfile1"), [](Formbm* w) {
             w->reloadFromFile(w->m_menus->item(QStringLiteral("mnulastfile1"))->text().mid(3));
         }},
        {QStringLiteral("mnuExit"), [](Formbm* w) { shell::exitFromChild(*w, shell::ExitPrompt::WithoutPrompt); }},
        {QStringLiteral("mnurestore"), [](Formbm* w) { w->restoreRecord(); }},
        {QStringLiteral("mnuInsertS"), [](Formbm* w) { w->specialCharacters(QStringLiteral("all")); }},
        {QStringLiteral("tool:specialall"), [](Formbm* w) { w->specialCharacters(QStringLiteral("all")); }},
        {QStringLiteral("tool:special"), [](Formbm* w) { w->specialCharacters(QStringLiteral("register")); }},
        {QStringLiteral("mnufullscreen"), [](Formbm* w) { w->switchFullScreen(); }},
        {QStringLiteral("mnutemplatesave"), [](Formbm* w) { w->saveTemplate(); }},
        {QStringLiteral("mnusaveastemplate"), [](Formbm* w) { w->saveTemplateAs(); }},
        {QStringLiteral("mnumoduleChg"), [](Formbm* w) { w->changeTemplate(); }},
        {QStringLiteral("tool:chgmodule"), [](Formbm* w) { w->changeTemplate(); }},
        {QStringLiteral("mnumoddefault"), [](Formbm* w) { w->setDefaultTemplate(); }},
        {QStringLiteral("tool:setmoduledef"), [](Formbm* w) { w->setDefaultTemplate(); }},
        {QStringLiteral("mnuloglocale"), [](Formbm* w) { w->loginLocal(); }},
        {QStringLiteral("mnumemo"), [](Formbm* w) { w->toggleMemo(); }},
        {QStringLiteral("mnuOptionSetting"), [](Formbm* w) { w->m_services.windows.showMarcSettingsDialog(w); }},
        {QStringLiteral("mnudbset"), [](Formbm* w) { w->m_services.windows.showHostsDialog(w); }},
        {QStringLiteral("mnusavecolwidth"), [](Formbm* w) { w->saveWindowSize(); }},
        {QStringLiteral("mnuspansubfields"), [](Formbm* w) { w->toggleSpanSubfields(); }},
        {QStringLiteral("tool:viewnotify"), [](Formbm* w) { w->viewNotify(); }},
        {QStringLiteral("tool:load"), [](Formbm* w) { w->commands().run(QStringLiteral("mnuFileLoad")); }},
        {QStringLiteral("mnuCascade"), [](Formbm*) { shell::cascadeChildWindows(); }},
        {QStringLiteral("mnutile"), [](Formbm*) { shell::tileChildWindows(); }},
        {QStringLiteral("mnuarrange"), [](Formbm*) { shell::arrangeChildIcons(); }},
        {QStringLiteral("mnuhelptopic"), [](Formbm* w) { w->openHelp(); }},
        {QStringLiteral("mnuabout"), [](Formbm* w) {
             shell::frmAbout about(w);
             about.exec();
         }},
    };
    // What a command needs beyond the window itself.
    static const QHash<QString, std::function<bool(const Formbm*)>> owners = {
        {QStringLiteral("mnuselect"), [](const Formbm* w) { return w->m_services.aids != nullptr; }},
        {QStringLiteral("mnumoduleChg"), [](const Formbm* w) { return w->m_services.aids != nullptr; }},
        {QStringLiteral("tool:chgmodule"), [](const Formbm* w) { return w->m_services.aids != nullptr; }},
        {QStringLiteral("mnuOptionSetting"), [](const Formbm* w) { return w->m_services.windows.hasMarcSettingsDialog(); }},
        {QStringLiteral("mnudbset"), [](const Formbm* w) { return w->m_services.windows.hasHostsDialog(); }},
        // The workflow's notice session.
        {QStringLiteral("tool:viewnotify"), [](const Formbm* w) {
             return w->m_workflow && w->m_workflow->viewNotifyAvailable();
         }},
    };
    for (auto it = commands.cbegin(); it != commands.cend(); ++it) {
        const std::function<void(Formbm*)> run = it.value();
        const std::function<bool(const Formbm*)> owner = owners.value(it.key());
        serve(it.key(), [this, run] { run(this); },
              owner ? std::function<bool()>([this, owner] { return owner(this); }) : std::function<bool()>());
    }
}

bool Formbm::commandAvailable(const QString& name) const
{
    if (!commands().has(name))
        return false;
    const auto owner = m_commandOwners.constFind(name);
    return owner == m_commandOwners.cend() || (*owner)();
}

void Formbm::allowCommand(const QString& name, bool allowed)
{
    if (m_commandAllowed.value(name, true) == allowed)
        return;
    m_commandAllowed.insert(name, allowed);
    if (QAction* action = actionOf(*m_menus, name))
        action->setEnabled(commands().isAvailable(name));
}

void Formbm::resetRowRules()
{
    for (auto it = engineCommands().cbegin(); it != engineCommands().cend(); ++it)
        m_commandAllowed.remove(it.key());
    m_commandAllowed.remove(QStringLiteral("pop_ReportRecord"));
}

void Formbm::applyCommandStates()
{
    for (const QString& name : m_menus->commandNames()) {
        if (QAction* action = actionOf(*m_menus, name))
            action->setEnabled(commands().isAvailable(name));
    }
}

bool Formbm::pinyinCommand(const QString& name)
{
    aids::CatalogAids* aids = m_services.aids;
    if (!aids)
        return true;
    finishPendingEdit();
    if (name == QLatin1String("tool:createpyzd")) {
        platform::TreeNode* node = m_state.selection.currentnode;
        if (node && TreeNavigator::nodeKind(node) == 3)
            node = node->parent();
        if (node && TreeNavigator::nodeKind(node) == 2)
            aids->fieldpinyin(*m_pinyin, node->key());
    } else {
        aids->generatepinyinall(*m_pinyin);
    }
    return true;
}

void Formbm::engineCommand(const QString& op)
{
    EditActions& a = *m_actions;
    // The engine settles the pending edit itself: it must read what the box and the
    // open editor show now.
    commitContentBox();
    m_gridEditing->prepareEngine();
    if (op == QLatin1String("addField") || op == QLatin1String("addSubfield")) {
        op == QLatin1String("addField") ? a.addField() : a.addSubfield();
        // Nothing added: the edit the engine settled (or gave up) must not stay in an
        // editor, whose text a later move would write into the cell unchecked.
        if (!m_state.pending.adding && m_state.pending.celldirty != 1)
            m_gridEditing->settleEditor();
        m_gridEditing->editAddedRow();
        return;
    }
    if (op == QLatin1String("deleteSelection")) a.deleteSelection();
    else if (op == QLatin1String("editCoded")) a.editCoded();
    else if (op == QLatin1String("cutSelection")) a.cutSelection();
    else if (op == QLatin1String("copySelection")) a.copySelection();
    else if (op == QLatin1String("paste")) a.paste();
    else if (op == QLatin1String("addholdingsfield")) a.addholdingsfield();
    else if (op == QLatin1String("fillfromisbn")) a.fillfromisbn(QStringLiteral("all"));
    if (m_state.pending.celldirty != 1) {
        m_gridEditing->settleEditor();
        followEngineCursor();
    }
}

void Formbm::followEngineCursor()
{
    // The engine reselects after removing rows (cut, delete): the grid's cursor, which
    // the removal only shifted, goes to the cell the engine selected, or the next key
    // typed would edit a row the engine does not take for the current one.
    const EditorSelection& sel = m_state.selection;
    if (!m_state.layout.fullscreen || m_state.pending.adding || sel.cursorrow < grid().fixedRows() || sel.cursorrow >= grid().rows()
        || sel.cursorcol < 1 || sel.cursorcol >= grid().cols())
        return;
    if (m_fg3->row() != sel.cursorrow || m_fg3->col() != sel.cursorcol)
        m_gridEditing->setCurrentCell(sel.cursorrow, sel.cursorcol);
}

void Formbm::workflowCommand(const QString& name)
{
    finishPendingEdit();
    if (!runWorkflowCommand(*m_workflow, name, m_ctx->messages, grid(), m_fg3->row()))
        focusGrid();
}

bool Formbm::CheckMarc(int mode, const QString& selection)
{
    RecordChecks* checks = m_services.checks;
    return !checks || checks->CheckMarc(*this, mode, selection);
}

void Formbm::mnuCheckData_Click()
{
    if (RecordChecks* checks = m_services.checks) {
        // The check reads the record: it sees what the open editor and the box show.
        finishPendingEdit();
        checks->mnuCheckData_Click(*this);
    }
}

void Formbm::showcheckdialog()
{
    if (RecordChecks* checks = m_services.checks)
        checks->showcheckdialog(*this);
}

void Formbm::ask(const QString& text)
{
    say(text);
}

void Formbm::saverecordas(bool simpletext)
{
    finishPendingEdit();
    const bool cnmarc = m_state.marcformat == QLatin1String("cnmarc");
    const QString prefix = cnmarc ? QStringLiteral("cnmarc") : QStringLiteral("usmarc");
    const QString e = cnmarc ? QStringLiteral("cs") : QStringLiteral("us");
    const QString txt = simpletext ? QStringLiteral(".txt") : QString();
    FileRequest request;
    request.folder = m_files->recordFolder();
    request.proposedName = m_state.origin.recordfile;
    request.save = true;
    request.filter = QStringLiteral("%1 record GBK Text (*.%2l%3)|*.%2l%3|%1 unicode(UCS-2) Text (*.%2u%3)|*.%2u%3|%1 unicode(UTF-8) Text (*.%2f%3)|*.%2f%3")
                         .arg(prefix, e, txt);
    request.filterIndex = encodingFilterIndex(m_files->recordCharset());
    for (;;) {
        const QString path = askFile(request);
        if (path.isEmpty())
            return;
        if (acceptedRecordName(path, cnmarc, simpletext)) {
            if (m_files->writerecordfile(path, false, simpletext)) {
                m_views->marksaved();
                showRecentFile();
            }
            focusGrid();
            return;
        }
        say(QStringLiteral("文件名有误，请重新选择！"));
    }
}

void Formbm::exportRecord()
{
    finishPendingEdit();
    if (m_state.origin.exportfile.isEmpty()) {
        const bool cnmarc = m_state.marcformat == QLatin1String("cnmarc");
        const QString prefix = cnmarc ? QStringLiteral("cnmarc") : QStringLiteral("usmarc");
        const QString e = cnmarc ? QStringLiteral("co") : QStringLiteral("uo");
        FileRequest request;
        request.folder = m_files->userDataFolder() + QStringLiteral("download/");
        request.save = true;
        request.filter = QStringLiteral("%1 record simple Text (*.%2l)| *.%2l|%1 record unicode(UCS-2) (*.%2u)|*.%2u|%1 record unicode(UTF-8) (*.%2f)|*.%2f")
                             .arg(prefix, e);
        request.filterIndex = encodingFilterIndex(m_files->recordCharset());
        const QString path = askFile(request);
        if (path.isEmpty())
            return;
        m_state.origin.exportfile = path;
    }
    if (m_files->writerecordfile(m_state.origin.exportfile, true, false))
        showRecentFile();
    focusGrid();
}

void Formbm::resetAfterReload()
{
    m_state.selection.cursorcol = 0;
    m_state.selection.rowkind = 0;
    for (QWidget* box : findChildren<QWidget*>()) {
        if (box->property("changeMark").isValid())
            box->setProperty("changeMark", QStringLiteral("0"));
    }
    if (m_fg3->row() >= 0 && m_fg3->col() >= 0)
        grid().setCellData(m_fg3->row(), m_fg3->col(), QVariant());
}

void Formbm::reloadFromFile(const QString& path)
{
    // A file that cannot be read changes nothing: the window keeps its record,
    // its kind and its file name, and saves as before.
    if (!m_files->openrecordfile(path))
        return;
    shell::shellState().catalogHandover.recordHandedOver = false;
    m_state.origin.handedover = false;
    m_state.upload.submitfresh = true;
    m_state.origin.recordfile = path;
    setUpdatesEnabled(false);
    resetAfterReload();
    initwindow();
    showrecordtype();
    buildviews(true);
    setUpdatesEnabled(true);
}

void Formbm::restoreRecord()
{
    if (platform::msgBox(editorString(2235), platform::Buttons::OkCancel, platform::Icon::None, QString())
        == platform::Answer::Ok) {
        m_state.origin.replaced = false;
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
    finishPendingEdit();
    if (shell::printRecordAsked(*m_state.editrecord, this) == shell::PrintOutcome::Printed)
        say(QStringLiteral("打印正确提交"));
    focusGrid();
}

void Formbm::saveTemplate()
{
    finishPendingEdit();
    const QString path = m_state.origin.templatefile;
    if (path.isEmpty())
        return saveTemplateAs();
    const QString extension = path.section(QLatin1Char('.'), -1);
    if (extension.size() == 3 && extension.at(1) == QLatin1Char('m')) {
        if (platform::msgBox(QStringLiteral("是否修改系统基本模板？"), platform::Buttons::YesNo,
                             platform::Icon::None, QString()) != platform::Answer::Yes)
            return saveTemplateAs();
        // The program folder is read-only: a changed template goes to the user's module folder.
        QString target = path;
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
    finishPendingEdit();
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

void Formbm::changeTemplate()
{
    aids::CatalogAids* aids = m_services.aids;
    if (!aids)
        return;
    shell::shellState().catalogHandover.recordHandedOver = false;
    const aids::TemplateChoice choice = aids->chooseTemplate(this, QStringLiteral("chg"), {});
    if (choice.cancelled())
        return;
    // The chooser's choice becomes the window's kind only with a template read.
    const RecordKind before = m_files->kind();
    const QString templateBefore = m_state.origin.templatefile;
    m_files->templatekey(choice);
    QString path = m_state.origin.templatefile;
    if (choice.material == 6)
        path = askFile(templateFileRequest(choice.database));
    if (path.isEmpty() || !m_files->openrecordfile(path)) {
        m_files->setKind(before);
        m_state.origin.templatefile = templateBefore;
        return;
    }
    m_state.origin.templatefile = path;
    resetAfterReload();
    setUpdatesEnabled(false);
    initwindow();
    buildviews(true);
    showrecordtype();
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
        say(editorString(2236));
    } else {
        m_ctx->settings.writeSetting(platform::kInstallKey, QStringLiteral("defaultmodule\\defaultmodule"),
                                     QStringLiteral("Filename"), m_state.origin.templatefile);
        say(QStringLiteral("缺省模板") + m_state.origin.templatefile + QStringLiteral("已设置"));
    }
    focusGrid();
}

void Formbm::saveWindowSize()
{
    finishPendingEdit();
    platform::SettingsStore& settings = m_ctx->settings;
    for (int col = 0; col < 6; ++col)
        settings.writeSetting(platform::kInstallKey, QStringLiteral("defaultcolwidth"),
                              QStringLiteral("col%1").arg(col), QString::number(grid().colWidth(col)));
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    settings.writeSetting(platform::kInstallKey, QStringLiteral("defaultwindowsize"), QStringLiteral("height"),
                          QString::number(platform::pixelsToTwips(frame->height())));
    settings.writeSetting(platform::kInstallKey, QStringLiteral("defaultwindowsize"), QStringLiteral("width"),
                          QString::number(platform::pixelsToTwips(frame->width())));
    say(QStringLiteral("保存完毕"));
    focusGrid();
}

void Formbm::toggleSpanSubfields()
{
    finishPendingEdit();
    m_state.layout.spansubfields = !m_state.layout.spansubfields;
    m_menus->item(QStringLiteral("mnuspansubfields"))->setChecked(m_state.layout.spansubfields);
    say(m_state.layout.spansubfields ? QStringLiteral("打开子字段展开功能") : QStringLiteral("关闭子字段展开功能"));
    focusGrid();
}

void Formbm::toggleMemo()
{
    if (m_txtmemo->isVisible()) {
        m_txtmemo->hide();
        return;
    }
    m_txtmemo->raise();
    m_txtmemo->setGeometry(platform::twipsToPixels(450), platform::twipsToPixels(50),
                           platform::twipsToPixels(3315), platform::twipsToPixels(3885));
    m_txtmemo->show();
}

void Formbm::loginLocal()
{
    // The dialog sets and clears the local-mode requests itself.
    shell::frmLogin::localLogin(true, this);
}

void Formbm::specialCharacters(const QString& mode)
{
    aids::CatalogAids* aids = m_services.aids;
    FormbmGrid& cells = *m_gridEditing;
    const int row = cells.row();
    const int col = cells.col();
    if (!aids || row < 2 || col != ColContent)
        return;
    // The picker works on what the open editor shows, at its caret.
    auto* line = qobject_cast<QLineEdit*>(cells.editor());
    const QString text = line ? line->text() : grid().text(row, col);
    const int caret = !line ? int(text.size())
                            : line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const aids::SpecialCharResult picked = aids->pickSpecialChar(this, mode, text, caret);
    if (!picked.accepted)
        return;
    grid().setText(row, col, picked.text);
    if (cells.editorOpen())
        cells.setEditorText(picked.text);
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
        if (auto* editor = qobject_cast<QLineEdit*>(grid.editor())) {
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
        say(QStringLiteral("没有找到帮助文件：") + help);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

} // namespace editor
