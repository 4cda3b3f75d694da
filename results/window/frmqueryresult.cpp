/*
 * Assembles the search window's widgets and commands, starts the session behind them at load, and
 * keeps menus, record display and splitters in step with it. The constructor makes the widgets,
 * the host tree model and the tick source; the session and its listing come later, in onLoad, so
 * code that needs them must run after that or test for null. From then on, signals from the
 * session and the listing refresh the history and the record display, while changes in the command
 * registry re-evaluate menu items and buttons. Layout limits are worked out in twips and turned
 * into pixels just before they reach a widget. Unloading gives a blocked editor its input back and
 * drops the connections; the destructor then releases the parts in order of dependency.
 */
#include "results/window/frmqueryresult.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "platform/gui/LiteralText.h"
#include "query/QueryWindowState.h"
#include "results/SearchSession.h"
#include "results/listing/ResultGrid.h"
#include "results/present/UpdateScheduler.h"
#include "results/window/WindowLayout.h"
#include "results/window/WindowSettings.h"
#include "results/window/frmqueryresultWiring.h"
#include "shell/MDIMainForm.h"
#include "shell/ShellState.h"
#include "shell/TickSource.h"
#include "z39_50_control/Tarnic.h"
#include "shell/SinkMessages.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace results {

namespace {

// Milliseconds, as QTimer counts them.
constexpr int kColorShowInterval = 6000;
constexpr int kInitialTreeWidth = 3000; // twips
// In twips: at 15 twips per pixel the window opens at 613 by 433 pixels.
constexpr layout::Size kDesignSize{9200, 6500};

} // namespace

// The class declares m_ownQuery ahead of m_query, so the fallback state already exists when the
// reference binds to it. Swapping the two members would break a window that is given no shared
// state.
frmqueryresult::frmqueryresult(const shell::ProgramServices& services, SearchWindowShared shared, QWidget* parent)
    : ResultWindow(parent),
      m_services(services),
      m_settings(m_services.settings),
      m_messages(m_services.messages),
      m_aids(shared.aids),
      m_scheduler(shared.scheduler),
      m_ownQuery(shared.query ? nullptr : std::make_unique<query::QueryWindowState>()),
      m_query(shared.query ? *shared.query : *m_ownQuery),
      m_tree(std::make_unique<platform::KeyedTreeModel>()),
      m_ticks(std::make_unique<shell::QtTickSource>())
{
    // The panes come first because later steps use their widgets. The two registry callbacks may
    // fire while m_menus and m_buttons are still empty: lookups then give null, which applyEnabled
    // ignores.
    buildPanes();
    commands().setChanged([this] { applyAllEnabled(); });
    commands().setNameChanged([this](const QString& name) { applyEnabledFor(name); });
    buildMenus();
    buildToolbar();
    installOwnCommands();
    installSessionCommands();
    // An empty size put through the clamp comes back as the smallest one the layout accepts, and
    // that becomes the window's minimum.
    const layout::Size smallest = layout::clampWindow({});
    setMinimumSize(smallest.width / twipsPerPixel(), smallest.height / twipsPerPixel());
    resize(kDesignSize.width / twipsPerPixel(), kDesignSize.height / twipsPerPixel());
}

frmqueryresult::~frmqueryresult()
{
    // The parts go before the session they use, the session's controls and
    // timers before the view they report to.
    m_parts.reset();
    // The session was built on the listing, the tick source and the tree model. The listing is
    // released right after it; the other two are members declared earlier than m_session and go
    // once this body has ended.
    m_session.reset();
    m_list.reset();
}

// Worked out at each call from winstate and isLocalView, so the answer can change when isLocalView
// is cleared. The GridKind given to the listing is chosen once, in createSession.
WindowKind frmqueryresult::windowKind() const
{
    return results::windowKind(winstate, isLocalView);
}

platform::GridModel& frmqueryresult::grid() const
{
    return *Grid1->grid();
}

// An inch has 1440 twips, so 96 dpi gives 15 and 144 dpi gives 10, with fractions cut off. The
// lower bound of 1 keeps callers from dividing by zero at extreme resolutions, and an unknown dpi
// counts as 96.
int frmqueryresult::twipsPerPixel() const
{
    const int dpi = logicalDpiX();
    return dpi > 0 ? std::max(1, 1440 / dpi) : 15;
}

