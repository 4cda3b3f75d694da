/*
 * Runs a cataloguing window that edits one record in a tree, a grid and a panel of boxes. The
 * constructor builds the widgets and then a shared context of state, grid and tree, on which the
 * edit actions, views, navigator and file handling work. Opening fills the state from the
 * handover, loads or takes the record, classifies it, builds the views and keeps an image of the
 * record to compare with later. Typing can be pending in a cell or a box, so layout changes, the
 * comparison and the closing question settle it through finishPendingEdit() first.
 */
#include "editor/Formbm.h"
#include "editing/FieldSettings.h"

#include "aids/CatalogAids.h"
#include "editor/EditorTexts.h"
#include "shell/FieldDefinitions.h"
#include "editing/KeyBindings.h"
#include "editor/FormbmGrid.h"
#include "editor/VocabularyMenu.h"
#include "editor/FormbmPinyin.h"
#include "editor/KeyTable.h"
#include "editor/EditEngine.h"
#include "editor/FormbmMenus.h"
#include "editor/QtFileDialogs.h"
#include "editor/RecordEdits.h"
#include "editor/RecordFiles.h"
#include "editor/RecordChecks.h"
#include "editor/RecordViews.h"
#include "editor/SubmitWorkflow.h"
#include "editing/FieldOrder.h"
#include "editor/TreeNavigator.h"
#include "editor/WindowGeometry.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/VbRuntime.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "platform/gui/LiteralText.h"
#include "platform/gui/WindowsColor.h"
#include "shell/ErrorMessages.h"
#include "shell/LocalStore.h"
#include "shell/MDIMainForm.h"
#include "shell/ShellHelpers.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/TarnicHost.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using platform::pixelsToTwips;
using platform::TreeNode;
using platform::twipsToPixels;

namespace editor {

namespace {

const QString kCaption = QStringLiteral("编目窗体：");

// Takes twips in the coordinates of the parent widget. A width or height that a small window makes
// negative becomes 0.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(std::max(width, 0)),
                        twipsToPixels(std::max(height, 0)));
}

// The change mark of a box: "0" on focus, "1" after the first accepted key.
void setChangeMark(QWidget* box, const char* mark)
{
    box->setProperty("changeMark", QString::fromLatin1(mark));
}

} // namespace

// The ordinary window edits through an EditEngine; the other constructor accepts a factory for any
// other set of actions.
Formbm::Formbm(const EditorServices& services, const shell::CatalogHandover& handover, QWidget* parent)
    : Formbm(
        services, handover, [](EditorContext& context) { return std::make_unique<EditEngine>(context); }, parent)
{
}

// The order matters. The context refers to the grid and tree models, so the widgets come first;
// the actions, views, navigator and files are built on the context, and the workflow on the
// actions and views.
Formbm::Formbm(const EditorServices& services, const shell::CatalogHandover& handover,
               const EditActionsFactory& actions, QWidget* parent)
    : ChildWindow(Kind::Catalog, parent), m_services(services), m_handover(handover)
{
    registerEditorStrings();
    setWindowTitle(kCaption);
    buildWidgets();
    m_ctx.reset(new EditorContext{m_state, grid(), treeModel(), m_services.settings, m_services.messages,
                                  shell::shellState().colours, [now = m_services.now] { return now().date(); },
                                  m_services.cataloguing});
    m_actions = actions(*m_ctx);
    m_views = std::make_unique<RecordViews>(*m_ctx, *m_actions);
    m_nav = std::make_unique<TreeNavigator>(*m_ctx);
    const shell::ProgramFolders& folders = shell::shellState().folders;
    m_files = std::make_unique<RecordFiles>(*m_ctx, folders.programFolder, folders.userDataFolder);
    m_gridEditing = std::make_unique<FormbmGrid>(*this, *m_fg3);
    wireBoxes();
    m_pinyin = std::make_unique<FormbmPinyin>(*this);
    // The factory may have supplied actions that are not an EditEngine; those get no pinyin
    // editor.
    if (auto* engine = dynamic_cast<EditEngine*>(m_actions.get()))
        engine->setPinyinEditor(m_pinyin.get());
    makeWorkflow();
    bindCommands();
    // Installed on the application, the filter sees events of other windows as well, so
    // eventFilter() has to test whether a key press belongs to this one.
    qApp->installEventFilter(this);
}

Formbm::~Formbm() = default;

