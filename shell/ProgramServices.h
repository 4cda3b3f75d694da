#pragma once
// The program's services, as logic and windows are handed them: the settings
// store, the message sink, the current users, the local store, the server
// notices, the window creators, the window opener, the clock and the session
// timers. quillcat::Program builds one for the whole run and hands it to every
// subsystem's registration, which hands it to the windows it creates; logic
// takes the members it needs by reference. A subsystem whose windows share
// more keeps its own services beside these (or over them), which the program
// builds as well. A test builds one over objects of its own. Nothing here is
// owned: the objects must outlive whatever holds the references (the
// program's store object is never replaced).

#include <QDateTime>

#include <functional>
#include <memory>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {

class LocalStore;
class TickSource;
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
};

} // namespace shell
