#include "shell/MDIMainForm.h"

#include "platform/gui/LiteralText.h"
#include "shell/ChildWindow.h"
#include "shell/InterfaceTexts.h"
#include "shell/ShellState.h"
#include "shell/UnexpectedErrorSink.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpeners.h"

#include <QCloseEvent>
#include <QEvent>
#include <QShowEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>

#include <algorithm>
#include <utility>

namespace shell {

namespace {
// Marks the entries of the window list added to a child's window menu.
const char* const kWindowListEntry = "quillonWindowListEntry";

// The main menu's commands and the names of the children's items that do the
// same; a child that has none of them gets the main menu's own item.
struct Counterpart
{
    const char* mainItem;
    std::initializer_list<const char*> childItems;
};

const Counterpart kCounterparts[] = {
    {"mnuNew", {"mnuNew", "mnunewquery"}},
    {"mnuOriginEdit", {"mnuEditOrigin", "mnudefault"}},
    {"mnuFileLoad", {"mnuFileLoad"}},
    {"mnuExit", {"mnuExit"}},
    {"mnuSettingHost", {"mnuSettingHost", "mnudbset"}},
    {"mnuSettingMarc", {"mnuSettingMarc", "mnuOptionSetting"}},
};

// A caption as the user reads it: no "&", no "(&X)".
QString plainCaption(QString text)
{
    static const QRegularExpression accelerator(QStringLiteral("\\(&.\\)$"));
    text.remove(accelerator);
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

bool childHasItem(const ChildWindow& child, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&child](const char* name) {
        return child.findChild<QAction*>(QString::fromLatin1(name)) != nullptr;
    });
}

QMenu* menuCaptioned(const QMenuBar& bar, const QString& caption)
{
    for (QAction* top : bar.actions()) {
        if (top->menu() && plainCaption(top->text()) == caption)
            return top->menu();
    }
    return nullptr;
}
} // namespace

MDIMainForm::MDIMainForm(const WindowFactory& windows, QWidget* parent)
    : QMainWindow(parent), m_mdiArea(new QMdiArea(this)), m_windows(windows)
{
    setObjectName(QStringLiteral("MDIMainForm"));
    setCentralWidget(m_mdiArea);
    endProgram = [] { QCoreApplication::exit(0); };
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MDIMainForm::onChildActivated);
    buildMenus();
    m_commands.setMessages(&unexpectedErrorSink());
    registerCommands();
    m_ownMenus = menuBar()->actions();
}

MDIMainForm::~MDIMainForm()
{
    // The children close while the frame goes; their activation must not reach it.
    disconnect(m_mdiArea, nullptr, this, nullptr);
}

QAction* MDIMainForm::addItem(QMenu* menu, const char* name, int stringId)
{
    QAction* action = menu ? menu->addAction(QString()) : menuBar()->addAction(QString());
    const QString command = QString::fromLatin1(name);
    action->setObjectName(command);
    m_captions.append({action, stringId});
    connect(action, &QAction::triggered, this, [this, command] { m_commands.run(command); });
    return action;
}

QMenu* MDIMainForm::addSubmenu(QMenu* parent, const char* name, int stringId)
{
    QMenu* menu = parent ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    m_captions.append({menu->menuAction(), stringId});
    return menu;
}

void MDIMainForm::buildMenus()
{
    QMenu* session = addSubmenu(nullptr, "mnuSession", 3086);
    addItem(session, "mnuNew", 3087);
    QMenu* module = addSubmenu(session, "mnumodule", 3088);
    addItem(module, "mnuOriginEdit", 3089);
    addItem(module, "mnuFileLoad", 3090);
    addItem(session, "mnuPrintSetup", 3091)->setVisible(false);
    addItem(session, "mnuExit", 3092);

    QMenu* option = addSubmenu(nullptr, "mnuOption", 3093);
    addItem(option, "mnuOptionTool", 3094);
    addItem(option, "mnuOptionStatus", 3095);
    QAction* line = option->addSeparator();
    line->setObjectName(QStringLiteral("mnuLine11"));
    QMenu* setting = addSubmenu(option, "mnuOptionSetting", 3096);
    addItem(setting, "mnuSettingHost", 3097);
    addItem(setting, "mnuSettingAttribute", 3098)->setVisible(false);
    addItem(setting, "mnuSettingMarc", 3099);
    // The dialogs may be registered after the frame is made.
    connect(setting, &QMenu::aboutToShow, this, &MDIMainForm::applyEnabled);

    m_windowMenu = addSubmenu(nullptr, "mnuWindow", 3100);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MDIMainForm::fillWindowMenu);
    addSubmenu(nullptr, "mnuhelp", 3101);
}

