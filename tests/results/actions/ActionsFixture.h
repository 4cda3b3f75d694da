/*
 * Supplies the scripted surroundings for command tests: a host that answers from preset fields and
 * logs the requests made of it, and a fixture that ties that host to the store, login state,
 * settings and message sink. A test first sets the answers, then runs a command built over these
 * shared objects, and afterwards reads the call log, the progress counts, the sink and the store.
 * SetUp must have run before a login is asked for, because the host writes through a pointer to
 * the fixture's login state.
 */
#pragma once
// What the row and local store command tests share: the local store fixture
// with a scripted message sink and a settings store, and a host that records
// what the commands asked the window to do.

#include "../local/LocalStoreFixture.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "results/actions/GridRow.h"
#include "results/actions/ImportStart.h"
#include "results/actions/LocalCommands.h"
#include "shell/LocalRecordTable.h"

namespace testsupport {

class RecordingHost : public results::LocalCommandHost, public results::ImportHost
{
public:
    // What the login dialog does when shown: the user it logs in (0: cancelled).
    shell::LoginState* login = nullptr;
    int loginAs = 0;
    int loginRight = 1;
    QString chosenFile;
    int cancelAfter = -1; // importProgress answers false from this count on
    const platform::ScriptedMessageSink* sink = nullptr;
    // Stays -1 until importFinished runs, and also when no sink is attached, so a test can tell a
    // missing call from a count of 0.
    int messagesWhenFinished = -1; // messages shown when the import's progress went

    QStringList calls;
    QList<qint64> compared;
    QList<int> progress;

    // Sets localmode and norightcheck even when the scripted login is cancelled, so a command that
    // gets false back still has a changed login state to deal with. The user fields are written
    // only when loginAs is not 0.
    bool localLogin(bool anyRight) override
    {
        calls << QStringLiteral("login %1").arg(anyRight ? QStringLiteral("any") : QStringLiteral("check"));
        login->localmode = true;
        login->norightcheck = anyRight;
        if (loginAs != 0) {
            login->loginuserid = loginAs;
            login->loginuser = QStringLiteral("user");
            login->loginright = loginRight;
        }
        return loginAs != 0;
    }
    // Logged as "login any", exactly like localLogin(true); the call log cannot tell the two
    // apart.
    bool localLogin() override { return localLogin(true); }
    void remoteLogin() override { calls << QStringLiteral("remote login"); }
    void openLocalWindow(bool editView) override
    {
        calls << QStringLiteral("open %1").arg(editView ? QStringLiteral("edit") : QStringLiteral("check"));
    }
    void reloadView(bool editView) override
    {
        calls << QStringLiteral("reload %1").arg(editView ? QStringLiteral("edit") : QStringLiteral("check"));
    }
    void showComparison(const shell::MarcRow& row) override { compared << row.recordid; }
    QString chooseStoreFile() override { return chosenFile; }
    bool useStoreFolder(const QString& folder) override
    {
        calls << QStringLiteral("use ") + folder;
        return true;
    }
    QString chooseImportFile() override { return chosenFile; }
    // The count is logged before the answer is worked out, so the refused one appears in progress
    // too. With cancelAfter 2, a count of 0 goes on and a count of 2 cancels.
    bool importProgress(const results::ImportProgress& p) override
    {
        progress << p.imported;
        return cancelAfter < 0 || p.imported < cancelAfter;
    }
    void importFinished() override { messagesWhenFinished = sink ? int(sink->shown.size()) : -1; }
};

class ActionsFixture : public LocalStoreFixture
{
protected:
    void SetUp() override
    {
        LocalStoreFixture::SetUp();
        // The host keeps addresses, not copies: a test may later assign login = {} and the host
        // still fills in the same object.
        host.login = &login;
        host.sink = &sink;
    }

    // An empty optional leaves that status unset in the row. The result is what insert returns,
    // which tests use as the record's id.
    qint64 add(const QString& editid, std::optional<int> editstatus, std::optional<int> checkstatus)
    {
        shell::MarcRow row;
        row.editid = editid;
        row.marctype = QStringLiteral("cnmarc");
        row.language = QStringLiteral("utf-8");
        row.editmarc = titleRecord(QStringLiteral("书名"));
        row.editstatus = editstatus;
        row.checkstatus = checkstatus;
        return store.records().insert(row);
    }
    QString me() const { return QString::number(login.loginuserid); }

    // Built from the arguments alone without asking the store, so a test can also describe a row
    // whose record does not exist.
    results::GridRow gridRow(int row, const QString& editid, qint64 recordid, bool marked = false) const
    {
        results::GridRow r;
        r.row = row;
        r.position = QString::number(row);
        r.connection = editid;
        r.slot = QString::number(recordid);
        r.marked = marked;
        return r;
    }

    results::LocalCommands commands(bool localWindow, bool editView = true)
    {
        return results::LocalCommands(store, login, settings, sink, host, {localWindow, editView});
    }

    // Initialised before SetUp runs, so path() must already work once the base fixture is
    // constructed.
    platform::SettingsStore settings{path(QStringLiteral("settings.store"))};
    platform::ScriptedMessageSink sink;
    RecordingHost host;
};

} // namespace testsupport
