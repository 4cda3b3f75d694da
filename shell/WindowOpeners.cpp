/*
 * Opens search, cataloguing and authority windows in numbered slots of the shared window state.
 * Each opening takes a slot, has the factory make the window when the slot holds none, sets the
 * slot number as its Tag, titles it and shows it in the main window, or on its own without one.
 * The two editor kinds share a path that also copes with a window closing itself while it loads. A
 * vb::RuntimeError or exhausted memory ends the opening with a message instead of reaching the
 * caller.
 */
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

// Editor slots start at 1: the first call sizes the table and hands out 1 without take().
int takeEditorSlot(WindowSlots<ChildWindow>& table)
{
    if (!table.sized()) {
        table.sizeTo(1);
        return 1;
    }
    return table.take();
}

// Runs an opener; its run-time errors go to the factory's error message.
template <typename Body>
void reportingErrors(const WindowFactory& windows, Body body)
{
    try {
        body();
    } catch (const vb::RuntimeError& error) {
        windows.showErrorMessage(error.number());
    } catch (const std::bad_alloc&) {
        windows.showErrorMessage(ErrOutOfMemory);
    }
}

// The window of the slot, made by create when the slot holds none; null (the
// slot freed again) when no subsystem registered that kind.
template <typename Window, typename Create>
Window* windowInSlot(WindowSlots<Window>& table, int slot, Create create)
{
    // A window the slot still holds is used again, and create does not run.
    Window* window = table.windows[slot];
    if (!window) {
        window = create();
        if (!window) {
            table.release(slot);
            return nullptr;
        }
        table.windows[slot] = window;
    }
    return window;
}

// The slot's window with its Tag set, which runs its Load. Null when none could
// be created or the window gave up and closed itself during its Load.
template <typename Create>
ChildWindow* loadEditorInSlot(WindowSlots<ChildWindow>& table, int slot, Create create)
{
    ChildWindow* window = windowInSlot(table, slot, create);
    if (!window)
        return nullptr;
    window->setTag(QString::number(slot));
    // The window's Load may have closed it and freed the slot. The pointer is cleared so that the
    // next user of the slot does not find a dying window, and deleteLater leaves the destruction
    // to the event loop.
    if (table.free[slot]) {
        table.windows[slot] = nullptr;
        window->deleteLater();
        return nullptr;
    }
    return window;
}

// What a window took for itself alone; the next window the menu opens from
// the last hand-over starts without them.
void forgetOneShotValues(CatalogHandover& last)
{
    last.handoverRecord.reset();
    last.handoverRecordId = 0;
    last.handoverEditId.clear();
    last.handoverEditMode = false;
}

} // namespace

int getFreeResultSlot(WindowState& windows)
{
    WindowSlots<ResultWindow>& table = windows.resultWindows;
    if (!table.sized())
        return 0;
    return table.take();
}

int freeCatalogSlot(WindowState& windows)
{
    return takeEditorSlot(windows.catalogWindows);
}

int freeAuthoritySlot(WindowState& windows)
{
    return takeEditorSlot(windows.authorityWindows);
}

void SlotWindowOpener::showChild(ChildWindow* window)
{
    if (MDIMainForm* main = m_state.windows.mainWindow)
        main->addChildWindow(window);
    else
        window->show();
}

void SlotWindowOpener::openResultWindow(const ResultWindowRequest& request)
{
    reportingErrors(m_windows, [&] {
        ShellState& state = m_state;
        state.login.localmode = request.localmode;
        state.login.norightcheck = request.norightcheck;
        state.windows.authorityPickMode = request.authorityPickMode;
        WindowSlots<ResultWindow>& table = state.windows.resultWindows;
        // The order matters: sizing first would send getFreeResultSlot to take() instead of its
        // fixed 0.
        const int slot = getFreeResultSlot(state.windows);
        if (!table.sized())
            table.sizeTo(0);
        ResultWindow* window = windowInSlot(table, slot, [this] { return m_windows.createResultWindow(); });
        if (!window)
            return;
        // The kind is in place when setTag runs, this request's query and catalogTag only
        // afterwards; default_process comes last, with the window shown.
        window->winstate = request.kind;
        window->setTag(QString::number(slot));
        window->str_RPN_Query = request.query;
        window->catalogTag = request.catalogTag;
        QString caption;
        // The pattern matches "gf_default1" and "gf_default2" but not "gf_default3". The kind
        // outranks localmode, so such a search in local mode still gets the first caption.
        if (vb::like(request.kind, QStringLiteral("gf_default[1-2]")))
            caption = QStringLiteral("规范查找窗体");
        else if (request.localmode)
            caption = QStringLiteral("本地记录");
        else
            caption = QStringLiteral("查找窗体");
        window->setWindowTitle(caption + QString::number(slot));
        showChild(window);
        window->default_process(request.format);
    });
}

void SlotWindowOpener::openCatalogWindow(const CatalogHandover& handover)
{
    reportingErrors(m_windows, [&] {
        ShellState& state = m_state;
        // The copy stays as the last hand-over. Its one-shot values go only once a window was
        // made, so a failed creation keeps them.
        state.catalogHandover = handover;
        const int slot = freeCatalogSlot(state.windows);
        // Set ahead of the creation, when the window has no Tag yet to tell its slot.
        state.windows.openingCatalogSlot = slot;
        ChildWindow* window = loadEditorInSlot(state.windows.catalogWindows, slot, [&] {
            ChildWindow* made = m_windows.createCatalogWindow(handover);
            if (made)
                forgetOneShotValues(state.catalogHandover);
            return made;
        });
        if (!window)
            return;
        window->setWindowTitle(window->windowTitle() + QString::number(slot));
        showChild(window);
    });
}

void SlotWindowOpener::openAuthorityWindow(const AuthorityHandover& handover)
{
    reportingErrors(m_windows, [&] {
        ShellState& state = m_state;
        const int slot = freeAuthoritySlot(state.windows);
        ChildWindow* window = loadEditorInSlot(state.windows.authorityWindows, slot,
                                               [&] { return m_windows.createAuthorityWindow(handover); });
        if (!window)
            return;
        // Unlike the cataloguing window, which keeps its title and gains the number, this one has
        // its title replaced: a template in slot 3 becomes "规范模板窗体：3".
        const QString caption = handover.templateWindowFlag ? QStringLiteral("规范模板窗体：")
                                                            : QStringLiteral("规范编目窗体：");
        window->setWindowTitle(caption + QString::number(slot));
        showChild(window);
    });
}

} // namespace shell
