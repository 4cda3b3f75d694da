/*
 * Moves the opening flags of a search window from the shared shell state into the window on load,
 * copying before clearing, so that the next window does not inherit them.
 */
#include "shell/ResultWindow.h"

#include "shell/ShellState.h"

namespace shell {

ResultWindow::ResultWindow(QWidget* parent) : ChildWindow(Kind::Result, parent)
{
}

void ResultWindow::default_process(const QString& format)
{
    Q_UNUSED(format);
}

void ResultWindow::onLoad()
{
    ShellState& state = shellState();
    m_localMode = state.login.localmode;
    m_editMode = state.login.norightcheck;
    m_authorityPick = state.windows.authorityPickMode;
    state.login.localmode = false;
    state.login.norightcheck = false;
    state.windows.authorityPickMode = false;
}

} // namespace shell
