#pragma once
// The search window "查找窗体": one form for the bibliographic search window,
// the local-store views and the authority pick of an editor. It owns the
// window's SearchSession with its timers and host tree, shows what the
// session reports through its widgets (it is the session's SessionView), and
// lays out its panes: toolbar, query text, result grid, then the host tree and
// the record display side by side, on two QSplitters kept within the layout's
// clamps.
//
// Commands are named like the menu items (mnuNew, mnuSearch ...). Each menu
// item and toolbar button runs the command registered under its name in the
// window's registry (commands()); one whose command is not available there
// stays disabled, whatever the kind would show. What the kind and the session
// turn off is the registry's allowance of the item's name (a button by its
// key). The toolbar's own keys (colorexp, backscan, select, corisbn,
// viewnotify) are handled here. What
// the targets send is trusted only as the session hands it over; settings are
// read as text.

#include "results/SessionView.h"
#include "results/local/LocalView.h"
#include "results/window/WindowKind.h"
#include "shell/ProgramServices.h"
#include "shell/ResultWindow.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QMenu;
class QMenuBar;
class QSplitter;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace aids {
class CatalogAids;
}
namespace query {
class QueryWindowState;
}

namespace platform {
class GridModel;
class GridView;
class KeyedTreeModel;
class KeyedTreeView;
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {
class QtTickSource;
}

namespace results {

class ResultGrid;
class SearchSession;
class UpdateScheduler;

// What the program's search windows share, kept by the program for the run.
struct SearchWindowShared
{
    // The cataloguing aids, or null while none are linked in (the ISBN table
    // item is then disabled).
    aids::CatalogAids* aids = nullptr;
    // The query window's state: its choices from one showing to the next,
    // whichever window shows it. Null: the window keeps one of its own.
    query::QueryWindowState* query = nullptr;
    // The one clock of the update schedule, which starts one updater for all
    // windows. Null: the window's schedule timer starts nothing.
    UpdateScheduler* scheduler = nullptr;
};

class frmqueryresult : public shell::ResultWindow, public SessionView
{
    Q_OBJECT
public:
    // services: the settings and sink the window works on, the login, store
    // and notices its session's connections use, and the window factory its
    // commands open dialogs and pages through; all must outlive the window.
    explicit frmqueryresult(const shell::ProgramServices& services, SearchWindowShared shared = {},
                            QWidget* parent = nullptr);
    ~frmqueryresult() override;

    // ---- kind and state (fixed at Load unless noted) ----
    WindowKind windowKind() const;
    bool isLocalView = false; // cleared by the session's connect steps
    bool isEditView = false;
    bool openedByEditor = false;
    bool handOverOnClose = false;
    int displayFieldCount = 0;
    QStringList displayFields;
    bool fieldCaptionsOn = false;
    QString exportFileName;
    int sortCaseCode = 0;
    int sortOrderCode = 0;
    QStringList col_sortfield;

    // The session and the grid exist from Load on (the grid's kind is the window's).
    SearchSession& session() { return *m_session; }
    ResultGrid& resultGrid() const { return *m_list; }
    platform::SettingsStore& settings() { return m_settings; }
    platform::MessageSink& messages() { return m_messages; }
    // The services the window was handed; windows(): their factory, for its dialogs and pages.
    const shell::ProgramServices& services() const { return m_services; }
    const shell::WindowFactory& windows() const { return m_services.windows; }
    // The query window's state this window shows the query window on.
    const query::QueryWindowState& queryState() const { return m_query; }

    // ---- commands ----
    // The menu item of a command (null for a name the window has no item for).
    QAction* menu(const QString& name) const { return m_menus.value(name); }
    QMenu* topMenu(const QString& name) const { return m_topMenus.value(name); }
    QAction* toolButton(const QString& key) const { return m_buttons.value(key); }
    // What each command does is registered in commands(); an item and its
    // buttons are usable while their command is available there.
    // Runs a command as its menu item does; nothing when it is not available.
    void runCommand(const QString& name) { commands().run(name); }
    // Whether the kind and the session leave an item or button on (the
    // registry's allowance of its name); it is enabled when this holds and its
    // command is available.
    bool wanted(const QString& name) const { return commands().allowed(name); }
    // The toolbar's one handler: the first button with this key decides.
    void toolbarClick(const QString& key);
    void setwindowmenus();
    void setauthoritytoolbar();
    // The record box shows the record of this grid row (marcshow).
    void showRecord(int row);

    // ---- layout, in twips ----
    void SizeControls(int x); // the vertical splitter released at x
    void SizeControl1(int y); // the horizontal splitter released at y
    int treeWidthTwips() const;
    int gridHeightTwips() const;
    int twipsPerPixel() const;