void Formbm::makeWorkflow()
{
    // Without a factory there is no workflow, which is why onUnload() tests m_workflow before
    // using it.
    if (!m_services.makeSubmitWorkflow)
        return;
    // The callbacks capture the window and look things up when called: the local store, for one,
    // is whichever the shell holds at that moment.
    m_submitContext.reset(new SubmitContext{
        .state = m_state,
        .actions = *m_actions,
        .views = *m_views,
        .checkmarc = [this](int mode, const QString& selection) { return CheckMarc(mode, selection); },
        .note = [this] { return m_txtmemo->toPlainText(); },
        .setNote = [this](const QString& text) { m_txtmemo->setPlainText(text); },
        .settings = m_ctx->settings,
        .messages = m_ctx->messages,
        .localStore = [] { return shell::shellState().localDb.get(); },
        .makeTarnicHost =
            [this] { return new shell::TarnicHost(this, m_ctx->settings, m_ctx->messages, m_services); },
        .today = m_ctx->today,
        // Every workflow item follows available() again.
        .commandsChanged = [this] { applyCommandStates(); },
        // The replace source is found through the shell's slots, never by its class.
        .replaceSource = []() -> shell::CatalogRecordSource* {
            const auto& table = shell::shellState().windows.catalogWindows;
            const int slot = shell::shellState().windows.activeCatalogTag.toInt();
            // An empty or non-numeric tag converts to 0 and finds no source. Neither does a slot
            // outside the table, one marked free or one without a window.
            if (slot <= 0 || slot >= int(table.windows.size()) || table.free.value(slot) || !table.windows[slot])
                return nullptr;
            return table.windows[slot]->catalogRecordSource();
        },
        .focusGrid = [this] { focusGrid(); },
        .view = this,
        .editor = m_ctx.get(),
        // The window marks no grid rows for the data check; its findings go to
        // the window's result list.
        .showCheckResults =
            [this](const QString& text) {
                if (m_services.cataloguing.checks)
                    m_services.cataloguing.checks->showcheckresults(*this, text);
            }});
    m_workflow = m_services.makeSubmitWorkflow(*m_submitContext);
}

// The model belongs to the grid view, so this can be called only once buildWidgets() has created
// m_fg3; treeModel() depends on m_tvwdb in the same way.
platform::GridModel& Formbm::grid() const
{
    return *m_fg3->grid();
}

platform::KeyedTreeModel& Formbm::treeModel() const
{
    return *m_tvwdb->tree();
}

void Formbm::buildWidgets()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menus = new FormbmMenus(this);
    layout->setMenuBar(m_menus->menuBar());
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    // layoutControls() adds the same 570 twips back to the client's height before it computes the
    // layout, so the two figures must change together.
    m_client->setMinimumSize(twipsToPixels(11800), twipsToPixels(4000) - twipsToPixels(570));
    layout->addWidget(m_client);
    m_client->installEventFilter(this);

    // As a child of the client area the toolbar is placed by layoutControls(), not by the window's
    // box layout.
    m_menus->toolBar()->setParent(m_client);
    m_picture1 = new QWidget(m_client);
    m_tvwdb = new platform::KeyedTreeView(m_client);
    m_tvwdb->setObjectName(QStringLiteral("tvwdb"));
    m_tvwdb->setEditTriggers(QAbstractItemView::NoEditTriggers); // labels are never edited
    m_tvwdb->setHeaderHidden(true);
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
    m_label3 = new QLabel(QStringLiteral("指示符"), m_frame1);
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
    place(m_label2, 120, 120, 495, 285);
    place(m_maskedbox1, 720, 90, 615, 345);
    place(m_label3, 1530, 120, 735, 285);
    place(m_maskedbox2, 2520, 120, 405, 345);
    // The list box lies at the same place as the second masked box and starts hidden, so one can
    // be shown in the other's stead.
    place(m_combo2, 2520, 120, 645, 330);
    place(m_label1, 3330, 150, 4935, 285);
    place(m_rtx1, 60, 570, 8205, 405);

    m_fg3 = new platform::GridView(m_client);
    m_fg3->setObjectName(QStringLiteral("fg3"));
    m_fg3->setContextMenuPolicy(Qt::CustomContextMenu);
    RecordViews::prepareGrid(grid());

    // A child of the grid view, so the panel floats over the cells and its position is counted
    // from the grid's left edge, not the window's.
    m_picJian = new QWidget(m_fg3);
    m_listjian = new QListWidget(m_picJian);
    m_command1 = new QPushButton(QStringLiteral("隱 藏"), m_picJian);
    place(m_listjian, 0, 0, 5295, 1935);
    place(m_command1, 1920, 2040, 1215, 375);
    m_picJian->resize(twipsToPixels(5355), twipsToPixels(2475));
    m_picJian->hide();
    connect(m_command1, &QPushButton::clicked, m_picJian, &QWidget::hide);

    m_statusBar1 = new QStatusBar(m_client);
    m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (int panel = 1; panel <= 2; ++panel) {
        auto* label = platform::literalLabel(m_statusBar1);
        label->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(panel));
        // The mode panel keeps its width whatever the connection panel says.
        if (panel == 1)
            label->setMinimumWidth(twipsToPixels(1800));
        // The stretch factors are 0 and 1: the first panel keeps its own width and the second
        // takes the rest of the bar.
        m_statusBar1->addWidget(label, panel - 1);
    }
    m_picture3 = new QWidget(m_client);
    m_txtmemo = new QPlainTextEdit(m_client);
    m_txtmemo->setObjectName(QStringLiteral("txtmemo"));
    m_txtmemo->hide();
    m_txtmemo->installEventFilter(this);
    m_pic2 = new QLabel(m_menus->toolBar());
    m_pic2->setObjectName(QStringLiteral("pic2"));
    m_pic2->setScaledContents(true);
    m_pic2->resize(twipsToPixels(390), twipsToPixels(390));

    // When the cell cannot be left, the tree's current node goes back to the chosen one, so that
    // tree and grid keep pointing at the same place.
    connect(m_tvwdb, &platform::KeyedTreeView::nodeClick, this, [this](TreeNode* node) {
        // A click on the tree moves the grid's cursor by code, which the grid does
        // not ask about: an edit open in a cell is finished first.
        if (m_gridEditing->leaveCellForTree())
            tvwdb_NodeClick(node);
        else if (m_state.selection.chosen.currentnode)
            m_tvwdb->setCurrentNode(m_state.selection.chosen.currentnode);
    });
    // A new or changed node keeps the image that says so.
    m_tvwdb->showExpansionImages(
        [](const QString& image) { return image == QLatin1String("add") || image == QLatin1String("update"); });
    connect(m_tvwdb, &QWidget::customContextMenuRequested, this, &Formbm::treeMouseUp);
}

