#pragma once
// The program's services, as logic and windows are handed them: the settings
// store, the message sink, the current users, the local store, the server
// notices, the window creators, the clock and the session timers.
// quillcat::Program builds one for the whole run and hands it to every
// subsystem's registration, which hands it to the windows it creates; logic
// takes the members it needs by reference. A test builds one over objects of
// its own. Nothing here is owned: the objects must outlive whatever holds the
// references (the program's store object is never replaced).

#include <QDateTime>

#include <functional>
#include <memory>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform
namespace results {
class TickSource;
}
namespace submit {
class DuplicateRecordDialog;
class LocalSignIn;
class ReportDialog;
class UploadStatus;
class UploadStatusDialog;
} // namespace submit

namespace shell {

class LocalStore;
class WindowFactory;
class WindowOpener;
struct LoginState;
struct NoticeState;

struct ProgramServices
{
    using Clock = std::function<QDateTime()>;
    using TickMaker = std::function<std::unique_ptr<results::TickSource>()>;

    platform::SettingsStore& settings;
    platform::MessageSink& messages;
    LoginState& login;
    LocalStore& store;
    NoticeState& notices;
    // The windows and dialogs logic asks for (the notice window, the remote login).
    const WindowFactory& windows;
    // Now, for what is dated or scheduled.
    Clock now = [] { return QDateTime::currentDateTime(); };
    // A session's own timers: the program's run on QTimers, a test's are
    // stepped by hand. Unset: the session makes none and stays idle.
    TickMaker makeTicks = nullptr;

    // ---- The submit workflow's pieces (submit/) ----
    // quillcat::Program hands the program's (submit::ProgramSubmitPieces), a
    // test or tool its own. Null: that piece is absent, and what needs it is
    // not offered (no local save without the dialog and the sign-in, no
    // upload session without the opener, no record requests without the
    // report dialog; a duplicate nobody is asked about counts as cancelled).
    // The one upload options state and how its dialog is shown: the
    // cataloguing and the authority window share both, so each showing starts
    // from what the last one of either left.
    submit::UploadStatus* uploadStatus = nullptr;
    submit::UploadStatusDialog* uploadStatusDialog = nullptr;
    // Who works in the local store, and the sign-in a save asks for.
    submit::LocalSignIn* localSignIn = nullptr;
    // The server-duplicate question and the problem report's text.
    submit::DuplicateRecordDialog* duplicateDialog = nullptr;
    submit::ReportDialog* reportDialog = nullptr;
    // Opens the window that maintains a server's duplicate.
    WindowOpener* opener = nullptr;
    // One line for each Init, upload and statistics row of the upload
    // sessions, for the scripting tool's reader; unset: none.
    std::function<void(const QString& line)> uploadTrace = nullptr;
};

} // namespace shell