void frmqueryresult::buildPanes()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    m_menuBar = new QMenuBar(this);
    column->setMenuBar(m_menuBar);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    column->addWidget(Toolbar1);

    auto* queryRow = new QHBoxLayout;
    TextBox1 = new QLineEdit(this);
    TextBox1->setReadOnly(true);
    imgstatus = new QLabel(this);
    imgstatus->setFixedSize(20, 20);
    queryRow->addWidget(TextBox1);
    queryRow->addWidget(imgstatus);
    column->addLayout(queryRow);

    m_split = new QSplitter(Qt::Vertical, this);
    // The bar moves alone while dragged; the panes follow on release, clamped.
    m_split->setOpaqueResize(false);
    m_split->setChildrenCollapsible(false);
    Grid1 = new platform::GridView(m_split);
    m_lowerSplit = new QSplitter(Qt::Horizontal, m_split);
    m_lowerSplit->setOpaqueResize(false);
    m_lowerSplit->setChildrenCollapsible(false);
    treserver = new platform::KeyedTreeView(m_lowerSplit);
    treserver->setModel(m_tree.get());
    ListBox1 = new QTreeWidget(m_lowerSplit);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setColumnCount(2);
    ListBox1->setHeaderHidden(true);
    ListBox1->setRootIsDecorated(false);
    column->addWidget(m_split, 1);
    // The position arrives relative to the splitter, while SizeControl1 expects twips from the
    // window's top. With the splitter at y 60, the bar at 200 and 15 twips per pixel, it gets (60
    // + 200) * 15 = 3900.
    connect(m_split, &QSplitter::splitterMoved, this,
            [this](int pos, int) { SizeControl1((m_split->y() + pos) * twipsPerPixel()); });
    connect(m_lowerSplit, &QSplitter::splitterMoved, this,
            [this](int pos, int) { SizeControls((m_lowerSplit->x() + pos) * twipsPerPixel()); });

    frame1 = new QFrame(this);
    frame1->setFrameShape(QFrame::Box);
    auto* legend = new QVBoxLayout(frame1);
    legend->addWidget(new QLabel(QStringLiteral("颜色说明"), frame1));
    Label1 = platform::literalLabel(frame1);
    Label1->setWordWrap(true);
    legend->addWidget(Label1);
    frame1->hide();
    column->addWidget(frame1);

    auto* statusRow = new QHBoxLayout;
    Textbox2 = new QLineEdit(this);
    Textbox2->setReadOnly(true);
    statusRow->addWidget(Textbox2);
    txtjump = new QLineEdit(this);
    txtjump->setFixedWidth(80);
    txtjump->setToolTip(QStringLiteral("输入记录序号"));
    statusRow->addWidget(txtjump);
    cmdjump = new QPushButton(QStringLiteral("转到"), this);
    statusRow->addWidget(cmdjump);
    column->addLayout(statusRow);
    connect(txtjump, &QLineEdit::returnPressed, this, [this] { runCommand(QStringLiteral("mnuJump")); });
    connect(cmdjump, &QPushButton::clicked, this, [this] { runCommand(QStringLiteral("mnuJump")); });

    // Gets no place in the column here; layoutPanes sets its width.
    txtbatch = new QLineEdit(this);
    txtbatch->setReadOnly(true);

    // The timer repeats. A legend opened in the middle of an interval therefore disappears at the
    // next timeout, not a full interval after it was opened, unless the timer is restarted.
    ColorShowTimer = new QTimer(this);
    ColorShowTimer->setInterval(kColorShowInterval);
    connect(ColorShowTimer, &QTimer::timeout, this, [this] {
        if (frame1->isVisible())
            frame1->hide();
    });
}