// Menu items are searched before toolbar buttons, so a name found in both gives the menu item.
// Callers test the result for null.
QAction* Formbm::command(const QString& name) const
{
    if (QAction* item = m_menus->item(name))
        return item;
    return m_menus->button(name);
}

// True says that the command was triggered, not that it succeeded; an unknown or disabled one
// gives false.
bool Formbm::runCommand(const QString& name)
{
    QAction* action = command(name);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

bool Formbm::hasspecialchars() const
{
    // A list whose first entry has an empty name counts as no list at all.
    const platform::SettingPairs values = platform::readList(m_ctx->settings,
                                                             platform::SettingList::SpecialCharSets);
    return !values.isEmpty() && !values.first().first.isEmpty();
}

// ---- Opening --------------------------------------------------------------

void Formbm::onLoad()
{
    // A runtime error ends the opening where it stands and is reported by its number; it does not
    // leave this method.
    try {
        openingSequence();
    } catch (const vb::RuntimeError& error) {
        shell::showError(m_services.messages, m_services.store, error.number());
    }
}

// The steps build on each other: state and origin first, then the record, the window's measures,
// the classification, the views, and last what depends on the language group and format.
void Formbm::openingSequence()
{
    const shell::CatalogHandover& handover = m_handover;
    m_state.reset();
    for (const char* name : {"tool:special", "tool:specialall", "mnuInsertS"})
        commands().allow(QLatin1String(name), false);
    if (!hasspecialchars()) {
        for (const char* key : {"special", "specialall"})
            m_menus->button(QLatin1String(key))->setVisible(false);
        m_menus->item(QStringLiteral("mnuInsertS"))->setVisible(false);
    }
    m_state.origin.handedover = handover.recordHandedOver;
    for (QWidget* box : {static_cast<QWidget*>(m_combo2), static_cast<QWidget*>(m_rtx1),
                         static_cast<QWidget*>(m_maskedbox1), static_cast<QWidget*>(m_maskedbox2)})
        setChangeMark(box, "0");
    // The menu's check mark and the state's flag are two copies of one setting and are set
    // together here.
    m_menus->item(QStringLiteral("mnuspansubfields"))->setChecked(true);
    m_state.layout.spansubfields = true;
    m_state.origin.sourceserver = handover.handoverServer;
    m_state.origin.sourcedatabase = handover.handoverDatabase;
    m_state.recordclass = handover.handoverRecordClass;
    // A record is a new row of the local store exactly when it came from no row.
    m_state.origin.newinstore = handover.handoverRecordId == 0;
    m_state.origin.localeditid = handover.handoverEditId;
    m_state.origin.localrecordid = handover.handoverRecordId;
    m_state.origin.handoverEditMode = handover.handoverEditMode;
    m_state.origin.remoteuserlevel = int(shell::shellState().login.libraryLevel);
    // Must follow the edit and record ids set above, which select the row whose note is read.
    loadMemo();

    if (!handover.recordHandedOver) {
        // A record the window opens itself is new in the store whatever id the handover carried.
        m_state.origin.newinstore = true;
        setWindowTitle(kCaption);
        if (!openOwnRecord())
            return giveUp();
    } else {
        takeHandedOverRecord();
    }
    placeWindow();
    // Comes before showrecordtype(), whose layoutControls() calls place the tree, panel and grid
    // by the measures set here.
    initwindow();
    m_state.selection.chosen.rowkind = RowKind::None;
    showrecordtype();
    buildviews(true);
    // Taken after the views are built, so what the opening itself did to the record up to this
    // point does not count as an unsaved edit.
    m_state.origin.savedimage = recordImage(*m_state.editrecord);
    resetBoxes();
    showRecentFile();
    QAction* relative = m_menus->button(QStringLiteral("createrelative"));
    const bool cnmarc = m_state.marcformat == QLatin1String("cnmarc");
    relative->setVisible(cnmarc);
    QFont font = m_fg3->font();
    // The language group is known only after showrecordtype() has classified the record. The
    // narrow columns are measured with the grid's font, hence the second fitColumns() after the
    // one in buildviews().
    font.setFamily(m_state.kind.langgroup == 3 ? QStringLiteral("Times New Roman") : QStringLiteral("宋体"));
    m_fg3->setFont(font);
    fitColumns();
    resetRowRules();
    commands().allow(QStringLiteral("tool:createrelative"), cnmarc);
    applyCommandStates();
}

void Formbm::loadMemo()
{
    const std::shared_ptr<shell::LocalStore> store = shell::shellState().localDb;
    // Record id 0 means that the record came from no stored row, so there is no note to read. A
    // missing row or a NULL message likewise leaves the note box alone.
    if (!store || m_state.origin.localrecordid == 0)
        return;
    QSqlQuery query(store->database());
    query.prepare(QStringLiteral("SELECT message FROM table_marc WHERE editid = ? AND recordid = ?"));
    query.addBindValue(m_state.origin.localeditid);
    query.addBindValue(m_state.origin.localrecordid);
    if (query.exec() && query.next() && !query.value(0).isNull())
        m_txtmemo->setPlainText(query.value(0).toString());
}

void Formbm::takeHandedOverRecord()
{
    const colfield empty;
    // A handover without a record object is taken as an empty record. The window's own pointer is
    // dropped afterwards, since the record is worked on through the state from here on.
    m_files->takehandedover(m_handover.handoverRecord ? *m_handover.handoverRecord : empty,
                            m_handover.handoverFormat);
    m_handover.handoverRecord.reset();
}

// The fallback template, looked up first where the user saves templates.
static QString fallbackTemplate(const RecordFiles& files)
{
    const QString own = files.userTemplateFolder() + QStringLiteral("cnbk0.cmu");
    return shell::fileExists(own) ? own : files.programFolder() + QStringLiteral("module/cnbk0.cmu");
}

bool Formbm::openOwnRecord()
{
    QString path;
    // Mode 0 opens the configured template, 1 one picked in the chooser and 2 a record file.
    // Another mode passes an empty path to openrecordfile(). False makes openingSequence() stop
    // and close the window.
    switch (m_handover.editorOpenMode) {
    case 0: {
        path = platform::readValue(m_ctx->settings, platform::Setting::CatalogTemplate);
        if (!shell::fileExists(path)) {
            path = fallbackTemplate(*m_files);
            // The fallback is also stored as the setting, so later openings in this mode start
            // from it and not from the path that was not found.
            platform::writeValue(m_ctx->settings, platform::Setting::CatalogTemplate, path);
        }
        m_state.origin.templatefile = path;
        break;
    }
    case 1: {
        aids::CatalogAids* aids = m_services.cataloguing.aids;
        if (!aids)
            return false;
        const aids::TemplateChoice choice = aids->chooseTemplate(this, QStringLiteral("chg"), {});
        m_files->templatekey(choice);
        // Material 6 asks for a template file by dialog. For other choices the path is whatever
        // origin.templatefile holds after templatekey(). A cancelled dialog gives an empty path,
        // which ends at the existence test below.
        if (choice.material == 6) {
            const FileRequest request = templateFileRequest(choice.database);
            m_state.origin.templatefile = askFile(request);
        } else {
            m_state.origin.recordfile.clear();
        }
        path = m_state.origin.templatefile;
        if (!shell::fileExists(path))
            return false;
        break;
    }
    case 2: {
        const QString t = editorString(2230);
        FileRequest request;
        request.title = editorString(2229);
        request.folder = m_files->recordFolder();
        // One arg() call fills all six "%1", because QString::arg replaces every occurrence of the
        // lowest-numbered marker.
        request.filter =
            QStringLiteral(
                "usmarc %1(*.usl)| *.usl|cnmarc %1(*.csl)| *.csl|usmarc unicode(UCS-2) %1(*.usu)|*.usu|cnmarc unicode(UCS-2)%1(*.csu)|*.csu|usmarc unicode(UTF-8) %1(*.usf)|*.usf|cnmarc unicode(UTF-8)%1(*.csf)|*.csf")
                .arg(t);
        path = askFile(request);
        if (path.isEmpty())
            return false;
        m_state.origin.recordfile = path;
        break;
    }
    default: break;
    }
    // A file that cannot be read has been reported; a new window then closes.
    return m_files->openrecordfile(path);
}

void Formbm::giveUp()
{
    // Only this window closes unasked; no program-wide flag is left behind.
    m_closeUnasked = true;
    close();
}

// The template dialog's filter follows the database chosen in the chooser.
FileRequest Formbm::templateFileRequest(int database) const
{
    // Databases 0 and 2 get the cnmarc template filters, any other number the usmarc ones.
    const bool cn = database == 0 || database == 2;
    const QString t = editorString(2228);
    FileRequest request;
    request.title = editorString(2227);
    request.folder = m_files->userTemplateFolder();
    request.filter =
        cn ? QStringLiteral(
                 "cnmarc GBK %1(*.cml)|*.cml|cnmarc unicode(UCS-2) %1(*.cmu)|*.cmu|cnmarc unicode(UTF-8) %1(*.cmf)|*.cmf")
                 .arg(t)
           : QStringLiteral(
                 "usmarc GBK %1(*.uml)|*.uml|usmarc unicode(UCS-2) %1 (*.umu)|*.umu|usmarc unicode(UTF-8) %1 (*.umf)|*.umf")
                 .arg(t);
    return request;
}

QString Formbm::askFile(const FileRequest& request)
{
    return fileDialogs(m_services.cataloguing.fileDialogs).askFile(this, request);
}

// The stored window size, once as the window opens: a record opened or a template
// changed later leaves the window where and as the user put it (maximised, say).
void Formbm::placeWindow()
{
    const WindowSize size = storedWindowSize(m_ctx->settings);
    // Inside an MDI area the sub-window is what must be moved and sized; a window without one is
    // its own frame.
    QWidget* frame = parentWidget() && qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    frame->move(0, 0);
    frame->resize(twipsToPixels(size.width), twipsToPixels(size.height));
}

bool Formbm::hasUnsavedEdits()
{
    // Text still being typed is settled first, so that it is part of the image compared below.
    finishPendingEdit();
    return recordImage(*m_state.editrecord) != m_state.origin.savedimage;
}

void Formbm::initwindow()
{
    showNetworkPicture(QStringLiteral("dunnet.ico"));
    m_menus->setCaptions();
    // The tree and the box panel start under the band below the toolbar, the
    // grid under the panel as it was; the panel then fits the content box.
    m_frameTop = 360 + 105;
    m_gridTop = m_frameTop + 1095;
    // 570 + 405 is the bottom of the content box as buildWidgets() places it. The panel ends at
    // 465 + 1075 = 1540 twips, 20 above the grid's top at 1560.
    m_frameHeight = 570 + 405 + 100;
    for (const char* name : {"mnuSubmit", "mnumoduleChg", "mnuLine7"})
        m_menus->item(QLatin1String(name))->setVisible(true);
    m_menus->button(QStringLiteral("submit"))->setVisible(true);
    layoutControls();
}

void Formbm::showRecentFile()
{
    const QString recent = m_files->recentFile();
    if (recent.isEmpty())
        return;
    m_menus->item(QStringLiteral("mnulinefile"))->setVisible(true);
    QAction* item = m_menus->item(QStringLiteral("mnulastfile1"));
    // "&1" makes the digit 1 the item's access key in the menu.
    item->setText(QStringLiteral("&1 ") + recent);
    item->setVisible(true);
}

void Formbm::buildviews(bool full)
{
    m_views->buildviews(full);
    fitColumns();
    // Whatever was open before, the tree ends up collapsed except for the first node, the root.
    m_tvwdb->expandAll();
    m_tvwdb->collapseAll();
    if (TreeNode* root = treeModel().nodeAt(1))
        treeModel().setExpanded(root, true);
}

void Formbm::fitColumns()
{
    // The view leaves this margin on both sides of a cell's text before it cuts it.
    const int margin = 2 * (m_fg3->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_fg3) + 1);
    // With a focus margin of 2 pixels, margin is 2 * 3 = 6 and 8 pixels are allowed beside the
    // text.
    RecordViews::fitNarrowColumns(grid(), m_fg3->font(), margin + 2);
}

