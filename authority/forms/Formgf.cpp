/*
 * Builds and runs the authority editing window: a tree, a grid and a row of edit boxes over one
 * shared state. Helper objects do the opening, selecting, editing and uploading on a common
 * context, while the window turns Qt events into calls on them and shows the result. Opening fills
 * the state first, then lays the window out, empties the boxes and switches to the grid-only view.
 * A click passes through the selection helper, which returns what the boxes should show, and
 * applyBoxes puts that on screen. Pane positions are kept in twips in m_layout and become pixels
 * only when applied.
 */
#include "authority/forms/Formgf.h"

#include "authority/AuthorityTexts.h"
#include "editing/FieldOrder.h"
#include "editing/KeyBindings.h"
#include "authority/FieldCommands.h"

#include "authority/AuthorityFiles.h"
#include "authority/AuthorityOpening.h"
#include "authority/AuthoritySelection.h"
#include "authority/AuthorityUpload.h"
#include "authority/AuthorityViews.h"
#include "authority/CellEditing.h"
#include "editing/SplitterRule.h"
#include "authority/forms/FormgfMenus.h"
#include "editor/EditorTexts.h"
#include "editor/KeyTable.h"
#include "editor/QtFileDialogs.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/VbRuntime.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "platform/gui/LiteralText.h"
#include "platform/gui/WindowsColor.h"
#include "shell/ErrorMessages.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "z39_50_control/Tarnic.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

using platform::pixelsToTwips;
using platform::TreeNode;
using platform::twipsToPixels;

namespace authority {

namespace {

// Takes twips. A negative width or height, which a layout for a very small window could yield,
// becomes 0 before it reaches the widget.
void place(QWidget* widget, const Pane& pane)
{
    widget->setGeometry(twipsToPixels(pane.left), twipsToPixels(pane.top), twipsToPixels(std::max(pane.width, 0)),
                        twipsToPixels(std::max(pane.height, 0)));
}

void place(QWidget* widget, int left, int top, int width, int height)
{
    place(widget, Pane{left, top, width, height});
}

// The editors' modified markers; "0" while their text is as shown.
void setChangeMark(QWidget* box, const char* mark)
{
    box->setProperty("changeMark", QString::fromLatin1(mark));
}

// What the panes leave below them for the status bar, in twips: the window
// height the layout works with is the client's plus this.
constexpr int kFrameAllowance = 450;

} // namespace

// The order of the steps matters: the widgets come before the context, since grid() and
// treeModel() reach through the views, and the context before the helpers, which are each given
// the helpers made ahead of them. The key filter goes in last, when everything it may call exists.
Formgf::Formgf(const AuthorityServices& services, UploadOptionsDialog uploadOptions,
               const shell::AuthorityHandover& handover, QWidget* parent)
    : ChildWindow(Kind::Authority, parent),
      m_services(services),
      m_uploadOptions(std::move(uploadOptions)),
      m_handover(handover)
{
    // Needed before buildWidgets, which already asks editorString for the caption of the indicator
    // label.
    editor::registerEditorStrings();
    setWindowTitle(QStringLiteral("规范编目窗体："));
    buildWidgets();
    m_ctx.reset(new AuthorityContext{m_state, grid(), treeModel(), m_services.settings, m_services.messages,
                                     shell::shellState().colours, m_services.cataloguing.clipboard});
    m_views = std::make_unique<AuthorityViews>(*m_ctx);
    m_selection = std::make_unique<AuthoritySelection>(*m_ctx, *m_views);
    m_files = std::make_unique<AuthorityFiles>(*m_ctx);
    m_opening = std::make_unique<AuthorityOpening>(*m_ctx, *m_views, *m_files);
    m_sync = std::make_unique<RecordSync>(*m_ctx, *m_views);
    m_editing = std::make_unique<FieldEditing>(*m_ctx, *m_views, *m_sync);
    m_commands = std::make_unique<FieldCommands>(*m_ctx, *m_views, *m_sync, *m_editing);
    buildCellEditors();
    m_tarnic1 = new shell::TarnicHost(this, m_services);
    // Has to exist before makeUpload, which dereferences it.
    m_timer1 = std::make_unique<shell::QtTickSource>();
    makeUpload();
    registerCommands();
    m_views->initgrid();
    // The window sees every key before its controls (Ctrl+D, A, S, M).
    qApp->installEventFilter(this);
}

Formgf::~Formgf() = default;

// Runs once from the constructor and again for each new watchdog. It replaces the upload object
// but keeps the same control, so the wiring below must bear being repeated.
void Formgf::makeUpload()
{
    m_upload = std::make_unique<AuthorityUpload>(*m_ctx, m_tarnic1->control(), *m_timer1,
                                                 [this](int panel, const QString& text) {
                                                     setStatusText(panel, text);
                                                 });
    m_upload->setBeforeConnect([this] { m_tarnic1->applyProxySettings(); });
    Tarnic& control = m_tarnic1->control();
    // Drops the window's connections from an earlier run; without this, each response after
    // setWatchdog would reach the upload twice. The lambdas look up m_upload when they are called,
    // so they find the current object.
    disconnect(&control, nullptr, this, nullptr);
    connect(&control, &Tarnic::OnConnected, this, [this](int error) { m_upload->onConnected(error); });
    // The seven strings in front are ignored; only the outcome, the error number and the message
    // go on to the upload.
    connect(&control, &Tarnic::OnInitResponse, this,
            [this](const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                   const QString&, bool result, int error,
                   const QString& message) { m_upload->onInitResponse(result, error, message); });
    connect(&control, &Tarnic::OnESResponse, this,
            [this](int es, const QString& esError, int update, const QString& updateError, int error,
                   const QString& message) {
                m_upload->onESResponse(es, esError, update, updateError, error, message);
            });
}

// The upload is made over the tick source it is given, so exchanging the source means making the
// upload anew.
void Formgf::setWatchdog(std::unique_ptr<shell::TickSource> watchdog)
{
    m_timer1 = std::move(watchdog);
    makeUpload();
}

// The grid view holds the model, so this can be called only once buildWidgets has made m_fg3. The
// same goes for treeModel() and m_tvwdb.
platform::GridModel& Formgf::grid() const
{
    return *m_fg3->grid();
}

platform::KeyedTreeModel& Formgf::treeModel() const
{
    return *m_tvwdb->tree();
}

QMenu* Formgf::popupMenu() const
{
    return m_menus->popupMenu();
}

void Formgf::buildWidgets()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menus = new FormgfMenus(this);
    layout->setMenuBar(m_menus->menuBar());
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    // The minimum is meant for the window height the layout reckons with, which includes the
    // status bar's allowance, so that allowance is taken off for the client alone.
    m_client->setMinimumSize(twipsToPixels(kMinWindowWidth), twipsToPixels(kMinWindowHeight - kFrameAllowance));
    layout->addWidget(m_client);
    // The client's resize events arrive through eventFilter, which lays the panes out again; no Qt
    // layout manages the widgets inside the client.
    m_client->installEventFilter(this);

