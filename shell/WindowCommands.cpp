/*
 * Finds the main window through the shared shell state at the time of each call and passes the
 * command to its child area or its close.
 */
#include "shell/WindowCommands.h"

#include "shell/MDIMainForm.h"
#include "shell/ShellState.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace shell {

namespace {

QMdiArea* childArea()
{
    MDIMainForm* main = shellState().windows.mainWindow;
    return main ? main->mdiArea() : nullptr;
}

} // namespace

void cascadeChildWindows()
{
    if (QMdiArea* area = childArea())
        area->cascadeSubWindows();
}

void tileChildWindows()
{
    if (QMdiArea* area = childArea())
        area->tileSubWindows();
}

void arrangeChildIcons()
{
    QMdiArea* area = childArea();
    if (!area)
        return;
    // Minimised windows 160 and 200 wide land at x 0 and 160; the others keep their place.
    int x = 0;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        sub->move(x, area->viewport()->height() - sub->height());
        x += sub->width();
    }
}

void exitFromChild(QWidget& window, ExitPrompt prompt)
{
    // Set before close(), which may already ask about unsaved work.
    if (prompt == ExitPrompt::WithoutPrompt)
        shellState().closeWithoutPrompt = true;
    if (MDIMainForm* main = shellState().windows.mainWindow)
        main->close();
    else
        window.close();
}

} // namespace shell
