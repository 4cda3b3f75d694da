// The authority window's menu and toolbar commands.
#include "authority/forms/Formgf.h"

#include "aids/CatalogAids.h"
#include "authority/AuthorityFiles.h"
#include "authority/AuthorityOpening.h"
#include "authority/AuthorityTexts.h"
#include "authority/AuthorityUpload.h"
#include "authority/UploadOptions.h"
#include "authority/AuthorityViews.h"
#include "authority/forms/FormgfMenus.h"
#include "editor/EditorTexts.h"
#include "platform/core/SettingKeys.h"
#include "platform/gui/GridView.h"
#include "platform/gui/HelpLauncher.h"
#include "shell/MDIMainForm.h"
#include "shell/RecordPrinter.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpener.h"
#include "shell/frmLogin.h"

#include <QAction>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolBar>

namespace authority {

namespace {

// The middle letter of a name's last three characters: "m" for a template.
bool namesTemplate(const QString& path)
{
    return path.size() >= 3 && path.right(3).at(1).toLower() == QLatin1Char('m');
}

} // namespace

void Formgf::serve(const QStringList& names, shell::PendingEdit pending, std::function<void()> run,
                   std::function<bool()> available)
{
    shell::CommandRegistry::Command command;
    command.names = names;
    command.run = std::move(run);
    command.available = std::move(available);
    command.pendingEdit = pending;
    // A key or a question's events never start a second command inside the first.
    command.oneAtATime = true;
    commands().add(std::move(command));
}

void Formgf::registerCommands()
{
    // What is typed in a box or a cell is finished first (asked as on leaving it), so a
    // command works on rows and a record that show the same, and nothing is saved or
    // sent half. The commands whose own question says every change is lost keep the
    // typing instead, to give it up once answered (the views are laid out again).
    commands().setSettle([this] { return finishPendingEdit(); });
    constexpr shell::PendingEdit settle = shell::PendingEdit::Settle;
    constexpr shell::PendingEdit keep = shell::PendingEdit::Keep;
    // The commands that open a new window are offered where the services can open one.
    const auto opens = [this] { return m_services.opener != nullptr; };
    serve(
        {QStringLiteral("mnuOriginEdit")}, settle, [this] { openNew(true, false); }, opens);
    serve(
        {QStringLiteral("mnuFileLoad"), QStringLiteral("tool:load")}, settle, [this] { openNew(false, false); },
        opens);
    serve({QStringLiteral("mnuFileSave"), QStringLiteral("tool:save")}, settle, [this] { saveRecord(); });
    serve({QStringLiteral("mnuFileSaveAs")}, settle, [this] { saveRecordAs(); });
    serve({QStringLiteral("mnuClose")}, keep, [this] { close(); });
    // Offered once the upload options dialog is connected, and only in a record window.
    serve(
        {QStringLiteral("mnuSubmit"), QStringLiteral("tool:submit")}, settle,
        [this] { m_upload->submit([this] { return m_uploadOptions ? m_uploadOptions(this) : UploadOptions(); }); },
        [this] { return bool(m_uploadOptions) && !m_state.templatemode; });
    serve({QStringLiteral("mnuPrint")}, settle, [this] { printRecord(); });
    serve({QStringLiteral("mnuPreview")}, settle, [this] { printPreview(); });
    serve({QStringLiteral("mnuPrintSetup")}, settle, [this] { printSetup(); });
    serve({QStringLiteral("mnuExit")}, keep, [this] { exitProgram(); });
    serve({QStringLiteral("mnufullscreen")}, settle, [this] { switchFullScreen(); });
    serve({QStringLiteral("mnuEditReset"), QStringLiteral("tool:reset")}, keep, [this] { resetRecord(); });
    serve(
        {QStringLiteral("mnumoduleload")}, settle, [this] { openNew(false, true); }, opens);
    serve({QStringLiteral("mnumodulesave")}, settle, [this] { saveTemplate(); });
    serve({QStringLiteral("mnumodulesaveas")}, settle, [this] { saveTemplateAs(); });
    serve(
        {QStringLiteral("mnumoduleChg")}, keep, [this] { changeTemplate(); },
        [this] { return m_services.cataloguing.aids != nullptr; });
    serve({QStringLiteral("mnumoddefault")}, settle, [this] { setDefaultTemplate(); });
    serve({QStringLiteral("mnuOptionTool")}, settle,
          [this] { toggleBar(QStringLiteral("mnuOptionTool"), m_menus->toolBar()); });
    serve({QStringLiteral("mnuOptionStatus")}, settle,
          [this] { toggleBar(QStringLiteral("mnuOptionStatus"), m_statusBar1); });
    serve(
        {QStringLiteral("mnuOptionSetting")}, settle, [this] { m_services.windows.showMarcSettingsDialog(this); },
        [this] { return m_services.windows.hasMarcSettingsDialog(); });
    serve({QStringLiteral("mnulogin")}, settle, [this] { shell::frmLogin::localLogin(m_services, true, this); });
    serve({QStringLiteral("mnuhelptopic")}, settle, [this] { openHelp(); });
    registerEditingCommands();
    commands().setChanged([this] { applyCommandStates(); });
    applyCommandStates();
}

void Formgf::applyCommandStates()
{
    for (const QString& name : m_menus->commandNames()) {
        if (QAction* action = name.startsWith(QLatin1String("tool:")) ? m_menus->button(name.mid(5))
                                                                      : m_menus->item(name))
            action->setEnabled(commands().isAvailable(name));
    }
}

void Formgf::openNew(bool newRecord, bool templateWindow)
{
    shell::AuthorityHandover handover;
    handover.authorityNewRecord = newRecord;
    handover.templateWindowFlag = templateWindow;
    m_services.opener->openAuthorityWindow(handover);
}

void Formgf::saveRecord()
{
    const QString path = m_state.recordfilename;
    if (path.isEmpty() || namesTemplate(path))
        return saveRecordAs();
    endBoxAdd(); // a field or subfield still waiting for its tag or code holds nothing to save
    if (m_files->saverecordfile(path))
        showSaved();
}

void Formgf::saveRecordAs()
{
    endBoxAdd();
    const QString path = askFile(recordSaveRequest());
    if (path.isEmpty())
        return;
    if (m_files->saverecordfile(path)) {
        m_state.recordfilename = path;
        showSaved();
    }
}

void Formgf::showSaved()
{
    // A field that holds nothing is not in the file: the window goes on showing what the file holds.
    const bool chosenWent = m_editing->takeOutUnwritten();
    m_views->marksaved();
    if (chosenWent)
        showCurrent();
}

void Formgf::saveTemplate()
{
    const QString path = m_state.templatefilename;
    // The program's own templates stay as shipped: a changed one gets a name of the user's.
    const bool shipped = path.startsWith(shell::shellState().folders.programFolder);
    if (path.isEmpty() || !namesTemplate(path) || shipped)
        return saveTemplateAs();
    m_files->savetemplatefile(path);
}

void Formgf::saveTemplateAs()
{
    const QString path = askFile(templateSaveRequest());
    if (path.isEmpty())
        return;
    if (m_files->savetemplatefile(path))
        m_state.templatefilename = path;
}

void Formgf::resetRecord()
{
    if (shell::tell(m_ctx->messages, editor::editorString(texts::kChangesLost), platform::Buttons::OkCancel,
                    platform::Icon::Question)
        != platform::Answer::Ok)
        return;
    m_opening->reset();
    afterShow();
}

void Formgf::changeTemplate()
{
    if (shell::tell(m_ctx->messages, editor::editorString(texts::kEmptyFieldsGo), platform::Buttons::OkCancel,
                    platform::Icon::Question)
        != platform::Answer::Ok)
        return;
    const aids::TemplateChoice choice = m_services.cataloguing.aids->chooseTemplate(this, QString(), {});
    // The ready templates of the module folder are bibliographic: only a file
    // of the cataloguer's own can be an authority template.
    if (choice.cancelled() || choice.material != 6)
        return;
    const QString path = askFile(templateOpenRequest(choice.database));
    if (path.isEmpty())
        return;
    if (!m_opening->changetemplate(path)) {
        shell::tell(m_ctx->messages, QStringLiteral("模板中没有字段，记录没有改变"));
        return;
    }
    afterShow();
}

void Formgf::setDefaultTemplate()
{
    if (m_state.templatefilename.isEmpty()) {
        shell::tell(m_ctx->messages, editor::editorString(texts::kNoTemplateFile));
        return;
    }
    platform::writeValue(m_ctx->settings, platform::Setting::AuthorityTemplate, m_state.templatefilename);
}

void Formgf::printRecord()
{
    shell::setDefaultFont();
    shell::printText(m_services.messages, *m_state.editrecord, QString(), QString());
    m_fg3->setFocus();
}

void Formgf::printPreview()
{
    QString text;
    if (!shell::recordPrintText(shell::printedFields(*m_state.editrecord), QString(), QString(), &text))
        return;
    QPrintPreviewDialog dialog(&shell::currentPrinter(), this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&text](QPrinter* printer) {
        QTextDocument document;
        document.setDefaultFont(shell::currentPrinterFont());
        document.setPlainText(text);
        shell::printDocument(document, *printer);
    });
    dialog.exec();
}

void Formgf::printSetup()
{
    QPageSetupDialog dialog(&shell::currentPrinter(), this);
    dialog.exec();
}

void Formgf::exitProgram()
{
    // The main window's close asks each window as it closes.
    if (shell::MDIMainForm* main = shell::shellState().windows.mainWindow)
        main->close();
    else
        close();
}

void Formgf::toggleBar(const QString& itemName, QWidget* bar)
{
    QAction* item = m_menus->item(itemName);
    const bool shown = bar->isHidden();
    bar->setVisible(shown);
    item->setChecked(shown);
}

void Formgf::openHelp()
{
    const platform::HelpLauncher help;
    if (!help.show(QStringLiteral("authority.html")))
        shell::tell(m_ctx->messages, QStringLiteral("没有找到帮助文件：")
                                         + help.pageUrl(QStringLiteral("authority.html")).toString());
}

} // namespace authority