// The main menu's commands. 工具条 and 状态条 have no command: the frame has no
// toolbar and its status line always shows, so they stay disabled.
void MDIMainForm::registerCommands()
{
    m_commands.setChanged([this] { applyEnabled(); });
    m_commands.add(QStringLiteral("mnuNew"), [this] { openNewSearchWindow(); });
    m_commands.add(QStringLiteral("mnuOriginEdit"), [this] { openCatalogFromMenu(0); });
    m_commands.add(QStringLiteral("mnuFileLoad"), [this] { openCatalogFromMenu(2); });
    // Through the close, as every 退出: each editor asks first, and a 取消 keeps the program.
    m_commands.add(QStringLiteral("mnuExit"), [this] { close(); });
    m_commands.add(
        QStringLiteral("mnuSettingHost"), [this] { m_windows.showHostsDialog(this); },
        [this] { return m_windows.hasHostsDialog(); });
    m_commands.add(
        QStringLiteral("mnuSettingMarc"), [this] { m_windows.showMarcSettingsDialog(this); },
        [this] { return m_windows.hasMarcSettingsDialog(); });
}

void MDIMainForm::applyEnabled()
{
    for (const auto& [action, id] : m_captions) {
        if (!action->menu())
            action->setEnabled(m_commands.isAvailable(action->objectName()));
    }
}

void MDIMainForm::showLocalUser(const QString& user)
{
    if (!m_localUser) {
        m_localUser = platform::literalLabel(this);
        m_localUser->setObjectName(QStringLiteral("localUser"));
        statusBar()->addPermanentWidget(m_localUser);
    }
    m_localUser->setText(QStringLiteral("已登录客户端临时库：") + user);
}

QString MDIMainForm::statusText() const
{
    return m_localUser ? m_localUser->text() : QString();
}

void MDIMainForm::setMenuCaptions()
{
    // The separator is not among the items: its entry (3040) is a plain "-",
    // and a separator stays a separator.
    for (const auto& [action, id] : m_captions)
        action->setText(uiString(id));
}

QAction* MDIMainForm::menuItem(const QString& name) const
{
    for (const auto& entry : m_captions) {
        if (entry.first->objectName() == name)
            return entry.first;
    }
    return nullptr;
}

QMdiSubWindow* MDIMainForm::addChildWindow(ChildWindow* window)
{
    for (QMdiSubWindow* existing : m_mdiArea->subWindowList()) {
        if (existing->widget() == window) {
            existing->show();
            bringToFront(existing);
            return existing;
        }
    }
    // Inside the frame the window's menus live in the main menu bar.
    if (QMenuBar* bar = window->childMenuBar())
        bar->hide();
    QMdiSubWindow* before = m_mdiArea->currentSubWindow();
    const bool maximise = before && before->isMaximized();
    const bool sized = window->testAttribute(Qt::WA_Resized);
    const QSize wanted = window->size();
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (std::exchange(m_roomKept, false))
        m_mdiArea->setMinimumSize(0, 0); // the child itself holds the room now
    if (maximise) {
        sub->showMaximized();
    } else {
        sub->show();
        // Keep the size the window chose for itself, plus the frame around it,
        // as far as the area holds it.
        if (sized && !sub->isMaximized())
            sub->resize(wanted + (sub->size() - window->size()));
        fitIntoArea(sub);
    }
    bringToFront(sub);
    // A dialog that the window showed during its Load (the template chooser)
    // gives the focus back to the window that had it once it has closed:
    // the new window comes to the front again after that.
    QMetaObject::invokeMethod(
        this,
        [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                bringToFront(sub);
        },
        Qt::QueuedConnection);
    return sub;
}

QMdiSubWindow* MDIMainForm::addChildWindowAsAtStart(ChildWindow* window)
{
    if (!m_mdiArea->isVisible())
        return addChildWindow(window);
    // Hidden for the while, the area places its new child as it does before
    // the frame shows; nothing is painted in between.
    m_mdiArea->hide();
    QMdiSubWindow* sub = addChildWindow(window);
    m_mdiArea->show();
    fitChildrenIntoArea();
    return sub;
}