    // The menu object makes the toolbar, but applyLayout places it in the client's coordinates, so
    // the client has to be its parent.
    m_menus->toolBar()->setParent(m_client);
    m_picture1 = new QWidget(m_client);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_tvwdb = new platform::KeyedTreeView(m_client);
    m_tvwdb->setObjectName(QStringLiteral("tvwdb"));
    m_tvwdb->setEditTriggers(QAbstractItemView::NoEditTriggers); // no label is ever edited
    m_tvwdb->setContextMenuPolicy(Qt::CustomContextMenu);
    QStyle* style = m_tvwdb->style();
    treeModel().setIcon(QStringLiteral("closed"), style->standardIcon(QStyle::SP_DirClosedIcon));
    treeModel().setIcon(QStringLiteral("open"), style->standardIcon(QStyle::SP_DirOpenIcon));
    treeModel().setIcon(QStringLiteral("add"), style->standardIcon(QStyle::SP_FileDialogNewFolder));
    treeModel().setIcon(QStringLiteral("update"), style->standardIcon(QStyle::SP_BrowserReload));

    m_image1 = new QWidget(m_client);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setCursor(Qt::SplitHCursor);
    m_image1->installEventFilter(this);
    // The bar shown while the splitter is dragged. It stays hidden outside a drag, and the panes
    // themselves do not move until the button is released.
    m_pic1 = new QWidget(m_client);
    m_pic1->setAutoFillBackground(true);
    m_pic1->setBackgroundRole(QPalette::Dark);
    m_pic1->hide();

