#pragma once
// The authority cataloguing window: one MARC 21 or CNMARC authority record
// (or, in a template window, one template) shown as a tree beside a grid,
// with the tag, indicator and content boxes above the grid, its menus,
// toolbar and status bar. It lives in a numbered slot of the shell and is
// made with its opener's hand-over, which its Load reads once.
//
// The window owns its state (AuthorityState), the grid and tree models and
// the logic over them (views, selection, files, opening); the widgets only
// forward their events to that logic and show its answers. Every menu item
// and button is a command of the window's registry: a command nobody serves
// yet (the field commands, the box commits, submit) stays disabled. The
// window is handed the program's services (or a test's): file names come
// from their FileDialogs, messages go through their message sink, settings
// are read from their store, and a run-time error shows through their sink
// and local store.

#include "authority/AuthorityContext.h"
#include "authority/AuthorityLayout.h"
#include "authority/AuthorityServices.h"
#include "authority/UploadOptions.h"
#include "editor/FileDialogs.h"
#include "shell/ChildWindow.h"
#include "shell/CommandRegistry.h"
#include "shell/WindowHandovers.h"

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QKeyEvent;

namespace platform {
class ChunkedTextEdit;
class GridModel;
class GridView;
class KeyedTreeModel;
class KeyedTreeView;
class TreeNode;
} // namespace platform

namespace shell {
class TarnicHost;
}
namespace shell {
class TickSource;
}

namespace editing {
struct BoxPanel;
}
namespace editor {
struct KeyStroke;
}

namespace authority {

class AuthorityFiles;
class AuthorityUpload;
class AuthorityOpening;
class AuthoritySelection;
class AuthorityViews;
class CellEditing;
struct CellAnswer;
class FieldCommands;
class FieldEditing;
class FormgfMenus;
class RecordSync;
struct ContextMenuStates;

class Formgf : public shell::ChildWindow
{
    Q_OBJECT
public:
    // The services are the program's, shared by every window (or a test's); the
    // window keeps a copy. uploadOptions: the dialog the submit command asks;
    // with none the window offers no submit. handover: what its opener handed
    // over, read once by its Load.
    Formgf(const AuthorityServices& services, UploadOptionsDialog uploadOptions,
           const shell::AuthorityHandover& handover = {}, QWidget* parent = nullptr);
    ~Formgf() override;

    AuthorityState& state() { return m_state; }
    AuthorityContext& context() { return *m_ctx; }
    platform::GridModel& grid() const;
    platform::KeyedTreeModel& treeModel() const;
    platform::GridView& gridView() const { return *m_fg3; }
    platform::KeyedTreeView& treeView() const { return *m_tvwdb; }
    AuthorityViews& views() const { return *m_views; }
    AuthorityFiles& files() const { return *m_files; }
    AuthorityUpload& upload() const { return *m_upload; }
    FieldEditing& editing() const { return *m_editing; }
    // The window's own control instance and its upload watchdog.
    shell::TarnicHost& tarnic1() const { return *m_tarnic1; }
    shell::TickSource& timer1() const { return *m_timer1; }
    // The watchdog a test or the scripting tool ticks by hand (before Load).
    void setWatchdog(std::unique_ptr<shell::TickSource> watchdog);
    FormgfMenus& menus() const { return *m_menus; }
    const PaneLayout& paneLayout() const { return m_layout; }
    QMenu* popupMenu() const;

    // A menu item by name or a toolbar button by key (null when neither).
    QAction* command(const QString& name) const;
    // Runs an item's or a button's command; false when unknown or disabled.
    bool runCommand(const QString& name);

    // The events the widgets forward, public for the scripting tool and tests.
    void tvwdb_NodeClick(platform::TreeNode* node);
    void fg3_Click(int row);
    void fg3_DblClick();
    // Up and Down outside the grid-only view; true when the key was used.
    bool fg3_KeyDown(int key);
    // The right button on the tree or the grid; the menu then pops up at pos.
    void openContextMenu(bool fromGrid, const QPoint& globalPos);
    void switchFullScreen();
    void givePendingRowUp();
    void SizeControls(int x);
    // Ctrl with D, A, S or M: one command; true when the key was one of them.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);

    // What the boxes and the status bar show (for the tool and the tests).
    QLineEdit* tagBox() const { return m_maskedbox1; }
    QLineEdit* indicatorBox() const { return m_maskedbox2; }
    platform::ChunkedTextEdit* contentBox() const { return m_rtx1; }
    QComboBox* codeList() const { return m_combo2; }
    // The grid-only view's in-place editors: the text editor in its panel and the code picker.
    platform::ChunkedTextEdit* cellEditor() const { return m_txt1; }
    QWidget* cellPanel() const { return m_pictext; }
    QComboBox* cellCodeList() const { return m_combo1; }
    CellEditing& cells() const { return *m_cells; }
    // The in-place editor over the grid's cell (cursorrow, cursorcol), as a click opens it.
    void placeeditor();
    // A pending box or cell edit is committed or given up, asked as on leaving
    // it; false when it is still open (refused), so the command waits.
    bool finishPendingEdit();
    QLabel* captionLabel() const { return m_label1; }
    QLabel* kindLabel() const { return m_label3; }
    // Panel 1 the mode, 2 the connection, 3 the indicator description.
    QString statusText(int panel) const;
    void setStatusText(int panel, const QString& text);

signals:
    // A status panel took another text (each change, as the cataloguer sees it).
    void statusChanged(int panel, const QString& text);

protected:
    void onLoad() override;
    void closeEvent(QCloseEvent* event) override;
    bool closeQuestion() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void registerCommands();
    // Registers one command under its names: pending says whether an edit left open
    // in a box or a cell is committed first (a refused commit stops it) or kept for
    // the command's own question; one command runs at a time.
    void serve(const QStringList& names, shell::PendingEdit pending, std::function<void()> run,
               std::function<bool()> available = {});
    void applyCommandStates();
    void openingSequence();
    bool openFromHandover(const shell::AuthorityHandover& handover);
    void giveUp();
    void setupwindow();
    void layoutControls();
    void applyLayout();
    void fitcontentbox();
    void applyBoxes(const editing::BoxPanel& shown);
    void resetBoxes();
    void afterShow();
    void selectInViews(platform::TreeNode* node, int row, bool scrollToTop);
    void applyMenuStates(const ContextMenuStates& states);
    QString askFile(const editor::FileRequest& request);
    QString moduleFolder() const;
    QString userFolder(const QString& name) const;
    editor::FileRequest templateOpenRequest(int database) const;
    editor::FileRequest recordSaveRequest() const;
    editor::FileRequest templateSaveRequest() const;