void MDIMainForm::keepRoomForChild(QSize childMinimum)
{
    if (!childMinimum.isValid())
        return;
    // The area holds room for its children's frames (title bar, borders) as
    // well: a sub-window of the area's own, never shown, measures them.
    QMdiSubWindow probe(m_mdiArea->viewport());
    auto* content = new QWidget;
    content->setMinimumSize(childMinimum);
    probe.setWidget(content);
    m_mdiArea->setMinimumSize(probe.minimumSizeHint().expandedTo(m_mdiArea->minimumSizeHint()));
    m_roomKept = true;
}

void MDIMainForm::bringToFront(QMdiSubWindow* sub)
{
    m_mdiArea->setActiveSubWindow(sub);
    sub->raise();
    // The keyboard goes to it too. A question that opened it (是否编辑记录?)
    // gives the focus back, once it has closed, to the widget that last had it
    // in the frame: that is this window now, not the one the question came from,
    // which would otherwise take the front again.
    if (QWidget* child = sub->widget()) {
        QWidget* focus = child->focusWidget();
        (focus ? focus : child)->setFocus(Qt::OtherFocusReason);
    }
}

ChildWindow* MDIMainForm::menuChild() const
{
    return m_menuChild;
}

void MDIMainForm::fitIntoArea(QMdiSubWindow* sub)
{
    if (sub->isMaximized() || sub->isMinimized() || !m_mdiArea->isVisible())
        return; // placed when the frame first shows
    const QSize area = m_mdiArea->viewport()->size();
    if (area.isEmpty())
        return;
    QRect frame = sub->geometry();
    frame.setSize(frame.size().boundedTo(area));
    frame.moveLeft(std::clamp(frame.left(), 0, area.width() - frame.width()));
    frame.moveTop(std::clamp(frame.top(), 0, area.height() - frame.height()));
    sub->setGeometry(frame);
}

void MDIMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    fitChildrenIntoArea();
}

// Children added before the frame had its size (the first search window).
void MDIMainForm::fitChildrenIntoArea()
{
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList())
        fitIntoArea(sub);
}

void MDIMainForm::fillWindowMenu()
{
    m_windowMenu->clear();
    addWindowEntries(m_windowMenu);
}

void MDIMainForm::addWindowEntries(QMenu* menu)
{
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    for (QMdiSubWindow* sub : windows) {
        QAction* action = menu->addAction(platform::windowMenuText(*sub));
        action->setProperty(kWindowListEntry, true);
        action->setCheckable(true);
        action->setChecked(sub == m_mdiArea->currentSubWindow());
        connect(action, &QAction::triggered, this, [this, sub] { m_mdiArea->setActiveSubWindow(sub); });
    }
}

// The child's window menu ends with the list of open windows, filled anew
// each time it opens.
void MDIMainForm::appendWindowList()
{
    auto* menu = qobject_cast<QMenu*>(sender());
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        if (action->property(kWindowListEntry).toBool())
            delete action;
    }
    menu->addSeparator()->setProperty(kWindowListEntry, true);
    addWindowEntries(menu);
}

void MDIMainForm::onChildActivated(QMdiSubWindow* subWindow)
{
    if (!subWindow) {
        // Another program or a dialog took the focus: the current child keeps
        // the menus; only when no child is left do the main menus come back.
        QMdiSubWindow* current = m_mdiArea->currentSubWindow();
        showMenusOf(current ? qobject_cast<ChildWindow*>(current->widget()) : nullptr);
        return;
    }
    auto* child = qobject_cast<ChildWindow*>(subWindow->widget());
    showMenusOf(child);
    if (child)
        child->activated();
}

void MDIMainForm::showMenusOf(ChildWindow* child)
{
    QMenuBar* bar = child ? child->childMenuBar() : nullptr;
    if (child == m_menuChild && bar == m_mergedBar)
        return;
    if (m_mergedBar)
        m_mergedBar->removeEventFilter(this);
    takeBackLentCommands();
    m_menuChild = bar ? child : nullptr;
    m_mergedBar = bar;
    QMenuBar* main = menuBar();
    for (QAction* action : main->actions())
        main->removeAction(action);
    if (!bar) {
        main->addActions(m_ownMenus);
        return;
    }
    bar->installEventFilter(this); // menus the child adds later come along
    QMenu* windowMenu = nullptr;
    for (QAction* top : bar->actions()) {
        main->addAction(top);
        QMenu* menu = top->menu();
        if (!menu || windowMenu)
            continue;
        const bool named = menu->objectName() == QLatin1String("mnuWindow")
                           || top->objectName() == QLatin1String("mnuWindow");
        if (named || menu->findChild<QAction*>(QStringLiteral("mnuCascade")))
            windowMenu = menu;
    }
    if (windowMenu)
        connect(windowMenu, &QMenu::aboutToShow, this, &MDIMainForm::appendWindowList, Qt::UniqueConnection);
    else
        main->addAction(m_windowMenu->menuAction());
    lendMissingCommands(*child, *bar);
}