    m_frame1 = new QWidget(m_client);
    m_frame1->setObjectName(QStringLiteral("frame1"));
    m_label2 = new QLabel(QStringLiteral("字段"), m_frame1);
    m_maskedbox1 = new QLineEdit(m_frame1);
    m_maskedbox1->setObjectName(QStringLiteral("maskedbox1"));
    m_maskedbox1->setMaxLength(3);
    m_label3 = new QLabel(editor::editorString(texts::kIndicators), m_frame1);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_maskedbox2 = new QLineEdit(m_frame1);
    m_maskedbox2->setObjectName(QStringLiteral("maskedbox2"));
    m_maskedbox2->setMaxLength(2);
    m_combo2 = new QComboBox(m_frame1);
    m_combo2->setObjectName(QStringLiteral("Combo2"));
    m_combo2->hide();
    m_label1 = platform::literalLabel(m_frame1);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_rtx1 = new platform::ChunkedTextEdit(m_frame1);
    m_rtx1->setObjectName(QStringLiteral("rtx1"));
    // The boxes show the selection; the tag box takes a tag (digits only) for a
    // field being added, the code list a code for a subfield. The others take
    // no typing yet, so nothing typed is silently lost.
    for (QLineEdit* box : {m_maskedbox1, m_maskedbox2})
        box->setReadOnly(true);
    // Fewer than three digits pass too, so Return on an empty or half-typed tag still emits
    // returnPressed, and commitTag can meet 0 to 3 digits.
    m_maskedbox1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_maskedbox1));
    m_rtx1->setReadOnly(true);
    place(m_label2, 120, 120, 495, 285);
    place(m_maskedbox1, 720, 90, 615, 345);
    place(m_label3, 1530, 120, 735, 285);
    place(m_maskedbox2, 2520, 90, 405, 345);
    // Lies at the same left and top as maskedbox2, so only one of the two should be visible at a
    // time; the list starts hidden.
    place(m_combo2, 2520, 90, 645, 330);
    place(m_label1, 3330, 150, 4935, 285);
    place(m_rtx1, 60, kContentTop, 8205, 405);

    m_fg3 = new platform::GridView(m_client);
    m_fg3->setObjectName(QStringLiteral("fg3"));
    m_fg3->setContextMenuPolicy(Qt::CustomContextMenu);

    m_statusBar1 = new QStatusBar(m_client);
    m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = platform::literalLabel(m_statusBar1);
        // Only the last panel stretches; the first two keep the width of their text.
        m_statusBar1->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    m_panels[0]->setText(QStringLiteral("浏览状态"));
    m_pic2 = new QLabel(m_client);

    connect(m_maskedbox1, &QLineEdit::returnPressed, this, [this] { commitTag(); });
    connect(m_maskedbox2, &QLineEdit::returnPressed, this, [this] { commitIndicators(); });
    for (QLineEdit* box : {m_maskedbox1, m_maskedbox2}) {
        // textEdited comes from typing only, not from setText, so filling the boxes from the
        // selection does not mark them as changed.
        connect(box, &QLineEdit::textEdited, box, [box] { setChangeMark(box, "1"); });
        box->installEventFilter(this);
    }
    m_rtx1->installEventFilter(this);
    connect(m_tvwdb, &platform::KeyedTreeView::nodeClick, this, &Formgf::tvwdb_NodeClick);
    connect(m_tvwdb, &platform::KeyedTreeView::nodeDoubleClick, this, [this](TreeNode*) { fg3_DblClick(); });
    m_tvwdb->showExpansionImages(nullptr);
    connect(m_tvwdb, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { openContextMenu(false, m_tvwdb->viewport()->mapToGlobal(pos)); });
    connect(m_fg3, &platform::GridView::cellClicked, this, [this](int row, int) { fg3_Click(row); });
    connect(m_fg3, &platform::GridView::cellDoubleClicked, this, [this](int, int) { fg3_DblClick(); });
    connect(m_fg3, &platform::GridView::enterCell, this, [this](int row, int col) {
        // A cell typed over and not committed keeps its place.
        m_selection->entercell(row, col, m_cells && m_cells->mark() == CellEditing::Mark::Changed);
    });
    // A key handled here is swallowed, or the grid would also move its own current cell for it.
    connect(m_fg3, &platform::GridView::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool& swallow) {
        if (fg3_KeyDown(key))
            swallow = true;
    });
    connect(m_fg3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { openContextMenu(true, m_fg3->viewport()->mapToGlobal(pos)); });
    connect(m_menus, &FormgfMenus::command, this, [this](const QString& name) { commands().run(name); });
}

// A plain name finds the menu item first and the toolbar button only if there is no such item. The
// prefix "tool:" skips the menu: "tool:save" drops 5 characters and asks for the button "save".
QAction* Formgf::command(const QString& name) const
{
    if (name.startsWith(QLatin1String("tool:")))
        return m_menus->button(name.mid(5));
    if (QAction* item = m_menus->item(name))
        return item;
    return m_menus->button(name);
}

