#include "shell/WindowOpeners.h"

#include "platform/core/VbRuntime.h"
#include "shell/ErrorMessages.h"
#include "shell/MDIMainForm.h"
#include "shell/ResultWindow.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"

#include <exception>

namespace shell {

namespace {

int takeEditorSlot(WindowSlots<ChildWindow>& table)
{
    if (!table.sized()) {
        table.sizeTo(1);
        return 1;
    }
    return table.take();
}

void showChild(ChildWindow* window)
{
    if (MDIMainForm* main = shellState().mainWindow)
        main->addChildWindow(window);
    else
        window->show();
}

// Runs an opener; its run-time errors go to showError.
template <typename Body>
void reportingErrors(Body body)
{
    try {
        body();
    } catch (const vb::RuntimeError& error) {
        showError(error.number());
    } catch (const std::bad_alloc&) {
        showError(ErrOutOfMemory);
    }
}

// Sets the editors' two arguments, creates the window when the slot holds none
// and sets its Tag, which runs its Load. Null when the window gave up and
// closed itself during its Load.
ChildWindow* loadEditorInSlot(WindowSlots<ChildWindow>& table, int slot, bool recordHandedOver,
                              bool templateFlag, ChildWindow* (*create)())
{
    ShellState& state = shellState();
    state.recordHandedOver = recordHandedOver;
    state.templateWindowFlag = templateFlag;
    ChildWindow* window = table.windows[slot];
    if (!window) {
        window = create();
        table.windows[slot] = window;
    }
    window->setTag(QString::number(slot));
    if (table.free[slot]) {
        table.windows[slot] = nullptr;
        window->deleteLater();
        return nullptr;
    }
    return window;
}

} // namespace

int getFreeResultSlot()
{
    WindowSlots<ResultWindow>& table = shellState().resultWindows;
    if (!table.sized())
        return 0;
    return table.take();
}

int freeCatalogSlot()
{
    return takeEditorSlot(shellState().catalogWindows);
}

int freeAuthoritySlot()
{
    return takeEditorSlot(shellState().authorityWindows);
}

void openResultWindow(const QString& kind, const QString& query, const QString& format)
{
    reportingErrors([&] {
        ShellState& state = shellState();
        const bool wasLocal = state.localmode;
        const int slot = getFreeResultSlot();
        if (!state.resultWindows.sized())
            state.resultWindows.sizeTo(0);
        ResultWindow* window = state.resultWindows.windows[slot];
        if (!window) {
            window = createResultWindow();
            state.resultWindows.windows[slot] = window;
        }
        window->winstate = kind;
        window->setTag(QString::number(slot));
        window->str_RPN_Query = query;
        QString caption;
        if (vb::like(kind, QStringLiteral("gf_default[1-2]")))
            caption = QStringLiteral("规范查找窗体");
        else if (wasLocal)
            caption = QStringLiteral("本地记录");
        else
            caption = QStringLiteral("查找窗体");
        window->setWindowTitle(caption + QString::number(slot));
        showChild(window);
        window->default_process(format);
    });
}

void openCatalogWindow(bool recordHandedOver, bool templateFlag)
{
    reportingErrors([&] {
        ShellState& state = shellState();
        const int slot = freeCatalogSlot();
        state.openingCatalogSlot = slot;
        ChildWindow* window = loadEditorInSlot(state.catalogWindows, slot, recordHandedOver,
                                               templateFlag, createCatalogWindow);
        if (!window)
            return;
        window->setWindowTitle(window->windowTitle() + QString::number(slot));
        showChild(window);
    });
}

void openAuthorityWindow(bool recordHandedOver, bool templateFlag)
{
    reportingErrors([&] {
        ShellState& state = shellState();
        const int slot = freeAuthoritySlot();
        ChildWindow* window = loadEditorInSlot(state.authorityWindows, slot, recordHandedOver,
                                               templateFlag, createAuthorityWindow);
        if (!window)
            return;
        const QString caption = templateFlag ? QStringLiteral("规范模板窗体：")
                                             : QStringLiteral("规范编目窗体：");
        window->setWindowTitle(caption + QString::number(slot));
        showChild(window);
    });
}

} // namespace shell