// The main menu's commands that the child has no item for stay within reach:
// they join the child's menu of the same caption, after a line.
void MDIMainForm::lendMissingCommands(const ChildWindow& child, const QMenuBar& bar)
{
    for (const Counterpart& counterpart : kCounterparts) {
        QAction* own = menuItem(QString::fromLatin1(counterpart.mainItem));
        if (!own || !own->isVisible() || childHasItem(child, counterpart.childItems))
            continue;
        QAction* top = topMenuOf(own);
        QMenu* target = top ? menuCaptioned(bar, plainCaption(top->text())) : nullptr;
        if (!target)
            continue;
        if (std::none_of(m_lent.cbegin(), m_lent.cend(),
                         [target](const auto& lent) { return lent.first == target; }))
            m_lent.append({target, target->addSeparator()});
        target->addAction(own);
        m_lent.append({target, own});
        connect(target, &QMenu::aboutToShow, this, &MDIMainForm::applyEnabled, Qt::UniqueConnection);
    }
    applyEnabled();
}

void MDIMainForm::takeBackLentCommands()
{
    for (const auto& [menu, action] : m_lent) {
        if (!menu)
            continue;
        menu->removeAction(action);
        if (action->isSeparator())
            delete action;
        disconnect(menu, &QMenu::aboutToShow, this, &MDIMainForm::applyEnabled);
    }
    m_lent.clear();
}

QAction* MDIMainForm::topMenuOf(QAction* item) const
{
    for (QAction* top : m_ownMenus) {
        if (top->menu() && top->menu()->findChildren<QAction*>().contains(item))
            return top;
    }
    return nullptr;
}

bool MDIMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mergedBar
        && (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)) {
        ChildWindow* child = m_menuChild;
        m_menuChild = nullptr; // merge again
        QMetaObject::invokeMethod(
            this,
            [this, child = QPointer<ChildWindow>(child)] {
                if (!m_menuChild)
                    showMenusOf(child);
            },
            Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIMainForm::openNewSearchWindow()
{
    ResultWindowRequest request;
    request.kind = QStringLiteral("select");
    request.format = QStringLiteral("cnmarc");
    SlotWindowOpener(shellState(), m_windows).openResultWindow(request);
}

void MDIMainForm::openCatalogFromMenu(int openMode)
{
    // Everything else of the last hand-over stays as it was.
    CatalogHandover handover = shellState().catalogHandover;
    handover.recordHandedOver = false;
    handover.templateWindowFlag = false;
    handover.originalCataloguing = false;
    handover.editorOpenMode = openMode;
    SlotWindowOpener(shellState(), m_windows).openCatalogWindow(handover);
}

void MDIMainForm::closeEvent(QCloseEvent* event)
{
    if (!closeChildren()) {
        event->ignore();
        return;
    }
    event->accept();
    endProgram();
}

bool MDIMainForm::closeChildren()
{
    // The editors may refuse (each asks whether to close): every one is asked
    // before any closes, the active one (whose 退出 this may be) first. The
    // first refusal ends the exit and every window stays as it was; the
    // search windows close only once no editor is left.
    QList<QPointer<QMdiSubWindow>> editors;
    QList<QPointer<QMdiSubWindow>> others;
    QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        auto* child = qobject_cast<ChildWindow*>(sub->widget());
        if (!child || child->kind() == ChildWindow::Kind::Result)
            others.append(sub);
        else if (sub == active)
            editors.prepend(sub);
        else
            editors.append(sub);
    }
    QList<QPointer<ChildWindow>> asked;
    for (const QPointer<QMdiSubWindow>& sub : editors) {
        auto* child = qobject_cast<ChildWindow*>(sub->widget());
        if (child && !child->askToClose()) {
            for (const QPointer<ChildWindow>& yes : asked) {
                if (yes)
                    yes->keepOpen();
            }
            return false;
        }
        asked.append(child);
    }
    for (const QPointer<QMdiSubWindow>& sub : editors + others) {
        if (sub && !sub->close())
            return false;
    }
    return m_mdiArea->subWindowList().isEmpty();
}

} // namespace shell
