/*
 * Carries out the local store commands of the search window: opening the edit and proofreading
 * views, clearing, deleting, comparing, choosing the store folder and logging in. Questions and
 * messages go through the message sink, while dialogs and window changes are left to the host.
 * Commands share the login state and the window description, whose localWindow decides whether a
 * view is reloaded in place or opened in a new window. Deletions return a DeleteOutcome, which
 * tells the window how to change its grid.
 */
#include "results/actions/LocalCommands.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/SettingsStore.h"
#include "results/actions/ActionTexts.h"
#include "results/local/LocalStoreMaintenance.h"
#include "results/local/LocalTexts.h"
#include "results/local/LocalView.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"

#include <algorithm>

namespace results {

LocalCommands::LocalCommands(shell::LocalStore& store, shell::LoginState& login, platform::SettingsStore& settings,
                             platform::MessageSink& messages, LocalCommandHost& host, Window window)
    : m_store(store),
      m_login(login),
      m_settings(settings),
      m_messages(messages),
      m_host(host),
      m_window(std::move(window))
{
}

bool LocalCommands::ask(const QString& question)
{
    return shell::tell(m_messages, question, platform::Buttons::YesNo, platform::Icon::Question)
           == platform::Answer::Yes;
}

void LocalCommands::tell(const QString& text)
{
    shell::tell(m_messages, text, platform::Buttons::Ok, platform::Icon::Information);
}

// Ends a command that leaves no local window behind: both login flags are cleared so that they do
// not affect what the search window does next.
void LocalCommands::endWithoutWindow()
{
    m_login.localmode = false;
    m_login.norightcheck = false;
}

bool LocalCommands::ensureLocalLogin()
{
    if (m_login.isLocalUserLoggedIn())
        return true;
    // Both the dialog's answer and a user id other than 0 are needed.
    return m_host.localLogin(true) && m_login.loginuserid != 0;
}

// The proofreading view needs the right 2; a user without it may log in again.
bool LocalCommands::ensureCheckRight()
{
    // Being logged in is not enough here: a user with right 1 is also asked to log in again.
    if (m_login.isLocalUserLoggedIn() && m_login.loginright >= 2)
        return true;
    if (!ask(actiontexts::noRightQuestion()))
        return false;
    const bool loggedIn = m_host.localLogin(false);
    m_login.localmode = false;
    return loggedIn && m_login.loginuserid != 0 && m_login.loginright >= 2;
}

bool LocalCommands::viewHasRows(bool editView)
{
    // The view is created only to count its rows, for the current user and the kind asked for.
    LocalView view(m_store, editView ? LocalViewKind::Edit : LocalViewKind::Proofread, m_login.loginuserid);
    return view.total() > 0;
}

// From a search window a view opens in a window of its own, and only when it
// has rows to list.
void LocalCommands::showViewOrNothing(bool editView)
{
    if (viewHasRows(editView)) {
        m_host.openLocalWindow(editView);
        return;
    }
    tell(actiontexts::noRecordFound());
    endWithoutWindow();
}

void LocalCommands::openeditview()
{
    // A local window switches its own view, with no new login and no count of rows first.
    if (m_window.localWindow) {
        m_window.editView = true;
        m_host.reloadView(true);
        return;
    }
    if (!ensureLocalLogin()) {
        endWithoutWindow();
        return;
    }
    showViewOrNothing(true);
}

void LocalCommands::opencheckview()
{
    // The right is checked before the window kind, so a local window needs it as well to switch to
    // proofreading.
    if (!ensureCheckRight()) {
        endWithoutWindow();
        return;
    }
    m_login.norightcheck = false;
    if (m_window.localWindow) {
        m_window.editView = false;
        m_host.reloadView(false);
        return;
    }
    showViewOrNothing(false);
}

void LocalCommands::clearlocalstore()
{
    // The order matters: login first, then the clear question, which only a search window asks. A
    // local window gets its confirmation further down.
    if (!ensureLocalLogin() || (!m_window.localWindow && !ask(actiontexts::clearQuestion()))) {
        endWithoutWindow();
        return;
    }
    LocalStoreMaintenance maintenance(m_store, m_login.loginuserid);
    // The host's answer goes back to the maintenance; a stopped run is reported below with the
    // number already deleted.
    maintenance.setProgress([this](int deleted, int total) { return m_host.clearProgress(deleted, total); });
    bool cleared = false;
    if (maintenance.hasUnfinished()) {
        const platform::Answer all = shell::tell(m_messages, actiontexts::unfinishedQuestion(),
                                                 platform::Buttons::YesNoCancel, platform::Icon::Question);
        // Cancel ends at once, while Yes and No both need a second confirmation. After it, Yes
        // clears everything and No only the finished records.
        if (all == platform::Answer::Cancel || !ask(actiontexts::reallyDelete())) {
            endWithoutWindow();
            return;
        }
        cleared = all == platform::Answer::Yes ? maintenance.clearAll() : maintenance.clearFinished();
    } else {
        // A search window has already confirmed with the clear question, so only a local window is
        // asked here.
        if (m_window.localWindow && !ask(actiontexts::reallyDelete())) {
            endWithoutWindow();
            return;
        }
        cleared = maintenance.clearAll();
    }
    // Called before any message about the result, whether the clearing worked or not.
    m_host.clearFinished();
    if (!cleared)
        tell(m_store.lastErrorText());
    else if (maintenance.stopped())
        tell(localtexts::clearStopped(maintenance.deleted()));
    // A local window returns to the edit view even after a failed or stopped run. A search window
    // opens one only if rows remain.
    if (m_window.localWindow) {
        m_window.editView = true;
        m_host.reloadView(true);
    } else if (maintenance.hasRows()) {
        m_host.openLocalWindow(true);
    } else {
        endWithoutWindow();
    }
}

// In a local row, slot holds the recordid and connection the editid. Text that is not a positive
// number is refused before the store is touched.
bool LocalCommands::deleteOwnRow(const GridRow& row)
{
    bool ok = false;
    const qint64 recordid = row.slot.toLongLong(&ok);
    if (!ok || recordid <= 0)
        return false;
    return LocalStoreMaintenance(m_store, m_login.loginuserid).deleteRow(row.connection, recordid);
}

DeleteOutcome LocalCommands::finishDelete(int rowsBefore, QList<int> removed, int currentRow, bool currentGone)
{
    DeleteOutcome outcome;
    outcome.asked = true;
    outcome.deleted = int(removed.size());
    // If 3 of 3 rows go, row 1 is taken off the list and only rows 3 and 2 are removed; deleted
    // was set before and still says 3.
    if (removed.size() < rowsBefore) {
        outcome.pageText = actiontexts::foundRows(rowsBefore - int(removed.size()));
    } else {
        // The grid keeps one row, emptied.
        removed.removeAll(1);
        outcome.emptyFirstRow = true;
        outcome.pageText = actiontexts::noRecords();
    }
    // Highest row first: removing row 4 leaves row 2 in place, whereas removing row 2 first would
    // turn row 4 into row 3.
    std::sort(removed.begin(), removed.end(), std::greater<int>());
    outcome.removedRows = removed;
    if (currentGone) {
        outcome.currentRow = 1;
    } else {
        // The current row moves up by the removed rows above it: with 2 and 4 removed, row 5
        // becomes row 3. It never drops below 1, the first record row.
        const auto above = std::count_if(removed.begin(), removed.end(),
                                         [currentRow](int r) { return r < currentRow; });
        outcome.currentRow = std::max(1, currentRow - int(above));
    }
    // With nothing deleted the count has not changed, so no new page text is given.
    if (outcome.deleted == 0)
        outcome.pageText.clear();
    return outcome;
}

DeleteOutcome LocalCommands::deletelocalrecords(const QList<GridRow>& rows, int currentRow)
{
    QList<GridRow> marked;
    bool currentMarked = false;
    for (const GridRow& row : rows) {
        if (row.marked) {
            marked.append(row);
            currentMarked = currentMarked || row.row == currentRow;
        }
    }
    // The question comes last, so the user is not asked when no row is marked.
    if (!m_window.localWindow || marked.isEmpty() || !ask(actiontexts::reallyDelete()))
        return {};
    QList<int> removed;
    for (const GridRow& row : marked) {
        // Only rows that were really deleted are collected; the difference from the marked ones is
        // the number in the message.
        if (deleteOwnRow(row))
            removed.append(row.row);
    }
    if (removed.size() < marked.size())
        tell(actiontexts::notDeleted(int(marked.size() - removed.size())));
    return finishDelete(int(rows.size()), removed, currentRow, currentMarked);
}

DeleteOutcome LocalCommands::deleteactionrow(const QList<GridRow>& rows, int actionRow)
{
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [actionRow](const GridRow& r) { return r.row == actionRow; });
    // The end test must stand before the row is used below, since the action row may not be in the
    // list.
    if (!m_window.localWindow || actionRow < 1 || row == rows.end() || !ask(actiontexts::reallyDelete()))
        return {};
    if (!deleteOwnRow(*row)) {
        tell(actiontexts::notDeleted(1));
        return finishDelete(int(rows.size()), {}, 1, true);
    }
    return finishDelete(int(rows.size()), {actionRow}, 1, true);
}