void Formbm::resetBoxes()
{
    for (QLineEdit* box : {m_maskedbox1, m_maskedbox2}) {
        box->clear();
        box->setEnabled(false);
    }
    m_rtx1->clear();
    m_rtx1->setFocusPolicy(Qt::NoFocus);
    m_rtx1->setEnabled(false);
    m_label1->setText(editorString(2100));
}

void Formbm::showrecordtype()
{
    // Classifying comes first, as the title takes its type code from the result. A window not yet
    // in full screen is switched to it, so a record is first shown in that layout.
    m_files->classify();
    if (!m_state.layout.fullscreen)
        switchFullScreen();
    setWindowTitle(titleWithType(windowTitle(), m_state.marcformat, m_files->templatetypecode()));
    layoutControls();
}

// ---- Activation, keys, closing --------------------------------------------

void Formbm::activated()
{
    // While the window is closing, activation must not move the focus or change the commands; a
    // cancelled close clears the flag.
    if (m_state.layout.closing)
        return;
    if (m_fg3->row() >= 2) {
        // A cursor standing in one of the columns from ColTag to ColCode is marked as being in a
        // cell before the grid gets the focus.
        if (m_fg3->col() >= ColTag && m_fg3->col() <= ColCode)
            m_state.pending.incell = true;
        m_fg3->setFocus();
    }
    ChildWindow::activated();
    const platform::SettingsStore& settings = m_ctx->settings;
    const QString host = platform::readValue(settings, platform::Setting::UploadHost);
    QStringList databases;
    for (const char* db : {"cndatabase", "usdatabase", "rudatabase", "jpdatabase"}) {
        const QString name = platform::readValue(settings, platform::Setting::UploadDatabase, QLatin1String(db));
        if (!name.isEmpty())
            databases << name;
    }
    const QString address = platform::readValue(settings, platform::Setting::HostUrl, host);
    // Both halves must match: the record's server is the configured upload address and its
    // database is one of those named in the four settings. A record without a source server is
    // never a union record.
    const bool unionRecord = !m_state.origin.sourceserver.isEmpty() && m_state.origin.sourceserver == address
                             && databases.contains(m_state.origin.sourcedatabase);
    m_menus->item(QStringLiteral("mnu_replace"))->setVisible(!unionRecord);
    // A union record is replaced on the server, never by a found one.
    for (const char* name : {"mnu_replace", "tool:replace"})
        commands().allow(QLatin1String(name), !unionRecord);
    // The slot stored here is the one the replaceSource callback in makeWorkflow() looks up, so
    // the union window last activated supplies the replacement.
    if (unionRecord)
        shell::shellState().windows.activeCatalogTag = tag();
}

