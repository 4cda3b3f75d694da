#pragma once
// The main window: a multiple-document frame whose children are the search,
// cataloguing and authority windows, with the program's main menu. As in any
// multiple-document program the active child's menus take the place of the
// main menu (the child provides them, ChildWindow::childMenuBar), with the
// list of open windows in the child's window menu, and the main menu's
// commands the child has no item for in its menu of the same caption (the
// MARC settings in the search window's 选项); a new child opens inside
// the visible area, maximised when the active one is. The settings dialogs
// of its menu are the window factory's it was handed, which must outlive it.

#include "shell/CommandRegistry.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;

namespace shell {

class ChildWindow;
class WindowFactory;

class MDIMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit MDIMainForm(const WindowFactory& windows, QWidget* parent = nullptr);
    ~MDIMainForm() override;

    // The slot number of the last activated search or cataloguing window.
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

    QMdiArea* mdiArea() const { return m_mdiArea; }
    // Shows the window as a child, in front and active.
    QMdiSubWindow* addChildWindow(ChildWindow* window);
    // Sizes the frame, until its next child comes, as that child of at least
    // `childMinimum` would: a child that opens once the frame is on the
    // screen finds the frame as large as if it had been there before.
    void keepRoomForChild(QSize childMinimum);
    // Adds the child as addChildWindow does before the frame shows, also once
    // it shows: the child is placed, sized and laid out in one go and then
    // shown, as a child that was there when the frame showed.
    QMdiSubWindow* addChildWindowAsAtStart(ChildWindow* window);
    // The child whose menus the menu bar shows; null: the main menu's own.
    ChildWindow* menuChild() const;

    // Menu items by their names (mnuSession, mnuNew, ...).
    QAction* menuItem(const QString& name) const;
    // The commands of the main menu's items, by item name; an item is
    // enabled exactly where its command is available.
    CommandRegistry& commands() { return m_commands; }
    const CommandRegistry& commands() const { return m_commands; }
    // Sets every caption from the string table.
    void setMenuCaptions();

    // The status line names the user logged in to the local store.
    void showLocalUser(const QString& user);
    QString statusText() const;

    // How the program ends once the main window's close has closed every child.
    std::function<void()> endProgram;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addItem(QMenu* menu, const char* name, int stringId);
    QMenu* addSubmenu(QMenu* parent, const char* name, int stringId);
    void buildMenus();
    void registerCommands();
    void fillWindowMenu();
    void addWindowEntries(QMenu* menu);
    void appendWindowList();
    void onChildActivated(QMdiSubWindow* subWindow);
    void showMenusOf(ChildWindow* child);
    void lendMissingCommands(const ChildWindow& child, const QMenuBar& bar);
    void takeBackLentCommands();
    // The main menu's top item whose menu (or a submenu of it) holds item.
    QAction* topMenuOf(QAction* item) const;
    // Every item again, from the registry.
    void applyEnabled();
    void bringToFront(QMdiSubWindow* sub);
    // Closes every child, the editors first; false at the first refusal.
    bool closeChildren();
    // Keeps a child inside the visible part of the area.
    void fitIntoArea(QMdiSubWindow* sub);
    void fitChildrenIntoArea();
    void openNewSearchWindow();
    void openCatalogFromMenu(int openMode);

    QMdiArea* m_mdiArea;
    QMenu* m_windowMenu = nullptr;
    bool m_roomKept = false; // keepRoomForChild until the next child
    QLabel* m_localUser = nullptr;
    QList<QAction*> m_ownMenus;        // the main menu's own top items
    QPointer<ChildWindow> m_menuChild; // whose menus the bar shows
    QPointer<QMenuBar> m_mergedBar;
    QList<QPair<QPointer<QMenu>, QAction*>> m_lent; // main commands shown in a child's menu
    QString m_tag;
    QList<QPair<QAction*, int>> m_captions; // item and its string-table id
    const WindowFactory& m_windows;
    CommandRegistry m_commands;
};

} // namespace shell
