#include "shell/MDIMainForm.h"

#include "shell/ChildWindow.h"
#include "shell/InterfaceTexts.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpeners.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace shell {

MDIMainForm::MDIMainForm(QWidget* parent)
    : QMainWindow(parent), m_mdiArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MDIMainForm"));
    setCentralWidget(m_mdiArea);
    endProgram = [] { QCoreApplication::exit(0); };
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MDIMainForm::onChildActivated);
    buildMenus();
}

MDIMainForm::~MDIMainForm()
{
    // The children close while the frame goes; their activation must not reach it.
    disconnect(m_mdiArea, nullptr, this, nullptr);
}

QAction* MDIMainForm::addItem(QMenu* menu, const char* name, int stringId)
{
    QAction* action = menu ? menu->addAction(QString()) : menuBar()->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    m_captions.append({action, stringId});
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
    connect(addItem(session, "mnuNew", 3087), &QAction::triggered, this,
            &MDIMainForm::openNewSearchWindow);
    QMenu* module = addSubmenu(session, "mnumodule", 3088);
    connect(addItem(module, "mnuOriginEdit", 3089), &QAction::triggered, this,
            [this] { openCatalogFromMenu(0); });
    connect(addItem(module, "mnuFileLoad", 3090), &QAction::triggered, this,
            [this] { openCatalogFromMenu(2); });
    addItem(session, "mnuPrintSetup", 3091)->setVisible(false);
    connect(addItem(session, "mnuExit", 3092), &QAction::triggered, this,
            [this] { endProgram(); });

    QMenu* option = addSubmenu(nullptr, "mnuOption", 3093);
    addItem(option, "mnuOptionTool", 3094);
    addItem(option, "mnuOptionStatus", 3095);
    QAction* line = option->addSeparator();
    line->setObjectName(QStringLiteral("mnuLine11"));
    QMenu* setting = addSubmenu(option, "mnuOptionSetting", 3096);
    QAction* host = addItem(setting, "mnuSettingHost", 3097);
    connect(host, &QAction::triggered, this, [this] {
        windowFactory().showHostsDialog(this);
    });
    addItem(setting, "mnuSettingAttribute", 3098)->setVisible(false);
    QAction* marc = addItem(setting, "mnuSettingMarc", 3099);
    auto enableDialogs = [host, marc] {
        host->setEnabled(windowFactory().hasHostsDialog());
        marc->setEnabled(windowFactory().hasMarcSettingsDialog());
    };
    enableDialogs();
    connect(setting, &QMenu::aboutToShow, this, enableDialogs);
    connect(marc, &QAction::triggered, this, [this] {
        windowFactory().showMarcSettingsDialog(this);
    });

    m_windowMenu = addSubmenu(nullptr, "mnuWindow", 3100);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MDIMainForm::fillWindowMenu);
    addSubmenu(nullptr, "mnuhelp", 3101);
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
            m_mdiArea->setActiveSubWindow(existing);
            return existing;
        }
    }
    const bool sized = window->testAttribute(Qt::WA_Resized);
    const QSize wanted = window->size();
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    // Keep the size the window chose for itself, plus the frame around it.
    if (sized)
        sub->resize(wanted + (sub->size() - window->size()));
    return sub;
}

void MDIMainForm::fillWindowMenu()
{
    m_windowMenu->clear();
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    for (QMdiSubWindow* sub : windows) {
        QAction* action = m_windowMenu->addAction(sub->windowTitle());
        action->setCheckable(true);
        action->setChecked(sub == m_mdiArea->activeSubWindow());
        connect(action, &QAction::triggered, this,
                [this, sub] { m_mdiArea->setActiveSubWindow(sub); });
    }
}

void MDIMainForm::onChildActivated(QMdiSubWindow* subWindow)
{
    if (!subWindow)
        return;
    if (auto* child = qobject_cast<ChildWindow*>(subWindow->widget()))
        child->activated();
}

void MDIMainForm::openNewSearchWindow()
{
    ResultWindowRequest request;
    request.kind = QStringLiteral("select");
    request.format = QStringLiteral("cnmarc");
    openResultWindow(request);
}

void MDIMainForm::openCatalogFromMenu(int openMode)
{
    // Everything else of the last hand-over stays as it was.
    CatalogHandover handover = shellState().catalogHandover;
    handover.recordHandedOver = false;
    handover.templateWindowFlag = false;
    handover.originalCataloguing = false;
    handover.editorOpenMode = openMode;
    openCatalogWindow(handover);
}

void MDIMainForm::closeEvent(QCloseEvent* event)
{
    // Each child may refuse (an editor asking to save); then the program stays.
    m_mdiArea->closeAllSubWindows();
    if (!m_mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    endProgram();
}

} // namespace shell