void frmqueryresult::createSession()
{
    // A kind that is neither the authority pick nor a local view gets the ordinary search grid.
    const WindowKind kind = windowKind();
    const GridKind gridKind = kind == WindowKind::Authority ? GridKind::AuthorityFind
                              : kind == WindowKind::Local   ? GridKind::LocalStore
                                                            : GridKind::Search;
    // The listing is made first because the session's constructor takes a reference to it. The
    // source callbacks below look up m_session when they are called, so they must not be used
    // before it is set.
    m_list = std::make_unique<ResultGrid>(m_settings, m_messages, gridKind, Grid1->grid());
    m_session = std::make_unique<SearchSession>(m_services, *this, *m_list, *m_ticks, *m_tree, this);
    m_list->setSources({[this](int i) { return m_session->control(i).Server(); },
                        [this](int i) { return m_session->tree().getconnectiondbs(i); },
                        {}});
    m_list->setEditView(isEditView);
    m_list->setSelectionColour(shell::shellState().colours.selbackcolor);
    connect(m_list.get(), &ResultGrid::currentRowChanged, this, &frmqueryresult::showRecord);
    // A row entered by mouse or keys becomes the highlighted row.
    connect(Grid1, &platform::GridView::enterCell, this, [this] {
        // Row 0 is no record row, so entering it leaves the highlight alone.
        if (Grid1->row() > 0)
            m_list->selectrow(Grid1->row());
    });
    m_ticks->setTick([this](int timer) { m_session->tick(timer); });
    connect(m_session.get(), &SearchSession::searchSent, this, [this] { syncHistory(); });
    // A scan heads the term column with the scanned query point and shows its text
    // in the query box, as a search does.
    connect(m_session.get(), &SearchSession::scanSent, this, [this] {
        m_list->setScanHeading(m_session->query().scanPoint);
        syncHistory();
    });
    // Must exist before the parts are installed, so that partsOwner() has an object to give them.
    // The destructor resets it first, which deletes the parts' objects while the session is still
    // there.
    m_parts = std::make_unique<QObject>();
    installWindowParts(*this);
}

void frmqueryresult::showRecord(int row)
{
    // fieldCaptionsOn is passed at each call, so after it changes the current row has to be shown
    // again for the display to follow.
    const RecordShow shown = m_list->recordShow(row, fieldCaptionsOn);
    ListBox1->clear();
    for (const RecordLine& line : shown.lines) {
        auto* item = new QTreeWidgetItem(ListBox1, {line.label, line.text});
        item->setToolTip(1, platform::literalToolTip(recordLineTip(line)));
    }
    ListBox1->resizeColumnToContents(0);
    // Moves the cursor only when it is on another row. A cursor move can raise enterCell, which
    // selects the row in the listing, which can report back to this method; the comparison ends
    // that circle.
    if (row > 0 && Grid1->row() != row)
        Grid1->setCurrentCell(row, 1);
    // Expects buildToolbar to have made a button with the key "select".
    toolButton(QStringLiteral("select"))->setToolTip(m_list->selectAllToolTip());
}

// The query windows read the window's sets and their query texts.
void frmqueryresult::syncHistory()
{
    // Runs after each searchSent and scanSent, so the lists other windows read are as recent as
    // the last query sent. onUnload empties both.
    const ResultSetHistory& history = m_session->history();
    resultset = history.names();
    col_history = history.displayTexts();
    str_RPN_Query = m_session->rpnQuery();
    TextBox1->setText(m_session->queryDisplayText());
}

void frmqueryresult::onLoad()
{
    ResultWindow::onLoad();
    exportFileName.clear();
    for (const char* key : {"connect", "query", "search"})
        commands().allow(QString::fromLatin1(key), false);
    setScheduleTimerEnabled(scheduleOn(m_settings));
    commands().allow(QStringLiteral("viewnotify"), notifyServerSet(m_settings));
    fieldCaptionsOn = false;
    // These flags are set before createSession, which reads isLocalView through windowKind and
    // isEditView directly.
    isLocalView = localMode();
    openedByEditor = authorityPick();
    isEditView = editMode();
    createSession();
    m_session->setKind(sessionKindOf(winstate));
    m_session->setLocalView(isLocalView);
    setwindowmenus();
    // Assumes the pick will be closed without a choice; sendHeading clears it once a heading has
    // been handed over.
    handOverOnClose = true;
    displayFields = results::displayFields(m_settings, isAuthorityPick(winstate));
    displayFieldCount = int(displayFields.size());
    m_session->setDisplayFieldCount(displayFieldCount);
    // An authority pick still keeps its field list and count in the window and the session, but
    // the listing is not given those columns.
    if (!isAuthorityPick(winstate) && !displayFields.isEmpty())
        m_list->setDisplayColumns(displayFields);
    // Without display fields the load stops after the message: the session and menus are in place,
    // but no local records are loaded and the legend timer is not started.
    if (displayFields.isEmpty()) {
        shell::tell(m_messages, windowText(3520));
        return;
    }
    // default_process later passes this text to the session, so a query meant for it has to be set
    // after the load.
    str_RPN_Query.clear();
    m_session->clearQuery();
    if (isLocalView)
        runCommand(QStringLiteral("loadlocalrecords"));
    ColorShowTimer->start();
}

