#pragma once
// The cataloguing window: one bibliographic record shown as a tree beside a
// grid, with the tag, indicator and content boxes above the grid, its menus
// and toolbar. It lives in a numbered slot of the shell and is made with its
// opener's hand-over (a record, or how to find one: the default template, the
// template chooser or a record file), which its Load takes.
//
// The window owns its state (EditorState), the grid and tree models and the
// logic classes that work on them; the edits themselves go through the
// EditActions seam (see EditActions.h), submit through the window's own
// SubmitWorkflow (see SubmitWorkflow.h), the dialogs of the cataloguing aids
// through the services it is handed (EditorServices). Every menu item and
// button is a command of the window's registry (commands()): enabled exactly while it is
// registered and available, so a command whose owner is not installed stays disabled. File
// names come from the services' FileDialogs, messages go through the services' message sink.

#include "editor/ContentBox.h"
#include "editor/EditorContext.h"
#include "editor/EditorServices.h"
#include "editor/FieldBoxes.h"
#include "editor/FileDialogs.h"
#include "editor/SubmitView.h"
#include "shell/CatalogRecordSource.h"
#include "shell/ChildWindow.h"
#include "shell/HeadingReceiver.h"
#include "shell/RecordCheckTarget.h"
#include "shell/WindowHandovers.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTextEdit;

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
namespace editing {
struct BoxPanel;
}

