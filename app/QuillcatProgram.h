#pragma once
// The start of Quillcat as one path that main() and the program test share:
// the program's names, fonts and message boxes, the registration of every
// linked subsystem's windows (the shell's stand-ins first, then the real
// windows that replace them) and the start procedure. A test that starts the program through this
// runs exactly what the program runs.
//
// It owns the program's message boxes (a platform::QtMessageSink), the window
// factory, the one window opener of the run (over the shell's state and that
// factory), the program's services (shell::ProgramServices: the program-wide
// settings store, the message boxes, the shell's state, the window factory,
// the opener, the clock and the timers, built once and handed to every
// registration), the services of the subsystems that share more (the
// cataloguing window's editor::EditorServices, the authority window's
// authority::AuthorityServices, the submit workflow's submit::SharedSubmitServices),
// the one instance of each service the windows share (the field clipboard,
// the cataloguing aids, record validation, the query window's state, the
// update schedule's clock, the submit workflow's pieces) and the start
// procedure, and so must live inside the application object's lifetime
// (created after it, gone before).

#include "authority/AuthorityServices.h"
#include "editing/DocumentRules.h"
#include "editor/EditorServices.h"
#include "platform/gui/QtMessageSink.h"
#include "shell/ProgramServices.h"
#include "shell/StartUp.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpeners.h"
#include "submit/SharedSubmitServices.h"

#include <memory>
#include <optional>

namespace aids {
class CatalogAids;
}
namespace editor {
class RecordChecks;
}
namespace query {
class QueryWindowState;
}
namespace results {
class UpdateScheduler;
}
namespace shell {
class MDIMainForm;
}
namespace submit {
class ProgramSubmitPieces;
}

namespace quillcat {

class Program
{
public:
    // After the QApplication: names, fonts, message boxes and every window registered.
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The start procedure in the running program's folders.
    shell::StartUp::Outcome start();
    // The same in folders of the caller's choosing; the program's windows,
    // settings store and message sink are used whatever `env` says.
    shell::StartUp::Outcome start(shell::StartUpEnvironment env);

    // The main window once started (null before, or when the start ended early).
    shell::MDIMainForm* mainWindow() const;
    const shell::WindowFactory& windows() const { return m_windows; }
    const shell::ProgramServices& services() const { return *m_services; }

private:
    // Declared before the windows' owners so that they outlive every window.
    platform::QtMessageSink m_messages;
    editing::FieldClip m_clipboard;
    std::unique_ptr<aids::CatalogAids> m_aids;
    std::unique_ptr<editor::RecordChecks> m_checks;
    std::unique_ptr<query::QueryWindowState> m_queryState;
    std::unique_ptr<results::UpdateScheduler> m_updateScheduler;
    std::unique_ptr<submit::ProgramSubmitPieces> m_submitPieces;
    shell::WindowFactory m_windows;
    shell::SlotWindowOpener m_opener;
    std::optional<shell::ProgramServices> m_services;
    submit::SharedSubmitServices m_pieces;
    std::optional<editor::EditorServices> m_editorServices;
    std::optional<authority::AuthorityServices> m_authorityServices;
    std::unique_ptr<shell::StartUp> m_startUp;
};

} // namespace quillcat