// The query text and the catalogue tag are handed over before the session runs, as it works from
// them. For an authority pick the editor named by the tag is then blocked, and onUnload unblocks
// it. The window must have been loaded.
void frmqueryresult::default_process(const QString& format)
{
    m_session->setAuthorityQuery(str_RPN_Query);
    m_session->setCatalogTag(catalogTag);
    m_session->default_process(format);
    if (isAuthorityPick(winstate)) {
        setCatalogWindowEnabled(m_session->catalogTag(), false);
        setauthoritytoolbar();
    }
}

// Does nothing before the load, in a local view or in an authority pick.
void frmqueryresult::connectDefaultHosts()
{
    if (m_session && !isLocalView && !isAuthorityPick(winstate))
        m_session->connectDefaultHostsAtStart();
}

// Without a scheduler just the base window's own setting changes. onUnload calls this with false
// so that the schedule no longer counts a window that is closing.
void frmqueryresult::setScheduleTimerEnabled(bool enabled)
{
    ResultWindow::setScheduleTimerEnabled(enabled);
    if (m_scheduler)
        m_scheduler->setWindowEnabled(this, enabled);
}

void frmqueryresult::activated()
{
    ResultWindow::activated();
    // The switch lives in the shared settings and another window may have flipped it, so the check
    // mark is read again at each activation.
    if (QAction* item = menu(QStringLiteral("mnu920")))
        item->setChecked(keeps920(m_settings));
}

void frmqueryresult::onUnload()
{
    // A pick closed with no heading sent still has handOverOnClose set and runs the linking
    // command. That command and the unblocking below find the editor through the session's
    // catalogue tag, so both come before the connections are dropped.
    if (isAuthorityPick(winstate)) {
        if (handOverOnClose)
            runCommand(QStringLiteral("authoritylinksubfields"));
        // Whoever opened the pick, the editor it served takes input again.
        openedByEditor = false;
        setCatalogWindowEnabled(m_session->catalogTag(), true);
    }
    setScheduleTimerEnabled(false);
    resultset.clear();
    col_history.clear();
    // The session's controls and timers go with the window, also a connection
    // still waiting for an answer.
    if (m_session)
        m_session->dropConnections();
    if (m_ticks)
        m_ticks->forgetFrom(0);
}

void frmqueryresult::resizeEvent(QResizeEvent* event)
{
    ResultWindow::resizeEvent(event);
    const QWidget* frame = parentWidget();
    // A minimized frame has no useful size, and laying out for it would squeeze the panes; they
    // are laid out again at the next resize.
    if ((frame && frame->isMinimized()) || isMinimized())
        return;
    layoutPanes();
}

void frmqueryresult::layoutPanes()
{
    const int tpp = twipsPerPixel();
    const QScreen* shown = screen();
    const int screenTwips = shown ? shown->geometry().width() * tpp : 0;
    txtbatch->setFixedWidth(layout::pageBoxWidth(screenTwips, tpp, width() * tpp) / tpp);
    // The grid takes the upper half, tree and display share the lower one.
    const int free = m_split->height() - m_split->handleWidth();
    // The handle is left out of the sum, and the lower pane takes the odd pixel: 401 free pixels
    // become 200 and 201. This runs at each resize, so a dragged bar goes back to the middle.
    m_split->setSizes({free / 2, free - free / 2});
    if (windowKind() == WindowKind::Authority) {
        treserver->hide();
    } else if (treserver->width() <= 1 || m_lowerSplit->sizes().value(0) == 0) {
        // Reached just while the tree has no width yet, so a width the user has dragged survives
        // later resizes. At 15 twips per pixel the tree starts with 200 pixels.
        const int lower = m_lowerSplit->width() - m_lowerSplit->handleWidth();
        m_lowerSplit->setSizes({kInitialTreeWidth / tpp, lower - kInitialTreeWidth / tpp});
    }
    // Before the load m_list is null and the test stops there, ahead of the session. A scan list
    // shows terms, so the widths of the record columns are not applied to it.
    if (m_list && displayFieldCount > 0 && !m_session->scanListMode()) {
        m_list->setGridWidth(Grid1->width() * tpp);
        m_list->applyColumnWidths();
    }
}

// Takes twips, clamps them against the window's width and changes them back to pixels inside the
// splitter: 3000 at 15 twips per pixel becomes 200, less the splitter's own x.
void frmqueryresult::SizeControls(int x)
{
    const int tpp = twipsPerPixel();
    moveSplit(m_lowerSplit, layout::clampVerticalSplit(x, width() * tpp) / tpp - m_lowerSplit->x());
}

