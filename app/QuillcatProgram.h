#pragma once
// The start of Quillcat as one path that main() and the program test share:
// the program's names, fonts and message boxes, the registration of every
// linked subsystem's windows (the shell's stand-ins first, then the real
// windows that replace them) and the start procedure. A test that starts the program through this
// runs exactly what the program runs.
//
// It owns the window factory and the start procedure, and so must live
// inside the application object's lifetime (created after it, gone before).

#include "shell/StartUp.h"
#include "shell/WindowFactory.h"

#include <memory>

namespace shell {
class MDIMainForm;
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
    // The same in folders of the caller's choosing; the program's windows are
    // used whatever `env.windows` says.
    shell::StartUp::Outcome start(shell::StartUpEnvironment env);

    // The main window once started (null before, or when the start ended early).
    shell::MDIMainForm* mainWindow() const;
    const shell::WindowFactory& windows() const { return m_windows; }

private:
    shell::WindowFactory m_windows;
    std::unique_ptr<shell::StartUp> m_startUp;
};

} // namespace quillcat