namespace editor {

class EditActions;
class FormbmGrid;
class VocabularyMenu;
class FormbmMenus;
class FormbmPinyin;
class RecordFiles;
class RecordViews;
class SubmitWorkflow;
class TreeNavigator;
struct SubmitContext;

// The edits of a window other than the editing engine's (a test's own EditActions).
using EditActionsFactory = std::function<std::unique_ptr<EditActions>(EditorContext&)>;

// Other windows reach it only through the shell interfaces it implements.
class Formbm : public shell::ChildWindow,
               private shell::HeadingReceiver,
               private shell::RecordCheckTarget,
               private shell::CatalogRecordSource,
               private SubmitView
{
    Q_OBJECT
public:
    // The services are the program's, shared by every window (or a test's); the
    // window keeps a copy, and one of what its opener handed over, which its
    // Load reads. Its edits go through the editing engine, or through what
    // actions makes.
    explicit Formbm(const EditorServices& services, const shell::CatalogHandover& handover = {},
                    QWidget* parent = nullptr);
    Formbm(const EditorServices& services, const shell::CatalogHandover& handover,
           const EditActionsFactory& actions, QWidget* parent = nullptr);
    ~Formbm() override;

    // The public members and the window's parts, for the engine, the aids and tests.
    EditorState& state() { return m_state; }
    EditorContext& context() { return *m_ctx; }
    platform::GridModel& grid() const;
    platform::GridView& gridView() const { return *m_fg3; }
    platform::KeyedTreeModel& treeModel() const;
    platform::KeyedTreeView& treeView() const { return *m_tvwdb; }
    EditActions& actions() const { return *m_actions; }
    RecordViews& views() const { return *m_views; }
    TreeNavigator& navigator() const { return *m_nav; }
    FormbmMenus& menus() const { return *m_menus; }
    // A menu item by name or a toolbar button by key (null when neither).
    QAction* command(const QString& name) const;
    // Runs the command of an item or button; false when it is unknown or disabled.
    bool runCommand(const QString& name);

    // Public procedures of the window.
    void ModifyNode();
    void SizeControls(int treeWidthTwips);
    void initwindow();
    void placeWindow();
    void dropUntypedBoxAdd();
    // Whether the record holds edits its file has not (pending ones settled first).
    bool hasUnsavedEdits();
    bool hasspecialchars() const;
    void tvwdb_NodeClick(platform::TreeNode* node);
    void buildviews(bool full);
    // The title and type panel for the record's kind (also after an upload replaced the record).
    void showrecordtype() override;
    void switchFullScreen();
    // Form_KeyDown: the window's rows of its key table; true when the key is one of them.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);

    void activated() override;
    shell::HeadingReceiver* headingReceiver() override { return this; }
    shell::RecordCheckTarget* recordCheckTarget() override { return this; }
    shell::CatalogRecordSource* catalogRecordSource() override { return this; }

    // ---- Grid editing (FormbmGrid.cpp): the in-place cell cycle, the grid's keys,
    // tip and context menu on the window's widgets.
    FormbmGrid& gridEditing() const { return *m_gridEditing; }
    // Whether a command is registered and what it needs is installed (its engine
    // operation, the workflow, the aids, a dialog), whatever the selection allows just now.
    bool commandAvailable(const QString& name) const;
    // The window's submit workflow (null while no factory made one).
    SubmitWorkflow* submitWorkflow() const { return m_workflow.get(); }
    // The window's side of the pinyin aid.
    FormbmPinyin& pinyinEditor() const { return *m_pinyin; }
    // ---- end of grid editing

    // Record validation (see RecordChecks.h): the configurable checks, true
    // when the record passed; the data check command; the check-switch dialog.
    bool CheckMarc(int mode, const QString& selection) override;
    void mnuCheckData_Click();
    void showcheckdialog();
    // The check-result panel and its list.
    QWidget* checkPanel() const { return m_picJian; }
    QListWidget* checkList() const { return m_listjian; }

signals:
    // A status-bar panel (1 or 2) took a new text, for tools that print each change.
    void statusChanged(int panel, const QString& text);

protected:
    void onLoad() override;
    void onUnload() override;
    void closeEvent(QCloseEvent* event) override;
    bool closeQuestion() override;
    void closeQuestionTakenBack() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An authority pick's heading: the picked field, applied by ModifyNode.
    ColfieldPtr pickedField() override { return m_state.authority.pickedfield; }
    void applyPickedField() override { ModifyNode(); }
    // What the replace command of another window reads.
    QString recordFormat() const override { return m_state.marcformat; }
    ColfieldPtr sourceRecord() const override { return m_state.editrecord; }
    int recordClass() const override { return m_state.recordclass; }

    void buildWidgets();
    void makeWorkflow();
    void bindCommands();
    void openingSequence();
    bool openOwnRecord();
    void takeHandedOverRecord();
    void loadMemo();
    void giveUp();
    bool queryUnload();
    void layoutControls();
    // The tag, indicator and code columns as wide as their texts need.
    void fitColumns();
    // Settles what is typed and not committed before a command reads the record: the
    // content box's text (normal layout, withBox) and the grid's open cell editor,
    // which then closes; so what the window shows is what the command reads.
    void finishPendingEdit(bool withBox = true);
    void applyBoxes(const editing::BoxPanel& boxes);
    void resetBoxes();
    // The command registry: one record per command with every item that runs
    // it and what it needs; what the selection allows of an item (the row kind,
    // the boxes, an open content cell) is the registry's allow(), which stays
    // until changed.
    struct EngineCommand;
    static const QList<EngineCommand>& engineCommands();
    void registerCommands();
    void registerEngineCommands();
    void registerWindowCommands();
    // The rules a row or the boxes set end with a new record.
    void resetRowRules();
    void applyCommandState(const QString& name);
    void applyCommandStates();
    // An engine command: the box's text and the grid's open cell reach the engine,
    // which settles them itself, then the edit runs.
    void settleForEngine();
    void addThroughEngine(void (EditActions::*add)());
    void editThroughEngine(void (*edit)(EditActions&));
    void followEngineCursor();
    void showRecentFile();
    void focusGrid() override;
    // What the upload sessions show and ask through the window (SubmitView).
    void setModeText(const QString& text) override;
    void setConnectionText(const QString& text) override;
    void showNetworkPicture(const QString& file) override;
    std::optional<SubmitLogin> askLogin(const QString& prompt, const QString& userName) override;
    QString askReturnedRecordFile(const QString& folder, const QString& filter) override;
    void setStatusPanel(int panel, const QString& text);
    void treeMouseUp(const QPoint& pos);
    void splitterPressed(int x);
    void splitterMoved(int x);
    void splitterReleased();
    QString askFile(const FileRequest& request);
    FileRequest templateFileRequest(int database) const;

    // Commands.
    void saverecordas(bool simpletext);
    void exportRecord();
    void reloadFromFile(const QString& path);
    void restoreRecord();
    void printRecord();
    void saveTemplate();
    void saveTemplateAs();
    void changeTemplate();
    void setDefaultTemplate();
    void saveWindowSize();
    void toggleSpanSubfields();
    void toggleMemo();
    void loginLocal();
    void specialCharacters(const QString& mode);
    void viewNotify();
    void openHelp();
    void resetAfterReload();

    EditorServices m_services;
    // What the opener handed to this window; its record goes once Load took it.
    shell::CatalogHandover m_handover;
    // The window gave up during its own Load and closes without its question.
    bool m_closeUnasked = false;
    EditorState m_state;
    std::unique_ptr<EditorContext> m_ctx;
    std::unique_ptr<EditActions> m_actions;
    std::unique_ptr<RecordViews> m_views;
    std::unique_ptr<TreeNavigator> m_nav;
    std::unique_ptr<RecordFiles> m_files;
    // Grid editing: reaches the boxes and the menus of the window.
    friend class FormbmGrid;
    std::unique_ptr<FormbmGrid> m_gridEditing;
    std::unique_ptr<FormbmPinyin> m_pinyin;
    void fieldPinyin();
    void allPinyin();
    std::unique_ptr<SubmitContext> m_submitContext;
    std::unique_ptr<SubmitWorkflow> m_workflow;

    FormbmMenus* m_menus = nullptr;
    QWidget* m_client = nullptr;
    QWidget* m_picture1 = nullptr;
    platform::KeyedTreeView* m_tvwdb = nullptr;
    QWidget* m_image1 = nullptr; // the splitter
    QWidget* m_pic1 = nullptr;   // the drag bar
    QWidget* m_frame1 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLineEdit* m_maskedbox1 = nullptr;
    QLineEdit* m_maskedbox2 = nullptr;
    QComboBox* m_combo2 = nullptr;
    platform::ChunkedTextEdit* m_rtx1 = nullptr;
    platform::GridView* m_fg3 = nullptr;
    QWidget* m_picJian = nullptr;
    QListWidget* m_listjian = nullptr;
    QPushButton* m_command1 = nullptr;
    QStatusBar* m_statusBar1 = nullptr;
    QWidget* m_picture3 = nullptr;
    QPlainTextEdit* m_txtmemo = nullptr;
    QLabel* m_pic2 = nullptr;

    int m_treeWidth = 1665; // twips, changed by the splitter
    int m_gridLeft = 1800;
    int m_frameTop = 465;
    int m_gridTop = 1560;
    int m_frameHeight = 1095;
    QString m_ownCaption; // "编目窗体：" and the slot number
    // ---- Box panel (FormbmBoxes.cpp): the content, tag and indicator boxes and the
    // code list forward their events to ContentBox and FieldBoxes; the vocabulary
    // popup, coded-field editing, paste and the help pages.
public:
    // Null while the window's engine is not the editing engine.
    ContentBox* contentBox() const { return m_contentBox.get(); }
    FieldBoxes* fieldBoxes() const { return m_fieldBoxes.get(); }
    // A chosen vocabulary term, and the free-entry item of the popup.
    void setmenuval(const QString& term);
    void setnullmenuval();
    void pop_controlledvol_Click();
    void pop_edit_Click();
    void pop_paste_Click();
    void pop_HelpMarc_Click();
    void pop_RDAtoolkit_Click();
    // The vocabulary popup built last (null before the first).
    QMenu* vocabularyPopup() const { return m_vocabularyPopup; }

private:
    void wireBoxes();
    // Runs a handler of the box panel, one box command or commit at a time.
    void runBoxCommand(void (Formbm::*command)());
    bool boxCommandAvailable(const QString& operation) const;
    bool boxEvent(QObject* watched, QEvent* event);
    bool contentBoxEvent(QEvent* event);
    bool fieldBoxEvent(QObject* watched, QEvent* event);
    void syncBoxes();
    void commitContentBox();
    void applyContentOutcome(const ContentBox::Outcome& outcome);
    void applyFieldOutcome(const FieldBoxes::Outcome& outcome);
    void showPage(const QString& url, const QString& caption);

    std::unique_ptr<ContentBox> m_contentBox;
    std::unique_ptr<FieldBoxes> m_fieldBoxes;
    std::unique_ptr<VocabularyMenu> m_vocabulary;
    QMenu* m_vocabularyPopup = nullptr; // a child of the window
    bool m_boxBusy = false;             // one box commit or command at a time
    // ---- end of box panel
};

} // namespace editor
