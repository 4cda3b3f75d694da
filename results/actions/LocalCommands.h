#pragma once
// The search window's commands on the local store: open the edit or the
// proofreading view, clear the user's rows, delete the marked rows or the
// popup's row, compare the edited and proofread versions, choose the store
// file, and the two logins. The dialogs and the windows they open are the
// host's (the window, or a test's stand-in); the questions go through the
// message sink and the rows through the store. Every delete asks first and
// removes only rows of the logged-in user, whatever a grid cell says. The
// one-shot local requests (localmode, norightcheck) are cleared on every way
// that ends without opening a window. Owns nothing.

#include "results/actions/GridRow.h"

#include <QList>
#include <QString>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {
class LocalStore;
struct LoginState;
struct MarcRow;
} // namespace shell

namespace results {

class LocalCommandHost
{
public:
    virtual ~LocalCommandHost() = default;
    // The login dialog in local mode (anyRight: no proofreading right needed);
    // true when a user is logged in afterwards.
    virtual bool localLogin(bool anyRight) = 0;
    virtual void remoteLogin() = 0;
    // A new search window listing one view of the local store.
    virtual void openLocalWindow(bool editView) = 0;
    // This local-store window lists the view again from its first page.
    virtual void reloadView(bool editView) = 0;
    virtual void showComparison(const shell::MarcRow& row) = 0;
    // The store file the user picked; empty when cancelled.
    virtual QString chooseStoreFile() = 0;
    // The program works on the store in folder from now on; false when it does not open.
    virtual bool useStoreFolder(const QString& folder) = 0;
    // A clear of the local store goes on (rows deleted so far, of total);
    // called between two batches, so the host may let the window's events
    // run; false stops it.
    virtual bool clearProgress(int /*deleted*/, int /*total*/) { return true; }
    virtual void clearFinished() {}
};

// What a delete leaves for the grid.
struct DeleteOutcome
{
    bool asked = false;         // the question was answered Yes
    QList<int> removedRows;     // grid rows to remove, highest first
    bool emptyFirstRow = false; // the last row goes: row 1 stays, emptied
    QString pageText;           // txtbatch: "共找到N条记录" or "没有记录"
    int currentRow = 0;         // the row to highlight afterwards (0: keep)
    int deleted = 0;
};

class LocalCommands
{
public:
    struct Window
    {
        bool localWindow = false; // a local-store window (else a search window)
        bool editView = true;     // its view
    };

    LocalCommands(shell::LocalStore& store, shell::LoginState& login, platform::SettingsStore& settings,
                  platform::MessageSink& messages, LocalCommandHost& host, Window window);

    void openeditview();
    void opencheckview();
    void clearlocalstore();
    // Rows are the grid's data rows (1 to rows - 1) as read; current is the highlighted one.
    DeleteOutcome deletelocalrecords(const QList<GridRow>& rows, int currentRow);
    DeleteOutcome deleteactionrow(const QList<GridRow>& rows, int actionRow);
    void comparecheckedversion(const GridRow& row);
    void selectdatabasefile();
    void loginlocalstore();
    void loginremoteserver();

    const Window& window() const { return m_window; }

private:
    bool ensureLocalLogin();
    bool ensureCheckRight();
    bool ask(const QString& question);
    void tell(const QString& text);
    void endWithoutWindow();
    bool viewHasRows(bool editView);
    void showViewOrNothing(bool editView);
    bool deleteOwnRow(const GridRow& row);
    DeleteOutcome finishDelete(int rowsBefore, QList<int> removed, int currentRow, bool currentGone);

    shell::LocalStore& m_store;
    shell::LoginState& m_login;
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    LocalCommandHost& m_host;
    Window m_window;
};

} // namespace results