    // Commands.
    void openNew(bool newRecord, bool templateWindow);
    void saveRecord();
    void saveRecordAs();
    // After a record save: the views lose the fields the file left out, and the marks of a save.
    void showSaved();
    void saveTemplate();
    void saveTemplateAs();
    void resetRecord();
    void changeTemplate();
    void setDefaultTemplate();
    void printRecord();
    void printPreview();
    void printSetup();
    void exitProgram();
    void toggleBar(const QString& item, QWidget* bar);
    void openHelp();

    // Field commands (FormgfEditing.cpp).
    void registerEditingCommands();
    void readTypedTexts();
    void showCurrent();
    void addField();
    void addSubfield();
    void deleteField();
    void copyField();
    void cutField();
    void pasteField();
    void editCoded();
    void commitTag();
    void commitCode();
    void endBoxAdd();
    void closeBoxAdd();
    void openBoxesForTheField();
    void commitIndicators();
    bool leaveBox(QWidget* box, Qt::FocusReason reason);
    // The content box's keys: its Ctrl table, typing, Enter; true when the key is used up.
    bool contentKey(QKeyEvent* key);
    bool commitContent(bool moveOn);
    // A box's typing given up: the selection shown again, the box unmarked.
    void giveUpBox(QWidget* box);
    void showChosenInBoxes();

    // In-place editing of the grid-only view (FormgfCells.cpp).
    void buildCellEditors();
    bool cellEvent(QObject* watched, QEvent* event);
    bool cellKey(const editor::KeyStroke& key);
    bool pickerKey(const editor::KeyStroke& key);
    void applyCellAnswer(const CellAnswer& answer);
    void leaveEditor(const QString& text, const std::function<CellAnswer()>& leave);
    void leaveCell();
    void openPicker();
    void hideCellEditors();
    void leavePicker();
    void fg3_Scroll();
    void addFieldInCells();
    void addSubfieldInCells();
    // The indicator box of a subfield hands over to the code list (Combo2).
    void handOverToCodeList();
    void commitCodeList();
    void leaveCodeList();
    bool m_placing = false; // the in-place editor is being moved: no lost-focus handler runs
    QWidget* m_pictext = nullptr;
    platform::ChunkedTextEdit* m_txt1 = nullptr;
    QComboBox* m_combo1 = nullptr;
    std::unique_ptr<CellEditing> m_cells;

    AuthorityServices m_services;
    UploadOptionsDialog m_uploadOptions;
    AuthorityState m_state;
    std::unique_ptr<AuthorityContext> m_ctx;
    std::unique_ptr<AuthorityViews> m_views;
    std::unique_ptr<AuthoritySelection> m_selection;
    std::unique_ptr<AuthorityFiles> m_files;
    std::unique_ptr<AuthorityOpening> m_opening;
    std::unique_ptr<RecordSync> m_sync;
    std::unique_ptr<FieldEditing> m_editing;
    std::unique_ptr<FieldCommands> m_commands;
    shell::TarnicHost* m_tarnic1 = nullptr;
    std::unique_ptr<shell::TickSource> m_timer1;
    std::unique_ptr<AuthorityUpload> m_upload;
    void makeUpload();
    PaneLayout m_layout;
    shell::AuthorityHandover m_handover; // emptied by Load
    bool m_closeUnasked = false;         // a window that gave up at its Load closes without the question
    bool m_selecting = false;
    bool m_asking = false; // a leave question is open: no other focus handler runs

    FormgfMenus* m_menus = nullptr;
    QWidget* m_client = nullptr;
    QWidget* m_picture1 = nullptr;
    platform::KeyedTreeView* m_tvwdb = nullptr;
    QWidget* m_image1 = nullptr;
    QWidget* m_pic1 = nullptr;
    QWidget* m_frame1 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLineEdit* m_maskedbox1 = nullptr;
    QLineEdit* m_maskedbox2 = nullptr;
    QComboBox* m_combo2 = nullptr;
    platform::ChunkedTextEdit* m_rtx1 = nullptr;
    platform::GridView* m_fg3 = nullptr;
    QStatusBar* m_statusBar1 = nullptr;
    QLabel* m_panels[3] = {nullptr, nullptr, nullptr};
    QLabel* m_pic2 = nullptr;
};

} // namespace authority