void LocalCommands::comparecheckedversion(const GridRow& row)
{
    // Only a record row in the edit view of a local window can be compared.
    if (!m_window.localWindow || !m_window.editView || row.row < 1)
        return;
    bool ok = false;
    const qint64 recordid = row.slot.toLongLong(&ok);
    if (!ok || row.connection.isEmpty()) {
        tell(actiontexts::compareNotFound());
        return;
    }
    const std::optional<shell::MarcRow> stored = m_store.records().find(row.connection, recordid);
    if (!stored)
        return;
    // Status 2 is the only one that opens the comparison; any other gets the message that
    // proofreading is not finished.
    if (stored->checkstatus == 2)
        m_host.showComparison(*stored);
    else
        tell(actiontexts::checkNotFinished());
}

void LocalCommands::selectdatabasefile()
{
    const QString chosen = m_host.chooseStoreFile();
    if (chosen.isEmpty())
        return;
    QString message;
    const QString folder = databaseFolderOf(chosen, &message);
    // A null folder means the choice was refused, with the reason in message.
    if (folder.isNull()) {
        tell(message);
        return;
    }
    // The setting is written only after the host has accepted the folder, so a refused one is not
    // remembered.
    if (!m_host.useStoreFolder(folder))
        return;
    platform::writeValue(m_settings, platform::Setting::DatabaseFolder, folder);
}

void LocalCommands::loginlocalstore()
{
    // The result is not needed: the flags are cleared after success and cancel alike, because no
    // local window opens.
    m_host.localLogin(true);
    endWithoutWindow();
}

void LocalCommands::loginremoteserver()
{
    m_login.localmode = false;
    m_host.remoteLogin();
}

} // namespace results
