#pragma once
// The upload sessions of one cataloguing window, without widgets. It owns the
// window's two Z39.50 hosts: Tarnic1 for the union catalogue (or the local
// Z39.50 server when that is the only server target) and Tarnic2 for the
// local server and the notice session, each with its ConnectionTag, its
// watchdog on the tick source (60 s ticks; 10, or 4 while fetching a server
// copy, before it gives up) and the network picture's blink (500 ms) while
// any watchdog runs. A connection is named by `which`: 1 Tarnic1, 2 Tarnic2. It runs connect, login and Init, hands the prepared
// record over, reads the answers (control number, duplicates, merge) and
// chains a record to the local server.
//
// Entry points: the submit command (prepared record in state.upload) calls
// startUpload(); the window's commands call mnulogremote() and viewnotify().
// The members it works on are the window's (state.upload, the record and its
// copies, through SubmitContext); what it shows goes through editor::SubmitView,
// message boxes through the context's sink, what other parts of submit do
// through SessionHooks. It does not own the context, the window, the tick
// source or the opener. Servers are trusted only as their answers say:
// returned records are checked before they are kept, control numbers before
// they are written.

#include "editor/SubmitWorkflow.h"
#include "shell/ProgramServices.h"
#include "submit/SessionHooks.h"
#include "editor/SubmitView.h"
#include "submit/UploadAnswer.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class Tarnic;

namespace shell {
class TickSource;
}
namespace shell {
class TarnicHost;
class WindowOpener;
}

namespace submit {

class SubmitSession : public QObject
{
    Q_OBJECT
public:
    // Where a connection stands; the old Tag text is its number ("0" to "3").
    enum class ConnectionTag { NotConnected = 0, InitAnswered = 1, Initialised = 2, LoginCancelled = 3 };

    static constexpr int kIconTimer = 0;
    static constexpr int kUnionTimer = 1; // Timer1
    static constexpr int kLocalTimer = 2; // Timer2
    static constexpr int kWatchdogInterval = 60000;
    static constexpr int kIconInterval = 500;
    static constexpr int kTicks = 10;
    static constexpr int kFetchTicks = 4; // "r1" and "m2"

    // What the submit command's steps 12 and 13 hand over, with the record
    // prepared in state.upload (uploadbytes, uploadlength, uploadcharset,
    // uploadaction, uploadtargetflags, uploadstate, maintaincontrolnumber).
    struct UploadStart
    {
        QString host1;            // Tarnic1's host: the union host, or the local one alone
        bool host1IsUnion = true; // false: Tarnic1 serves the local server (no union target)
        QString host2;            // Tarnic2's host when the record goes to both; else empty
                                  // (not used while the local target is "server": the
                                  // union answer chains the record there)
    };

    SubmitSession(editor::SubmitContext& context, const shell::ProgramServices& services,
                  editor::SubmitView& window, shell::TickSource& ticks, shell::WindowOpener& opener,
                  QString userDataFolder, SessionHooks hooks = {}, QObject* parent = nullptr);
    ~SubmitSession() override;

    // ---- commands ----
    // Steps 12 and 13 of the submit command: connects (or goes straight to the
    // hand-over on an initialised instance). False when nothing was started.
    bool startUpload(const UploadStart& start);
    void mnulogremote();
    // The "viewnotify" button: the notices of the server that last sent some.
    void viewnotify();
    // The window closes: every session is dropped without an event.
    void dropSessions();

    // ---- what the window asks ----
    bool submitControlsEnabled() const { return m_controlsEnabled; }
    bool viewNotifyEnabled() const;
    bool busy() const;
    // Where connection `which` (1 Tarnic1, 2 Tarnic2) stands.
    ConnectionTag tag(int which) const { return instance(which).tag; }
    Tarnic& control(int which);
    shell::TarnicHost& host(int which) { return *instance(which).host; }
    // The file the last returned record went to (empty: none this run).
    QString lastReturnedRecordFile() const { return m_lastReturnedFile; }

    // ---- Connect and log in (public for the tests of their rules) ----
    bool prepareserverlogin(const QString& host);
    bool preparelocallogin(const QString& host);
    void onconnectresult(int which, int errorCode);
    void continueafterinit(int which);
    void prepareafterinit(colfield& copy);

    // ---- the watchdogs and the picture ----
    // A tick of connection `which`'s watchdog: the 11th gives up ("连接失败"),
    // the 5th while the union session fetches a server's copy.
    void watchdog_Timer(int which);
    void timepic_Timer();

private:

