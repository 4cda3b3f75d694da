#pragma once
// The main window: a multiple-document frame whose children are the search,
// cataloguing and authority windows, with the program's main menu.

#include <QMainWindow>
#include <QString>

#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace shell {

class ChildWindow;

class MDIMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit MDIMainForm(QWidget* parent = nullptr);
    ~MDIMainForm() override;

    // The slot number of the last activated search or cataloguing window.
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

    QMdiArea* mdiArea() const { return m_mdiArea; }
    QMdiSubWindow* addChildWindow(ChildWindow* window);

    // Menu items by their names (mnuSession, mnuNew, ...).
    QAction* menuItem(const QString& name) const;
    // Sets every caption from the string table.
    void setMenuCaptions();

    // How the program ends at once (exit command, closing the main window).
    std::function<void()> endProgram;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addItem(QMenu* menu, const char* name, int stringId);
    QMenu* addSubmenu(QMenu* parent, const char* name, int stringId);
    void buildMenus();
    void fillWindowMenu();
    void onChildActivated(QMdiSubWindow* subWindow);
    void openNewSearchWindow();
    void openCatalogFromMenu(int openMode);

    QMdiArea* m_mdiArea;
    QMenu* m_windowMenu = nullptr;
    QString m_tag;
    QList<QPair<QAction*, int>> m_captions;   // item and its string-table id
};

} // namespace shell