bool Formbm::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // A key held with any modifier but Shift, Ctrl and Alt (Meta) runs nothing.
    if (modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString name = editing::boundCommand(editing::cataloguingKeys(), virtualKey(key, modifiers),
                                               shiftMaskOf(modifiers), editing::KeyPlace::Window);
    if (name.isEmpty())
        return false;
    // The key table names toolbar commands with a prefix: "tool:submit" is looked up as the button
    // "submit" but run under its full name.
    const QString commandName = name.startsWith(QLatin1String("tool:")) ? name.mid(5) : name;
    if (QAction* action = command(commandName); action && action->isEnabled())
        ChildWindow::commands().run(name);
    // A bound key counts as handled even when its command is disabled, so eventFilter() swallows
    // it and the focused box does not receive it.
    return true;
}

bool Formbm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Null for receivers that are not widgets, such as the native window object a key press
        // passes through first; those run no command.
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Every key press inside the window, wherever the focus is, runs its command once;
        // the grid's own key handlers run the shortcuts typed in the grid.
        if (widget && (widget == this || isAncestorOf(widget)) && !key->isAutoRepeat() && widget != m_fg3
            && !m_fg3->isAncestorOf(widget) && Form_KeyDown(key->key(), key->modifiers()))
            return true;
        // Key presses end here with the boxes' verdict and do not go on to the base class filter.
        return boxEvent(watched, event);
    }
    if (boxEvent(watched, event))
        return true;
    if (watched == m_client && event->type() == QEvent::Resize) {
        layoutControls();
    } else if (watched == m_txtmemo && event->type() == QEvent::FocusOut) {
        m_txtmemo->hide();
    } else if (watched == m_image1) {
        // Kept as a function because the cast holds only for mouse events; it is called in the
        // press and move cases and not for the splitter's other events.
        const auto x = [event] { return pixelsToTwips(int(static_cast<QMouseEvent*>(event)->position().x())); };
        switch (event->type()) {
        case QEvent::MouseButtonPress: splitterPressed(x()); break;
        case QEvent::MouseMove: splitterMoved(x()); break;
        case QEvent::MouseButtonRelease: splitterReleased(); break;
        default: break;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

bool Formbm::queryUnload()
{
    // Set before the question is asked, because the message box can cause activations that
    // activated() must ignore. Each path that keeps the window open has to clear it again.
    m_state.layout.closing = true;
    if (m_closeUnasked)
        return true;
    shell::ShellState& shellState = shell::shellState();
    if (shellState.closeWithoutPrompt) {
        // The flag serves one close only: the window that uses it clears it, and the next one asks
        // again.
        shellState.closeWithoutPrompt = false;
        return true;
    }
    platform::Answer answer;
    // During an upload the question is a different one and the pending edit is left unsettled.
    if (UploadMembers(m_state.upload).busy()) {
        answer = shell::tell(m_services.messages, QStringLiteral("现正在上载,是否退出"),
                             platform::Buttons::OkCancel);
    } else {
        finishPendingEdit();
        answer = shell::tell(m_services.messages, editorString(2232), platform::Buttons::OkCancel);
    }
    if (answer == platform::Answer::Cancel) {
        m_state.layout.closing = false;
        focusGrid();
        return false;
    }
    return true;
}

void Formbm::closeEvent(QCloseEvent* event)
{
    // A window that was never loaded closes without a question.
    if (isLoaded() && !mayClose()) {
        event->ignore();
        return;
    }
    ChildWindow::closeEvent(event);
}

bool Formbm::closeQuestion()
{
    return queryUnload();
}

void Formbm::closeQuestionTakenBack()
{
    // Without this a window whose close was called off would go on ignoring its activations.
    m_state.layout.closing = false;
}

void Formbm::onUnload()
{
    // A window closed mid-upload ends its sessions before its parts go: no
    // answer of a server may reach a record, a panel or a dialog of a window
    // that is closing.
    if (m_workflow)
        m_workflow->dropSessions();
    m_state.selection.chosen.chooseNothing();
    platform::SettingsStore& settings = m_ctx->settings;
    const QString host = platform::readValue(settings, platform::Setting::UploadHost);
    // The temporary account an upload left behind.
    if (!host.isEmpty() && !platform::readValue(settings, platform::Setting::HostNewUser, host).isEmpty()) {
        // The name and the password are stored under the same host key and go together; the name
        // alone decides whether there is anything to remove.
        platform::deleteValue(settings, platform::Setting::HostNewUser, host);
        platform::deleteValue(settings, platform::Setting::HostNewPassword, host);
    }
    m_state.layout.popupmenuhandle = 0;
    m_state.layout.previouswndproc = 0;
}

void Formbm::focusGrid()
{
    m_fg3->setFocus();
}

// ---- Layout ---------------------------------------------------------------

void Formbm::layoutControls()
{
    // The context does not exist yet while the constructor builds the widgets, and the client's
    // resize events can lead here.
    if (isMinimized() || !m_ctx)
        return;
    // A resize settles the grid's edit only: the box keeps its typing.
    finishPendingEdit(false);
    LayoutInput in;
    in.windowWidth = pixelsToTwips(m_client->width());
    in.windowHeight = pixelsToTwips(m_client->height()) + 570;
    in.treeWidth = m_treeWidth;
    in.frameHeight = m_frameHeight;
    in.treeTop = m_frameTop;
    in.gridTop = m_gridTop;
    int columns = 0;
    // The widths up to ColCode tell resizeLayout() how much is already taken when it works out the
    // content column.
    for (int col = 0; col <= ColCode; ++col)
        columns += grid().colWidth(col);
    in.contentColumnsWidth = columns;
    const Layout out = resizeLayout(in, m_state.layout.fullscreen);
    QToolBar* toolbar = m_menus->toolBar();
    toolbar->setGeometry(0, 0, m_client->width(), twipsToPixels(570) - twipsToPixels(105));
    place(m_picture1, 0, 360, out.windowWidth, 105);
    m_pic2->move(twipsToPixels(out.pic2Left), twipsToPixels(30));
    if (!m_state.layout.fullscreen) {
        place(m_tvwdb, 0, m_frameTop, m_treeWidth, out.tree.height);
        place(m_image1, m_treeWidth + 10, m_frameTop, 45, out.splitterHeight);
        // With a tree 3000 twips wide the splitter runs from 3010 to 3055, and the panel and grid
        // start at 3125.
        m_gridLeft = m_treeWidth + 45 + 80;
        place(m_frame1, m_gridLeft, m_frameTop, out.frameWidth, m_frameHeight);
        place(m_fg3, m_gridLeft, m_gridTop, out.grid.width, out.grid.height);
        m_statusBar1->hide();
    } else {
        place(m_fg3, 0, 470, out.grid.width, out.grid.height);
        place(m_statusBar1, 0, out.statusBarTop, out.windowWidth, 372);
        m_statusBar1->show();
        place(m_picture3, out.picture3Left, out.picture3Top, 4400, 300);
        // A width of 0 or less means that no new one was worked out, and the column keeps the one
        // it has.
        if (out.contentColumnWidth > 0)
            grid().setColWidth(ColContent, out.contentColumnWidth);
    }
    m_picJian->move(twipsToPixels(out.panelLeft), 0);
}

// Settles what is being typed, the content box first and the open grid cell after it. Does nothing
// until both the context and the grid editing exist. With withBox false the text in the box stays
// uncommitted.
void Formbm::finishPendingEdit(bool withBox)
{
    if (!m_ctx || !m_gridEditing)
        return;
    if (withBox)
        commitContentBox();
    // The three calls keep this order: the engine is prepared, the edit is finished in it, and
    // then the cell editor is settled.
    m_gridEditing->prepareEngine();
    m_actions->finishgridedit();
    m_gridEditing->settleEditor();
}

void Formbm::switchFullScreen()
{
    QAction* item = m_menus->item(QStringLiteral("mnufullscreen"));
    if (!m_state.layout.fullscreen && m_state.pending.add.waits)
        m_actions->deleteSelection(); // an add the boxes never committed ends with its layout
    if (!m_state.layout.fullscreen) {
        m_state.layout.fullscreen = true;
        m_fg3->raise();
        m_fg3->setSelectionBehavior(QAbstractItemView::SelectItems);
        m_frame1->hide();
        m_tvwdb->setFocusPolicy(Qt::NoFocus);
        item->setText(QStringLiteral("非全屏编辑"));
        grid().setColWidth(ColTag, 600);
        fitColumns();
    } else {
        finishPendingEdit();
        // Tested after finishPendingEdit(), so only an add still waiting at that point is deleted.
        if (m_state.pending.add.waits)
            m_actions->deleteSelection(); // a blank added row stays with its layout
        m_state.layout.fullscreen = false;
        m_fg3->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_frame1->show();
        m_tvwdb->setFocusPolicy(Qt::StrongFocus);
        m_tvwdb->raise();
        item->setText(QStringLiteral("全屏编辑"));
        // Only the kind goes: the tree still shows its node chosen, and an add asks for
        // its place until a node or row is chosen again.
        m_state.selection.chosen.rowkind = RowKind::None;
        m_state.origin.templatefile.clear();
        grid().setColWidth(ColTag, 500);
        fitColumns();
    }
    layoutControls();
}

// Applies a dragged split: widths and left edges change while heights stay as they are. The tree
// width is stored so that the next layoutControls() keeps the split.
void Formbm::SizeControls(int treeWidthTwips)
{
    const SplitterLayout s = splitterLayout(treeWidthTwips, pixelsToTwips(m_client->width()), 45, 5355);
    m_treeWidth = s.treeWidth;
    m_gridLeft = s.gridLeft;
    place(m_tvwdb, 0, m_frameTop, s.treeWidth, pixelsToTwips(m_tvwdb->height()));
    place(m_image1, s.splitterLeft, m_frameTop, 45, pixelsToTwips(m_tvwdb->height()));
    place(m_frame1, s.gridLeft, m_frameTop, s.gridWidth, pixelsToTwips(m_frame1->height()));
    place(m_fg3, s.gridLeft, m_gridTop, s.gridWidth, pixelsToTwips(m_fg3->height()));
    m_picJian->move(twipsToPixels(s.panelLeft), 0);
}

void Formbm::splitterPressed(int)
{
    const QRect r = m_image1->geometry();
    // The drag bar is half as wide as the splitter but at least one pixel, so a narrow splitter
    // still shows a bar.
    m_pic1->setGeometry(r.x(), r.y(), std::max(1, r.width() / 2), r.height() - twipsToPixels(20));
    m_pic1->show();
    m_pic1->raise();
    m_state.layout.splitmoving = true;
}

void Formbm::splitterMoved(int x)
{
    if (!m_state.layout.splitmoving)
        return;
    // x is counted from the splitter, which stays put during the drag, so its own left edge goes
    // into the sum. Only the bar moves; the panes wait for the release.
    const int left = dragBarLeft(pixelsToTwips(m_image1->x()), x, pixelsToTwips(m_client->width()));
    m_pic1->move(twipsToPixels(left), m_pic1->y());
}

void Formbm::splitterReleased()
{
    if (!m_state.layout.splitmoving)
        return;
    // The bar's last place becomes the new tree width.
    SizeControls(pixelsToTwips(m_pic1->x()));
    m_pic1->hide();
    m_state.layout.splitmoving = false;
}

// ---- Tree -----------------------------------------------------------------

void Formbm::tvwdb_NodeClick(TreeNode* node)
{
    try {
        // The navigator takes the click first, since the row used for the grid's cursor below is
        // read from the selection.
        m_nav->nodeClick(node);
        const editing::BoxPanel boxes = m_nav->nodeBoxes(node, *m_actions);
        // A cursor left of the content column moves to it; one in that column or further right
        // keeps its column.
        m_fg3->setCurrentCell(m_state.selection.chosen.currentrow, std::max(m_fg3->col(), int(ColContent)));
        if (boxes.scrollToTop)
            m_fg3->scrollTo(grid().cellIndex(m_state.selection.chosen.currentrow, ColContent),
                            QAbstractItemView::PositionAtTop);
        m_tvwdb->setCurrentNode(node);
        applyBoxes(boxes);
    } catch (const vb::RuntimeError& error) {
        shell::showError(m_services.messages, m_services.store, error.number());
    }
}

void Formbm::treeMouseUp(const QPoint& pos)
{
    const QString addField = QStringLiteral("pop_addzd");
    QAction* edit = m_menus->item(QStringLiteral("pop_edit"));
    // The menu follows the chosen row's kind, not the node under the pointer. With nothing chosen,
    // as after opening or leaving full screen, no menu appears.
    switch (m_state.selection.chosen.rowkind) {
    case RowKind::Field: {
        commands().allow(addField, true);
        const QString tag = TreeNavigator::nodeTag(m_state.selection.chosen.currentnode);
        // A tag defined without subfields cannot be given one, so that command is withheld for it.
        commands().allow(QStringLiteral("pop_addsubzd"),
                         !editing::definedwithoutsubfields(m_ctx->settings, m_state.marcformat, tag));
        edit->setVisible(true);
        break;
    }
    case RowKind::Subfield:
        edit->setVisible(true);
        commands().allow(addField, false);
        break;
    case RowKind::Record:
        edit->setVisible(false);
        commands().allow(addField, true);
        break;
    default: return;
    }
    // pos is in the coordinates of the widget that sent the signal. Called without a sender, the
    // menu opens at the mouse pointer.
    QWidget* source = qobject_cast<QWidget*>(sender());
    m_menus->popupMenu()->popup(source ? source->mapToGlobal(pos) : QCursor::pos());
}

// Puts the heading of the picked authority field into the field the pick was started for, then
// clears the authority state. With no such field waiting, only the leftover tag and pick are
// dropped.
void Formbm::ModifyNode()
{
    EditorState& s = m_state;
    if (!s.authority.authoritynode) {
        s.authority.authoritytag.clear();
        s.authority.pickedfield.reset();
        return;
    }
    TreeNode* node = s.authority.authoritynode;
    const int row = m_nav->getgridrow(node->key());
    // Items are counted from 1. A pick without fields, or one with empty content, changes nothing
    // in the record and goes straight to the clearing at the end.
    s.authority.authoritycontent = s.authority.pickedfield && s.authority.pickedfield->count() > 0
                                       ? s.authority.pickedfield->Item(1)->content()
                                       : QString();
    if (!s.authority.authoritycontent.isEmpty()) {
        tvwdb_NodeClick(node);
        // The window's engine takes the heading into its record and shows the field from it.
        if (!m_actions->answerheading(node, s.authority.authoritycontent)) {
            // Reached when the actions did not take the heading themselves: the record is updated,
            // the field's node refreshed and the row's text set from the record.
            m_actions->updatemarc(EditAction::Update, TreeNavigator::nodeTag(node), RowKind::Field, 0, nullptr, 0,
                                  false);
            m_views->refreshfieldnode(row, node);
            // The index counts from 1, so 0 means no field and the row's text stays as it is.
            if (s.selection.foundfieldindex > 0) {
                QString text = s.editrecord->Item(s.selection.foundfieldindex)->contentrefresh();
                // Only the copy for the grid loses its trailing blanks; the record's field keeps
                // them.
                while (text.endsWith(QLatin1Char(' ')))
                    text.chop(1);
                grid().setText(row, ColContent, text);
            }
        }
        s.authority.authoritycontent.clear();
    }
    s.authority.authoritytag.clear();
    // The node is cleared as well, so a second call without a new pick takes the early return
    // above.
    s.authority.authoritynode = nullptr;
    s.authority.pickedfield.reset();
}

} // namespace editor
