#pragma once
// The program's services, as logic and windows are handed them: the settings
// store, the message sink, the current users, the local store, the server
// notices, the window creators, the window opener, the clock and the session
// timers, and the services the cataloguing windows share (CataloguingServices:
// the field clipboard, the cataloguing aids, record validation, the file
// dialogs) and the maker of the cataloguing window's submit workflow.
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
namespace shell {
class TickSource;
}
namespace aids {
class CatalogAids;
}
namespace editing {
struct FieldClip;
}
namespace editor {
class FileDialogs;
class RecordChecks;
class SubmitWorkflow;
struct SubmitContext;
} // namespace editor

namespace submit {
class DuplicateRecordDialog;
class LocalSignIn;
class ReportDialog;
class UploadStatus;
class UploadStatusDialog;
} // namespace submit

namespace shell {

// ---- The cataloguing windows' services: one of each for the whole run, so a
// field copied in one window pastes into another. The program's services hold
// them (ProgramServices::cataloguing), and the cataloguing window's
// widget-free logic carries a copy in its editor::EditorContext. A service
// left null is absent: the windows disable the commands it serves (aids,
// checks; a record then passes every check) or use the toolkit's dialogs
// (file dialogs). The program always gives a clipboard.
struct CataloguingServices
{
    editing::FieldClip* clipboard = nullptr;
    aids::CatalogAids* aids = nullptr;
    editor::RecordChecks* checks = nullptr;
    editor::FileDialogs* fileDialogs = nullptr;
};
// ---- end of the cataloguing windows' services

class LocalStore;
class WindowFactory;
class WindowOpener;
struct LoginState;
struct NoticeState;

struct ProgramServices
{
    using Clock = std::function<QDateTime()>;
    using TickMaker = std::function<std::unique_ptr<shell::TickSource>()>;

    platform::SettingsStore& settings;
    platform::MessageSink& messages;
    LoginState& login;
    LocalStore& store;
    NoticeState& notices;
    // The windows and dialogs logic asks for (the notice window, the remote login).
    const WindowFactory& windows;
    // Opens the search, cataloguing and authority windows (also the window
    // that maintains a server's duplicate). Null: this run opens no other
    // windows, and the commands that would are not offered or do nothing.
    WindowOpener* opener = nullptr;
    // Now, for what is dated or scheduled.
    Clock now = [] { return QDateTime::currentDateTime(); };
    // A session's own timers: the program's run on QTimers, a test's are
    // stepped by hand. Unset: the session makes none and stays idle.
    TickMaker makeTicks = nullptr;

    // The cataloguing windows' services (CataloguingServices above).
    CataloguingServices cataloguing = {};

    // ---- The cataloguing window's submit workflow (editor/SubmitWorkflow.h):
    // each new cataloguing window makes its own with this. quillcat::Program
    // sets the submit registration's, a test or tool its own. Unset: the
    // window makes none, and its submit and upload commands stay disabled.
    using SubmitWorkflowFactory = std::function<std::unique_ptr<editor::SubmitWorkflow>(editor::SubmitContext&)>;
    SubmitWorkflowFactory makeSubmitWorkflow = nullptr;
    // ---- end of the submit workflow

    // ---- The submit workflow's pieces (submit/) ----
    // quillcat::Program hands the program's (submit::ProgramSubmitPieces), a
    // test or tool its own. Null: that piece is absent, and what needs it is
    // not offered (no local save without the dialog and the sign-in, no
    // upload session without the opener above, no record requests without the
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
    // One line for each Init, upload and statistics row of the upload
    // sessions, for the scripting tool's reader; unset: none.
    std::function<void(const QString& line)> uploadTrace = nullptr;
};

} // namespace shell
