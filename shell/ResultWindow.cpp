#include "shell/ResultWindow.h"

#include "shell/ShellState.h"

namespace shell {

ResultWindow::ResultWindow(QWidget* parent)
    : ChildWindow(Kind::Result, parent)
{
}

void ResultWindow::default_process(const QString& format)
{
    Q_UNUSED(format);
}

void ResultWindow::onLoad()
{
    ShellState& state = shellState();
    m_localMode = state.localmode;
    m_editMode = state.norightcheck;
    m_authorityPick = state.authorityPickMode;
    state.localmode = false;
    state.norightcheck = false;
    state.authorityPickMode = false;
}

} // namespace shell