void frmqueryresult::SizeControl1(int y)
{
    const int tpp = twipsPerPixel();
    moveSplit(m_split, layout::clampHorizontalSplit(y, height() * tpp) / tpp - m_split->y());
}

// The first pane gets first pixels, the second the rest.
void frmqueryresult::moveSplit(QSplitter* split, int first)
{
    // Setting sizes could lead back here through a splitter signal; the flag drops such a nested
    // call.
    if (m_layingOut)
        return;
    // The handle takes no part in the division: a height of 405 with a handle of 5 and a first
    // pane of 250 leaves 150 for the second.
    const int total = (split->orientation() == Qt::Vertical ? split->height() : split->width())
                      - split->handleWidth();
    m_layingOut = true;
    split->setSizes({first, total - first});
    m_layingOut = false;
}

int frmqueryresult::treeWidthTwips() const
{
    // Visibility depends on the window too, so the result is also 0 while the window itself is not
    // shown.
    return treserver->isVisible() ? m_lowerSplit->sizes().value(0) * twipsPerPixel() : 0;
}

int frmqueryresult::gridHeightTwips() const
{
    return m_split->sizes().value(0) * twipsPerPixel();
}

// ---- commands ----

// A command's item is usable when someone does the work and neither the
// kind nor the session turned it off.
void frmqueryresult::applyEnabled(QAction* action, const QString& name)
{
    if (!action)
        return;
    QString command = name;
    // A button's key may equal a menu item's name, so the pointer decides which of the two is
    // meant. For a button, the command it runs is checked in place of its key.
    for (const ToolbarButton& button : toolbarButtons()) {
        if (button.key == name && m_buttons.value(name) == action)
            command = buttonCommand(button);
    }
    // An action that opens a submenu has no command of its own and counts as handled. The
    // allowance is looked up under the item's own name or key, not under the button's command.
    const bool handled = commands().isAvailable(command) || action->menu() != nullptr;
    action->setEnabled(handled && commands().allowed(name));
}

void frmqueryresult::applyAllEnabled()
{
    for (auto item = m_menus.cbegin(); item != m_menus.cend(); ++item)
        applyEnabled(item.value(), item.key());
    for (auto button = m_buttons.cbegin(); button != m_buttons.cend(); ++button)
        applyEnabled(button.value(), button.key());
}

// A menu item's allowance also decides the buttons that repeat its command.
void frmqueryresult::applyEnabledFor(const QString& name)
{
    applyEnabled(menu(name), name);
    for (const ToolbarButton& button : toolbarButtons()) {
        if (button.key == name || buttonCommand(button) == name)
            applyEnabled(toolButton(button.key), button.key);
    }
}

// Parts a step leaves unset keep their present state: caption id 0, no visibility, no enabling. A
// name without an item or button is skipped whole, its allowance included.
void frmqueryresult::applyStep(const MenuStep& step, bool toolbar)
{
    QAction* action = toolbar ? toolButton(step.name) : menu(step.name);
    if (!action)
        return;
    if (step.captionId != 0) {
        const QString text = windowText(step.captionId);
        action->setText(text);
        // The caption "-" turns the item into a separator, and another caption turns it back into
        // an ordinary item.
        action->setSeparator(text == QLatin1String("-"));
    }
    if (step.visible)
        action->setVisible(*step.visible);
    // Goes to the registry and not to the action, so an item whose command is not available stays
    // disabled even when the kind wants it on.
    if (step.enabled)
        commands().allow(step.name, *step.enabled);
}

// The fee item is hidden after the steps have run, so a step that shows it cannot win.
void frmqueryresult::setwindowmenus()
{
    const WindowKind kind = windowKind();
    for (const MenuStep& step : windowMenuSteps(kind))
        applyStep(step, false);
    for (const MenuStep& step : windowToolbarSteps(kind))
        applyStep(step, true);
    // Hidden in every kind.
    if (QAction* fee = menu(QStringLiteral("mnufee")))
        fee->setVisible(false);
}

// Applied by default_process on top of what setwindowmenus set, so these steps win where both
// touch a button.
void frmqueryresult::setauthoritytoolbar()
{
    for (const MenuStep& step : authorityToolbarSteps())
        applyStep(step, true);
}

} // namespace results