// False means the command does not exist or is disabled. True says only that it was triggered, not
// that it succeeded.
bool Formgf::runCommand(const QString& name)
{
    QAction* action = command(name);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

// Panels are numbered from 1, so panel 3 is m_panels[2]; a number outside 1 to 3 gives an empty
// string.
QString Formgf::statusText(int panel) const
{
    return panel >= 1 && panel <= 3 ? m_panels[panel - 1]->text() : QString();
}

void Formgf::setStatusText(int panel, const QString& text)
{
    // Setting the text a panel already shows does nothing, so statusChanged stands for a real
    // change.
    if (panel < 1 || panel > 3 || m_panels[panel - 1]->text() == text)
        return;
    m_panels[panel - 1]->setText(text);
    emit statusChanged(panel, text);
}

QString Formgf::askFile(const editor::FileRequest& request)
{
    return editor::fileDialogs(m_services.cataloguing.fileDialogs).askFile(this, request);
}

// ---- Opening --------------------------------------------------------------

void Formgf::onLoad()
{
    // An error raised in any opening step ends the sequence at that point. It is reported by its
    // number, and the steps behind it are not run.
    try {
        openingSequence();
    } catch (const vb::RuntimeError& error) {
        shell::showError(m_services.messages, m_services.store, error.number());
    }
}

// The source is opened before the layout because setupwindow reads templatemode to choose the
// menus, and the views are filled before afterShow folds the tree and empties the boxes.
void Formgf::openingSequence()
{
    // Read once: the window holds no record of its opener's after this.
    const shell::AuthorityHandover handover = std::exchange(m_handover, {});
    for (QWidget* box : {static_cast<QWidget*>(m_combo2), static_cast<QWidget*>(m_rtx1),
                         static_cast<QWidget*>(m_maskedbox1), static_cast<QWidget*>(m_maskedbox2)})
        setChangeMark(box, "0");
    // Starts as false so that switchFullScreen below, which only toggles, ends in the grid-only
    // view. With true here, the window would open with tree and boxes instead.
    m_state.fullscreen = false;
    if (!openFromHandover(handover))
        return giveUp();
    setupwindow();
    afterShow();
    switchFullScreen();
    // A record window holds no template after its layout; a template window's entries are what it holds.
    if (!m_state.templatemode)
        m_state.templateentries.clear();
}

// The first matching source wins: a new record from a template, a template to edit, a record
// handed over, and otherwise a file the user picks. False means there is nothing to show, because
// a dialog was cancelled or the record file could not be opened, and the caller then closes the
// window.
bool Formgf::openFromHandover(const shell::AuthorityHandover& handover)
{
    if (handover.authorityNewRecord) {
        // With the setting "module\gfus.ugl" the slashes are turned first, giving
        // "module/gfus.ugl", which is relative and so gets the program folder put in front. An
        // absolute path only has its slashes turned. A value under 5 characters counts as no
        // setting, and the user is asked.
        QString path = platform::readValue(m_ctx->settings, platform::Setting::AuthorityTemplate);
        // The shipped value ("module\\gfus.ugl") names a template of the program's folder.
        if (path.size() >= 5 && QDir::isRelativePath(path.replace(QLatin1Char('\\'), QLatin1Char('/'))))
            path = shell::shellState().folders.programFolder + path;
        if (path.size() < 5) {
            path = askFile(templateOpenRequest(-1));
            if (path.isEmpty())
                return false;
        }
        m_opening->newfromtemplate(path);
        return true;
    }
    if (handover.templateWindowFlag) {
        // -1 stands for no particular database, so the dialog offers the usmarc and cnmarc
        // templates together.
        const QString path = askFile(templateOpenRequest(-1));
        if (path.isEmpty())
            return false;
        m_opening->opentemplate(path);
        return true;
    }
    if (handover.recordHandedOver && handover.handoverRecord) {
        m_opening->takehandover(*handover.handoverRecord, handover.handoverFormat);
        return true;
    }
    editor::FileRequest request;
    request.title = QStringLiteral("载入文件");
    request.folder = userFolder(QStringLiteral("temp"));
    request.filter = QStringLiteral(
        "usmarc 文件 (*.usl)| *.usl|cnmarc 文件(*.csl)| *.csl|usmarc unicode 文件(*.usu)|*.usu|cnmarc unicode文件 (*.csu)|*.csu");
    const QString path = askFile(request);
    // An empty path stops here, before openrecordfile; a file that fails to open gives the window
    // up just as a cancelled dialog does.
    return !path.isEmpty() && m_opening->openrecordfile(path);
}

void Formgf::giveUp()
{
    // Only this window closes unasked; no program-wide flag is left behind.
    m_closeUnasked = true;
    close();
}

// Makes the folder if it is absent, so a dialog can start in it, and returns it with a trailing
// slash for a file name to follow. The outcome of mkpath is not reported.
QString Formgf::userFolder(const QString& name) const
{
    const QString folder = shell::shellState().folders.userDataFolder + name + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

// The user's own module folder hides the program's as soon as it exists. It is therefore only
// looked for and not created here as userFolder would do: an empty one would keep the shipped
// templates out of sight.
QString Formgf::moduleFolder() const
{
    const shell::ProgramFolders& folders = shell::shellState().folders;
    const QString own = folders.userDataFolder + QStringLiteral("module/");
    return QFileInfo(own).isDir() ? own : folders.programFolder + QStringLiteral("module/");
}

// The database number chooses the filter: 1 gives usmarc, 0 and 2 cnmarc, 3 zvqmarc, and other
// numbers the combined list. One arg() call fills every %1 with the same translated words.
editor::FileRequest Formgf::templateOpenRequest(int database) const
{
    const QString t = editor::editorString(texts::kTemplateFiles);
    editor::FileRequest request;
    request.title = editor::editorString(texts::kChooseTemplateFile);
    request.folder = moduleFolder();
    request.filterIndex = 1;
    if (database == 1)
        request.filter = QStringLiteral("usmarc%1(*.uml)| *.uml|usmarc unicode %1 (*.umu)|*.umu|").arg(t);
    else if (database == 0 || database == 2)
        request.filter = QStringLiteral("cnmarc%1(*.cml)| *.cml|cnmarc unicode%1(*.cmu)|*.cmu").arg(t);
    else if (database == 3)
        request.filter = QStringLiteral("zvqmarc%1 (*.mml)| *.mml").arg(t);
    else
        request.filter =
            QStringLiteral(
                "usmarc%1(*.uml)| *.uml|cnmarc%1(*.cml)| *.cml|usmarc unicode %1 (*.umu)|*.umu|cnmarc unicode%1(*.cmu)|*.cmu")
                .arg(t);
    return request;
}

// Starts in the same temp folder from which openFromHandover loads record files, so a saved record
// is found where the next load begins.
editor::FileRequest Formgf::recordSaveRequest() const
{
    editor::FileRequest request;
    request.folder = userFolder(QStringLiteral("temp"));
    request.filter = QStringLiteral(
        "usmarc record simple Text (*.usl)| *.usl|cnmarc record simple Text (*.csl)| *.csl|usmarc record unicode Text (*.usu)|*.usu|cnmarc record unicode Text (*.csu)|*.csu");
    request.save = true;
    return request;
}

// Starts in gfmodule under the user's data, which is not the module folder that
// templateOpenRequest starts in.
editor::FileRequest Formgf::templateSaveRequest() const
{
    editor::FileRequest request;
    request.folder = userFolder(QStringLiteral("gfmodule"));
    request.filter = QStringLiteral(
        "usmarc模板文件 (*.uml)| *.uml|cnmarc模板文件(*.cml)| *.cml|usmarc unicode 模板文件 (*.umu)|*.umu|cnmarc unicode模板文件(*.cmu)|*.cmu");
    request.save = true;
    return request;
}

// Expects templatemode to be settled by the opening, as it decides which commands are seen: a
// template window has the template saving items, a record window those for submitting, loading,
// saving and resetting.
void Formgf::setupwindow()
{
    // Inside an MDI area the subwindow around this widget has to be moved and sized; without one,
    // the widget itself is the window.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    frame->move(0, 0);
    frame->resize(twipsToPixels(kSetupWidth), twipsToPixels(kSetupHeight));
    m_menus->setCaptions();
    m_layout = setupLayout();
    // setupLayout starts a fresh layout, so the flag is carried over to keep m_layout and m_state
    // agreeing about the view.
    m_layout.fullscreen = m_state.fullscreen;
    const bool record = !m_state.templatemode;
    for (const char* name : {"mnumodulesave", "mnumodulesaveas"})
        m_menus->item(QLatin1String(name))->setVisible(!record);
    for (const char* name : {"mnuSubmit", "mnumoduleChg", "mnuLine7"})
        m_menus->item(QLatin1String(name))->setVisible(record);
    m_menus->button(QStringLiteral("submit"))->setVisible(record);
    for (const char* name : {"mnuOriginEdit", "mnuFileLoad", "mnuFileSave", "mnuFileSaveAs", "mnuEditReset"})
        m_menus->item(QLatin1String(name))->setVisible(record);
    m_menus->button(QStringLiteral("load"))->setVisible(record);
    m_menus->button(QStringLiteral("save"))->setVisible(record);
    m_menus->button(QStringLiteral("reset"))->setVisible(record);
    layoutControls();
}

// After the views were rebuilt: the selection is gone and the boxes are empty.
void Formgf::afterShow()
{
    // The views were made again from the record: a row that waited for its tag
    // or code, and an edit open over the old rows, are gone with them.
    m_state.add.clear();
    hideCellEditors();
    m_cells->closed();
    for (QWidget* box :
         {static_cast<QWidget*>(m_maskedbox1), static_cast<QWidget*>(m_maskedbox2), static_cast<QWidget*>(m_rtx1)})
        setChangeMark(box, "0");
    closeBoxAdd();
    // The rebuild replaced the tree's nodes, so a chosen node kept from before must not be used
    // any longer.
    m_state.chosen.chooseNothing();
    // Every node is laid out closed. No expandAll first: its expanded signals reach
    // the model while the view is still laying out rows it has not yet made
    // again, and the view then reads nodes the rebuild freed.
    m_tvwdb->collapseAll();
    // Node 1 is the root. Opening it alone shows the list of fields with their subfields folded;
    // node 2, the first below it, is then scrolled into view.
    if (TreeNode* root = treeModel().nodeAt(1))
        treeModel().setExpanded(root, true);
    if (TreeNode* first = treeModel().nodeAt(2))
        m_tvwdb->scrollTo(treeModel().modelIndex(first));
    resetBoxes();
    // Comes after resetBoxes, because the height is worked out from the text, which is empty by
    // now.
    fitcontentbox();
    applyCommandStates();
}

void Formgf::resetBoxes()
{
    for (QLineEdit* box : {m_maskedbox1, m_maskedbox2}) {
        box->clear();
        box->setEnabled(false);
    }
    m_rtx1->clear();
    m_rtx1->setEnabled(false);
    QPalette palette = m_rtx1->palette();
    // The same colour applyBoxes uses for an inactive box, so an emptied box looks like one that
    // takes no text.
    palette.setColor(QPalette::Base, platform::colorFromWin(0x8000000B));
    m_rtx1->setPalette(palette);
    m_label1->setText(editor::editorString(texts::kFieldsRoot));
}

// ---- Layout ---------------------------------------------------------------

void Formgf::layoutControls()
{
    // A minimized window has no useful size to lay out, and a resize may arrive while the
    // constructor has not made the context yet.
    if (isMinimized() || !m_ctx)
        return;
    // The layout reckons with a height that includes the status bar's share: a client of 6000
    // twips is laid out as 6000 + 450 = 6450.
    m_layout = resizeLayout(m_layout, pixelsToTwips(m_client->width()),
                            pixelsToTwips(m_client->height()) + kFrameAllowance);
    applyLayout();
}

// Only carries m_layout over to the widgets and computes no pane sizes of its own, so it can be
// repeated freely. Code that wants a pane elsewhere has to change m_layout, or the next call puts
// the pane back.
void Formgf::applyLayout()
{
    const PaneLayout& l = m_layout;
    m_menus->toolBar()->setGeometry(0, 0, m_client->width(), twipsToPixels(kToolbarHeight));
    place(m_picture1, 0, kToolbarHeight, l.windowWidth, kPicture1Height);
    place(m_tvwdb, l.tree);
    place(m_image1, l.splitter);
    place(m_frame1, l.frame);
    place(m_fg3, l.grid);
    // Only the height follows the layout; the width stays as buildWidgets set it.
    m_rtx1->resize(m_rtx1->width(), twipsToPixels(l.contentHeight));
    for (QWidget* pane : {static_cast<QWidget*>(m_tvwdb), m_image1, m_frame1})
        pane->setVisible(!l.fullscreen);
    m_panels[2]->setVisible(l.fullscreen);
    const int statusHeight = m_statusBar1->sizeHint().height();
    m_statusBar1->setGeometry(0, m_client->height() - statusHeight, m_client->width(), statusHeight);
    place(m_pic2, l.pic2Left, 0, 600, kToolbarHeight);
    m_pic2->setVisible(l.fullscreen);
    if (l.fullscreen)
        m_fg3->raise();
}

void Formgf::fitcontentbox()
{
    // The namespace has to be written out, since the member of the same name hides the free
    // function. It is given the number of characters, not of lines.
    m_layout = authority::fitcontentbox(m_layout, int(m_rtx1->toPlainText().size()));
    applyLayout();
}

void Formgf::SizeControls(int x)
{
    m_layout = sizeControls(m_layout, x);
    applyLayout();
}

void Formgf::givePendingRowUp()
{
    // The grid-only view's pending row leaves the grid with it; the boxes' has none.
    if (m_state.fullscreen && m_cells)
        m_cells->dropPendingRow();
    m_state.add.giveUp();
}

// Toggles between the grid-only view and the one with tree and boxes. The flag in m_state, the
// layout, the menu caption and the width of the tag column change together.
void Formgf::switchFullScreen()
{
    QAction* item = m_menus->item(QStringLiteral("mnufullscreen"));
    // A field or subfield still waiting for its tag or code is given up: the other view has no place for it.
    givePendingRowUp();
    closeBoxAdd();
    // From here on the flag may change: the pending row above was given up under its old value,
    // which tells whether the row stands in the grid.
    if (!m_state.fullscreen) {
        m_layout = enterFullScreen(m_layout);
        m_state.fullscreen = true;
        item->setText(QStringLiteral("恢复原状"));
        grid().setColWidth(ColTag, 600);
    } else {
        m_layout = leaveFullScreen(m_layout);
        m_state.fullscreen = false;
        hideCellEditors();
        item->setText(QStringLiteral("全屏编辑"));
        m_state.chosen.rowkind = RowKind::None;
        m_state.templatefilename.clear();
        grid().setColWidth(ColTag, 500);
    }
    applyLayout();
    // The boxes are hidden in the grid-only view, so they are filled again only on the way back.
    if (!m_state.fullscreen)
        showChosenInBoxes();
    applyCommandStates();
}

void Formgf::showChosenInBoxes()
{
    // The boxes come back showing the chosen node as its rows now read (edits of the
    // grid-only view changed them); the kind still reads none, as after every switch.
    TreeNode* node = m_state.chosen.currentnode;
    // With nothing chosen, or another node now standing under that key, the boxes are left as they
    // are.
    if (!node || treeModel().find(node->key()) != node)
        return;
    applyBoxes(m_selection->nodeclick(node));
    m_state.chosen.rowkind = RowKind::None;
}

// ---- Selection ------------------------------------------------------------

void Formgf::selectInViews(TreeNode* node, int row, bool scrollToTop)
{
    // Moving the current node or cell by code can raise the same signals as a click.
    // tvwdb_NodeClick and fg3_Click return at once while this is set, so a selection does not
    // start another. A return added before the flag is cleared would leave both deaf.
    m_selecting = true;
    if (node) {
        m_tvwdb->setCurrentNode(node);
        m_tvwdb->scrollTo(treeModel().modelIndex(node));
    }
    // Row 0 leaves the grid alone, which is what fg3_Click asks for, as the clicked row is current
    // there already.
    if (row > 0) {
        // Keeps the current column but never goes below 1: from column 0, or with no current cell,
        // it takes column 1.
        m_fg3->setCurrentCell(row, std::max(m_fg3->col(), 1));
        const QModelIndex index = grid().cellIndex(row, std::max(m_fg3->col(), 1));
        if (index.isValid())
            m_fg3->scrollTo(index,
                            scrollToTop ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
    }
    m_selecting = false;
}

// Puts a selection's result on screen without judging it. Caption and status are optional, and an
// absent one leaves the old text standing; tag, code, content and code label are always
// overwritten, so empty strings clear them.
void Formgf::applyBoxes(const editing::BoxPanel& shown)
{
    using Background = editing::BoxPanel::Background;
    m_maskedbox1->setText(shown.tag);
    m_maskedbox2->setText(shown.code);
    m_rtx1->setPlainText(shown.content);
    m_maskedbox1->setEnabled(shown.tagEnabled);
    m_maskedbox2->setEnabled(shown.codeEnabled);
    m_rtx1->setEnabled(shown.contentEnabled);
    if (shown.background != Background::Unchanged) {
        QPalette palette = m_rtx1->palette();
        const quint32 colour = shown.background == Background::White            ? 0xFFFFFF
                               : shown.background == Background::InactiveBorder ? 0x8000000B
                                                                                : 0x80000003;
        palette.setColor(QPalette::Base, platform::colorFromWin(colour));
        m_rtx1->setPalette(palette);
    }
    m_label3->setText(shown.codeLabel);
    if (shown.caption)
        m_label1->setText(*shown.caption);
    if (shown.status)
        setStatusText(3, *shown.status);
    commands().allow(QStringLiteral("mnuEditInsertWord"), shown.insertFieldEnabled);
    // Has to follow setPlainText, because it measures the text now in the box.
    fitcontentbox();
    openBoxesForTheField();
    // Comes after setEnabled, since a disabled widget cannot take the focus.
    if (shown.focusContent)
        m_rtx1->setFocus();
    applyCommandStates();
}

void Formgf::tvwdb_NodeClick(TreeNode* node)
{
    // Ignores the signals selectInViews causes itself, and a click that hit no node.
    if (m_selecting || !node)
        return;
    // Choosing another node gives up a field or subfield the boxes or a grid row were taking.
    givePendingRowUp();
    closeBoxAdd();
    try {
        const editing::BoxPanel shown = m_selection->nodeclick(node);
        // The row is read from the state after nodeclick has run, so it belongs to the node just
        // chosen and not to the one before.
        selectInViews(node, m_state.chosen.currentrow, shown.scrollToTop);
        applyBoxes(shown);
    } catch (const vb::RuntimeError& error) {
        shell::showError(m_services.messages, m_services.store, error.number());
    }
}

void Formgf::fg3_Click(int row)
{
    if (m_selecting)
        return;
    // A typed cell whose commit was refused stays open with its text, on its row.
    if (m_state.fullscreen && m_cells->mark() == CellEditing::Mark::Changed && !m_pictext->isHidden()) {
        m_txt1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Another row chosen gives up the row waiting for its tag or code; the rows below it move up.
    if (m_state.fullscreen && m_state.add.waits && m_state.add.row > 0 && row != m_state.add.row) {
        // The id is taken before the pending row goes, because row numbers shift then. With row 5
        // waiting and row 8 clicked, the clicked item stands in row 7 afterwards, and gridrowof
        // finds it by its id. A row without an id keeps its number.
        const qint64 id = grid().rowData(row).toLongLong();
        givePendingRowUp();
        if (id != 0)
            row = m_views->gridrowof(id);
    }
    // No panel means the row selects nothing, and tree and boxes stay as they are.
    const std::optional<editing::BoxPanel> shown = m_selection->gridclick(row);
    if (!shown)
        return;
    selectInViews(m_state.chosen.currentnode, 0, false);
    applyBoxes(*shown);
    if (!shown->openInPlaceEditor)
        return;
    // A click made by code names its row; the grid's click has entered the cell already.
    if (m_state.chosen.cursorrow != row && m_cells->mark() != CellEditing::Mark::Changed) {
        m_state.chosen.cursorrow = row;
        // A column left of the tag column holds nothing to edit, so the editor opens on the
        // content.
        if (m_state.chosen.cursorcol < ColTag)
            m_state.chosen.cursorcol = ColContent;
    }
    placeeditor();
}

// Also serves double clicks in the tree, so both views fold the same way. An error ends the
// folding quietly, with no message.
void Formgf::fg3_DblClick()
{
    try {
        m_selection->fold();
    } catch (const vb::RuntimeError&) {
        // The rows keep the heights set so far.
    }
}

bool Formgf::fg3_KeyDown(int key)
{
    // In the grid-only view the arrow keys are left to the grid. Beside the tree, they step from
    // node to node instead.
    if (m_state.fullscreen || (key != Qt::Key_Up && key != Qt::Key_Down))
        return false;
    if (TreeNode* target = m_selection->neighbour(key == Qt::Key_Up ? -1 : 1)) {
        m_state.targetnode = target;
        tvwdb_NodeClick(target);
    }
    // Swallowed even when there is no neighbour, so at the first or last node the grid's cell does
    // not run ahead of the selection.
    return true;
}

void Formgf::applyMenuStates(const ContextMenuStates& states)
{
    commands().allow(QStringLiteral("pop_addzd"), states.addField);
    commands().allow(QStringLiteral("pop_addsubzd"), states.addSubfield);
    m_menus->item(QStringLiteral("pop_edit"))->setVisible(states.editShown);
    applyCommandStates();
}

void Formgf::openContextMenu(bool fromGrid, const QPoint& globalPos)
{
    // The selection decides for the place clicked; no states means no menu there. They are applied
    // before the popup, so the menu opens with the right items.
    const std::optional<ContextMenuStates> states = fromGrid ? m_selection->gridMenu() : m_selection->treeMenu();
    if (!states)
        return;
    applyMenuStates(*states);
    popupMenu()->popup(globalPos);
}

// ---- Keys, splitter and closing -----------------------------------------

bool Formgf::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // A key held with Meta runs nothing.
    if (modifiers & Qt::MetaModifier)
        return false;
    // Qt's key and modifiers are first turned into the virtual key and shift mask the key table is
    // written in. An empty name means the key is not bound for the window, and it goes on to the
    // control.
    const QString name = editing::boundCommand(editing::authorityKeys(), editor::virtualKey(key, modifiers),
                                               editor::shiftMaskOf(modifiers), editing::KeyPlace::Window);
    if (name.isEmpty())
        return false;
    commands().run(name);
    // The key counts as used whatever the command did, so a control does not receive it as typing
    // as well.
    return true;
}

bool Formgf::eventFilter(QObject* watched, QEvent* event)
{
    // For the two in-place editors the answer of cellEvent is final. Events of other objects go on
    // to the cases below unless cellEvent takes them.
    if (watched == m_txt1 || watched == m_combo1)
        return cellEvent(watched, event);
    if (cellEvent(watched, event))
        return true;
    if (watched == m_client && event->type() == QEvent::Resize) {
        // What was typed in a cell is finished first, asked as on leaving it.
        if (m_state.fullscreen && m_cells)
            finishPendingEdit();
        layoutControls();
    } else if (watched == m_image1) {
        // The cast is made before the type is known, so only the MouseMove case, where the event
        // really is a mouse event, may read it.
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_pic1->setGeometry(m_image1->x(), m_image1->y(), m_image1->width() / 2,
                                m_image1->height() - twipsToPixels(20));
            m_pic1->show();
            m_pic1->raise();
            m_state.splitting = true;
            return true;
        case QEvent::MouseMove:
            // The mouse position is relative to the splitter, which stays put during the drag, so
            // the bar is always reckoned from the splitter's unchanged left edge and the steps do
            // not add up.
            if (m_state.splitting)
                m_pic1->move(twipsToPixels(editing::dragBarLeft(m_layout.splitter.left,
                                                                pixelsToTwips(int(mouse->position().x())),
                                                                m_layout.windowWidth)),
                             m_pic1->y());
            return true;
        case QEvent::MouseButtonRelease:
            if (m_state.splitting) {
                // The bar's last position becomes the new split, converted back to twips. Doing
                // this once on release spares a layout for every mouse move.
                SizeControls(pixelsToTwips(m_pic1->x()));
                m_pic1->hide();
                m_state.splitting = false;
            }
            return true;
        default: break;
        }
    } else if (event->type() == QEvent::InputMethod && watched == m_rtx1) {
        // Text composed by an input method arrives without ordinary key presses. Only a commit
        // marks the box as changed; a composition still in progress does not.
        if (!static_cast<QInputMethodEvent*>(event)->commitString().isEmpty() && !m_rtx1->isReadOnly())
            setChangeMark(m_rtx1, "1");
    } else if (event->type() == QEvent::FocusOut
               && (watched == m_maskedbox1 || watched == m_maskedbox2 || watched == m_rtx1)) {
        // The reason is passed along so that leaveBox can tell the ways of losing the focus apart.
        leaveBox(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
    } else if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // An editable content box has rows of its own in the key table (Ctrl+S saves there).
        if (watched == m_rtx1 && !m_rtx1->isReadOnly())
            return contentKey(key);
        // The filter sits on the application and sees the keys of other windows too, so the key
        // must belong to this window or a widget inside it before a command runs.
        if (widget && (widget == this || isAncestorOf(widget)) && Form_KeyDown(key->key(), key->modifiers()))
            return true;
        // The tag box takes digits only; Backspace is no digit either.
        if (watched == m_maskedbox1 && key->key() == Qt::Key_Backspace)
            return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

void Formgf::closeEvent(QCloseEvent* event)
{
    // The question is left out before loading is done and when the window gave itself up. Ignoring
    // the event is what keeps the window open after a refusal.
    if (isLoaded() && !m_closeUnasked && !mayClose()) {
        event->ignore();
        return;
    }
    ChildWindow::closeEvent(event);
}

// True lets the window close. Both silent cases are tested ahead of the message, so a close of the
// whole program is not held up here; an answer other than Ok returns the focus to the grid.
bool Formgf::closeQuestion()
{
    if (m_closeUnasked)
        return true;
    // 退出 closes the main window and with it every editor window, each unasked:
    // the flag is read, never cleared here (the cataloguing window's close takes it back).
    if (shell::shellState().closeWithoutPrompt)
        return true;
    if (shell::tell(m_ctx->messages, editor::editorString(texts::kCloseWindow), platform::Buttons::OkCancel,
                    platform::Icon::Question)
        == platform::Answer::Ok)
        return true;
    m_fg3->setFocus();
    return false;
}

} // namespace authority