    struct Instance
    {
        shell::TarnicHost* host = nullptr;
        ConnectionTag tag = ConnectionTag::NotConnected;
        QString hostName;
        bool servesUnion = true;
        bool awaitingAnswer = false; // an update went out and its answer has not come
        bool insertInstead = false;  // the chained replace was refused: sent again as an insert
    };
    struct Returned
    {
        int length = 0;
        QByteArray bytes;
    };

    Instance& instance(int which) { return which == 1 ? m_tarnic1 : m_tarnic2; }
    const Instance& instance(int which) const { return which == 1 ? m_tarnic1 : m_tarnic2; }
    void wire(int which);
    // Runs one event: never inside another one's dialog, errors caught.
    void guarded(int which, std::function<void()> handler);
    // The one way a connection's session ends after an error (a run-time
    // error, a failed connection, a watchdog that gave up, a close by the
    // server): closed without a Close request, the user told (tellUser, if
    // any), then its watchdog stopped, its busy flags cleared, the submit
    // controls back for the union connection, and the window idle once no
    // session runs.
    void endAfterError(int which, const std::function<void()>& tellUser = {});
    // Closes without a Close request; an answer still owed is no longer awaited.
    void closeQuietly(int which);
    void uploadLost(int which);
    void afterEvent();

    // handlers, one per event of either connection (`which`); the search and
    // the present only ever run on the union connection
    void OnConnected(int which, int errorCode);
    void OnInitResponse(int which, bool accepted, const QString& notices, int errorCode, const QString& errorMsg);
    void OnClosed(int which, int closeReason);
    void OnESResponse(int which, const UploadAnswer& answer, const Returned& record);
    void OnSearchResponse(int resultCount);
    void OnPresentResponse(int returned, const Returned& record);

    // pieces
    bool& busyFlag(int which);
    static int watchdogOf(int which) { return which == 1 ? kUnionTimer : kLocalTimer; }
    void noticeConnected(int errorCode);
    void noticeInitAnswered(bool accepted, const QString& errorMsg);
    // An upload's Init refused is a failed upload, said as a refused update
    // is; a refused test login says the server's reason alone.
    void loginRefused(int which, int errorCode, const QString& errorMsg);
    void testLoginAccepted();
    void forgetUsedTestLogin();
    void unionAnswer(const UploadAnswer& answer, const Returned& record);
    bool prepareHost(int which, const QString& host);
    bool menuLogin(const QString& host);
    bool loginFromTable(const QString& host);
    void startSession(int which);
    void startWatchdog(int which);
    void stopWatchdog(int which);
    void setControlsEnabled(bool enabled);
    void updateViewNotify();
    void rememberLogin(int which);
    bool uploadFits() const;
    QString statisticServer(int which);
    void addStatistic(const QString& status, int which, const QString& number = QString());
    void keepReturnedRecord(const Returned& record);
    void acceptAnswer(const QString& rest, const UploadAnswer& answer);
    void replaceSubmitCopy();
    void reconnectForFollowUp();
    void chainToLocalServer();
    void encodeLocalChain();
    // Writes the copy in the upload character set as this upload's image.
    void setUploadRecord(const colfield& copy);
    void drainWaiting();
    void endUnionAnswer();
    void localAnswer(int which, const UploadAnswer& answer);
    bool insertAfterRefusedReplace(int which, const UploadAnswer& answer);
    void finishFollowUp();
    void sendAgainConfirmed(const QString& email);
    ColfieldPtr readFetched(const QByteArray& bytes, bool reportErrors);
    QString parseCharset(int which) const;
    void tick(int timer);
    void stopIcon();

    editor::SubmitContext& m_ctx;
    const shell::ProgramServices& m_services;
    editor::SubmitView& m_window;
    shell::TickSource& m_ticks;
    shell::WindowOpener& m_opener;
    QString m_userDataFolder;
    SessionHooks m_hooks;

    Instance m_tarnic1;
    Instance m_tarnic2;
    bool m_controlsEnabled = true;
    bool m_viewNotifyEnabled = false;
    QString m_acceptedNumber; // the number this submit's union answer brought
    bool m_chaining = false;  // Tarnic2 carries the union's copy to the local server
    int m_iconPhase = 0;      // 1 to 4 while the picture blinks (dnet on odd phases)
    QString m_lastReturnedFile;
    int m_depth = 0;
    std::deque<std::function<void()>> m_waiting;
    bool m_dropped = false;
};

} // namespace submit