    // ---- widgets ----
    QMenuBar* menuBar() const { return m_menuBar; }
    QToolBar* Toolbar1 = nullptr;
    QLineEdit* TextBox1 = nullptr; // the query text
    QLabel* imgstatus = nullptr;
    platform::GridView* Grid1 = nullptr;
    platform::KeyedTreeView* treserver = nullptr;
    QTreeWidget* ListBox1 = nullptr; // the record display: label and text
    QLineEdit* Textbox2 = nullptr;   // the status line
    QLineEdit* txtbatch = nullptr;   // the page box
    QLineEdit* txtjump = nullptr;    // the record number to go to
    QPushButton* cmdjump = nullptr;
    QFrame* frame1 = nullptr; // the colour legend
    QLabel* Label1 = nullptr;
    QTimer* ColorShowTimer = nullptr;
    platform::GridModel& grid() const;
    platform::KeyedTreeModel& treeModel() const { return *m_tree; }

    void default_process(const QString& format) override;
    void connectDefaultHosts() override;
    // On the program's schedule clock, which starts one updater for all windows.
    void setScheduleTimerEnabled(bool enabled) override;
    void activated() override;

    // ---- SessionView ----
    void setStatus(const QString& text) override;
    void setPageBox(const QString& text) override;
    void setStatusIcon(bool waiting) override;
    void setCommandEnabled(Command command, bool enabled) override;
    void setSortChecked(bool checked) override;
    void setDefaultHostPressed(bool pressed) override;
    void setCaption(const QString& caption) override;
    std::optional<Login> askLogin(const QString& prompt, const QString& userName) override;
    bool chooseHosts(platform::KeyedTreeModel& tree) override;
    std::optional<QueryRequest> askQuery() override;
    std::optional<AuthorityRequest> askAuthorityQuery() override;
    QStringList askDeleteSets(const QStringList& names, const QStringList& queries) override;
    void closeWindow() override;

    // Objects of the parts that use the session: they go before it does.
    QObject* partsOwner() const { return m_parts.get(); }

    // ==== Extension section ====
    // The grid, local-view and present handlers live in source files of
    // their own (frmqueryresultGrid.cpp, frmqueryresultLocal.cpp, ...); each
    // adds its members below this line and registers its commands from its
    // install function, which the constructor calls.

    // Grid actions (frmqueryresultGrid.cpp): opening, marks, the popup.
    int actionRow = 0;          // the row the popup and compare act on
    bool openOnArrival = false; // the next full record goes to a new cataloguing window
    QMenu* mnupop = nullptr;
    void openresultrecord(int row);

    // Local store views and commands (frmqueryresultLocal.cpp).
    struct LocalPage
    {
        qint64 first = 0;
        qint64 last = 0;
        qint64 total = 0;
        int size = 10;
        LocalPagePlace place; // the shown page's keys: the next one is read from them
    };
    LocalPage localPage;
    void loadlocalrecords();
    void showLocalPage(qint64 first);
    // The window's file dialogs: title and filter in, a path out (empty: cancelled).
    std::function<QString(const QString& title, const QString& filter)> chooseFile;

    // Batches (frmqueryresultPresent.cpp). The save dialog of an export: title,
    // start path and Qt's ";;" filters in; the path (empty: cancelled) out and
    // the chosen filter's name in *chosenFilter. The print dialog for the
    // printer a print goes to; false: cancelled. Unset: Qt's dialogs.
    std::function<QString(const QString& title, const QString& start, const QString& filters,
                          QString* chosenFilter)>
        chooseSaveFile;
    std::function<bool(QPrinter& printer)> choosePrinter;
    // ==== end of the extension section ====

protected:
    void onLoad() override;
    void onUnload() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // frmqueryresult.cpp
    void buildPanes();
    void createSession();
    void syncHistory();
    void layoutPanes();
    void moveSplit(QSplitter* split, int first);
    void applyStep(const MenuStep& step, bool toolbar);
    void applyEnabled(QAction* action, const QString& name);
    // Every item and button again: the registry changed.
    void applyAllEnabled();
    // The items and buttons that one name's allowance decides.
    void applyEnabledFor(const QString& name);
    // frmqueryresultMenus.cpp
    void buildMenus();
    void buildToolbar();
    void installOwnCommands();
    void installSessionCommands();
    void toggleColourLegend();
    void backToScanList();
    void selectAllRows();
    void markAllRows();
    bool marksAllowed() const;
    void viewNotices();
    void closeCommand();
    void cancelPick();
    void exitProgram();
    void toggleFieldCaptions();
    void toggle920Command();
    void querySettings();
    void afterConnect(void (SearchSession::*connect)());

    shell::ProgramServices m_services;
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    aids::CatalogAids* m_aids = nullptr;
    UpdateScheduler* m_scheduler = nullptr;
    std::unique_ptr<query::QueryWindowState> m_ownQuery; // when none is shared
    query::QueryWindowState& m_query;
    QMenuBar* m_menuBar = nullptr;
    QSplitter* m_split = nullptr;      // grid above, tree and display below
    QSplitter* m_lowerSplit = nullptr; // tree left, display right
    std::unique_ptr<platform::KeyedTreeModel> m_tree;
    std::unique_ptr<ResultGrid> m_list;
    std::unique_ptr<shell::QtTickSource> m_ticks;
    std::unique_ptr<SearchSession> m_session;
    std::unique_ptr<QObject> m_parts;
    QHash<QString, QAction*> m_menus;
    QHash<QString, QMenu*> m_topMenus;
    QHash<QString, QAction*> m_buttons;
    bool m_layingOut = false;
};

} // namespace results
