#pragma once
// The walks of a cataloguer through the running program: each starts from the
// program as it came up, adds the test's Zebra through 主机数据库, chooses
// it, searches, and goes on with the walk's own steps (editing a record,
// the local store from both windows, a time-out, printing, exporting, a
// submit to the Zebra, the authority window), then leaves through
// 文件→退出. It drives the windows only through what a user sees (menus by
// their texts, dialogs, cells, keys) and reads the windows' models to check.

#include "UserActions.h"
#include "WalkSetup.h"

#include <QList>
#include <QPointer>

class QMdiSubWindow;

namespace programwalk {
class ServerSwitch;
}
class QMenuBar;

namespace shell {
class MDIMainForm;
}
namespace results {
class frmqueryresult;
}
namespace editor {
class Formbm;
}
namespace authority {
class Formgf;
}

namespace programwalk {

class CataloguerWalk
{
public:
    CataloguerWalk(shell::MDIMainForm* main, WalkSetup setup, QString screenshots, QString docsPictures);

    // Runs the walk; the program ends through its 退出 unless the walk failed
    // to reach it. The process's exit code is then the failures' count (capped).
    void run();
    int failures() const { return m_user.failures(); }
    // Whether 退出 was chosen (the program then ends by itself).
    bool exitChosen() const { return m_exited; }

private:
    // ---- the shared beginning ----
    void startedProgram();
    void addHostThroughDbhost();
    void chooseHost(results::frmqueryresult* window);
    void searchFromQueryWindow(results::frmqueryresult* window);
    // ---- the record walks ----
    void pageAndShow(results::frmqueryresult* window);
    editor::Formbm* openRow(results::frmqueryresult* window, int row, const QString& question);
    void typeIntoTitle(editor::Formbm* editor);
    void addAndDeleteField(editor::Formbm* editor);
    void saveAndReadBack(editor::Formbm* editor);
    void runDataCheck(editor::Formbm* editor);
    void logInLocally(results::frmqueryresult* window);
    void saveMarkedRowToLocalStore(results::frmqueryresult* window);
    void openFromLocalView();
    void saveEditorToLocalStore(editor::Formbm* editor);
    // The upload options dialog, answered with the edit status (kNewRecord, kModifiedRecord).
    static constexpr int kNewRecord = 0;
    static constexpr int kModifiedRecord = 1;
    void expectUploadOptions(int editStatus);
    // The messages of the checks that run before a record is stored or submitted.
    void expectRecordChecks();
    // ---- the submit walk ----
    void configureUploadToZebra();
    QString giveNewControlNumber(editor::Formbm* editor);
    // 文件→提交 with its questions answered, until a message holding answer; the messages it brought.
    QStringList submitThroughMenu(editor::Formbm* editor, const QString& answer);
    void submitToZebra(editor::Formbm* editor);
    void findSubmittedRecord(results::frmqueryresult* window);
    void submitUnknownNumberIsRefused(editor::Formbm* editor);
    // ---- the authority walk ----
    void configureAuthorityHost();
    // The authority host on the yaz-ztest of the setup, which lists what it is asked for.
    void configureListingAuthorityHost();
    // refused: the server refuses the lookup (the Zebra), else it lists records.
    results::frmqueryresult* lookUpAuthority(editor::Formbm* editor, bool refused = true);
    authority::Formgf* openAuthorityRow(results::frmqueryresult* finder);
    authority::Formgf* newAuthorityRecord(results::frmqueryresult* finder);
    void editAuthorityRecord(authority::Formgf* window);
    void saveAuthorityRecord(authority::Formgf* window);
    void closeAuthorityWindow(authority::Formgf* window);
    // 新建查询 in the find window, refused by the server again, then 取消:
    // the pick ends and the cataloguing window goes on with its record.
    void newLookUpThenCancel(results::frmqueryresult* finder, editor::Formbm* editor);
    // ---- the other walks ----
    // ---- the connection walks (CataloguerWalkSession.cpp) ----
    void shortenTimeOut(results::frmqueryresult* window);
    void printOneRow(results::frmqueryresult* window, const QString& name);
    void waitForIdleTimeOut(results::frmqueryresult* window, const QString& after);
    void timeOutThenGoOn(results::frmqueryresult* window);
    void timeOutThenDownload(results::frmqueryresult* window);
    void serverLostWhilePaging(results::frmqueryresult* window, ServerSwitch& server);
    void printToPdf(results::frmqueryresult* window);
    void exportMarkedRows(results::frmqueryresult* window);
    // ---- the window walks (CataloguerWalkWindows.cpp) ----
    bool inFront(QWidget* window) const;
    void checkInFront(QWidget* window);
    editor::Formbm* openTemplateWindow(results::frmqueryresult* window);
    void cancelledExit(results::frmqueryresult* window);
    void printFromEditor(editor::Formbm* editor);
    void expectPdfPrintDialog(const QString& pdf);
    QString pdfText(const QString& pdf);
    // ---- the end ----
    void exitThroughMenu();

    // ---- what the steps share ----
    results::frmqueryresult* firstSearchWindow() const;
    QList<QMdiSubWindow*> children() const;
    template <typename Window>
    QList<Window*> windowsOf() const;
    QList<QMenuBar*> mainBar() const;
    QString windowMenuCaption() const;
    bool menu(QWidget* window, const QStringList& path);
    void activate(QWidget* window);
    void markRow(results::frmqueryresult* window, int row);
    // Marks the first rows; their titles.
    QStringList markRows(results::frmqueryresult* window, int count);
    QString titleField() const; // 245 or 200
    QString recordText(editor::Formbm* editor, const QString& tag) const;
    // Settings the program has no widget for, written as an administrator does.
    void writeSetting(const QString& section, const QString& name, const QString& value);
    // 新建查询 with term typed into the query window's row whose label holds label.
    void searchFor(results::frmqueryresult* window, const QString& label, const QString& term);
    QString filePath(const QString& name) const;

    shell::MDIMainForm* m_main;
    WalkSetup m_setup;
    QString m_docsPictures;
    UserActions m_user;
    QString m_hostName;
    int m_hostPort = 0; // where the host added through 主机数据库 listens
    int m_idleCloses = 0;
    bool m_exited = false;
};

} // namespace programwalk
