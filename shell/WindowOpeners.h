#pragma once
// The slot finders and openers of the three kinds of child windows. A window
// that opens another passes everything it hands over as one value; the opener
// makes the new window with it. It also keeps it as the last hand-over to a
// cataloguing window in the state it works on (without the one-shot values a
// window took), where a caller that leaves a value "as it was" starts from.
// The program makes one opener for the run (quillcat::Program), and every
// window reaches it through its services.

#include "shell/ShellState.h"
#include "shell/WindowOpener.h"

namespace shell {

class WindowFactory;

// Lowest free slot from 1 (its flag then taken), else a new slot at the top.
// 0 when the search-window slots were never sized.
int getFreeResultSlot(WindowState& windows);
// The same for the editors; their slots are sized on first use.
int freeCatalogSlot(WindowState& windows);
int freeAuthoritySlot(WindowState& windows);

// Opens windows into the slots of the given state, made by the given window
// factory and shown in the state's main window (on their own without one).
// Both must outlive the opener.
class SlotWindowOpener final : public WindowOpener
{
public:
    SlotWindowOpener(ShellState& state, const WindowFactory& windows) : m_state(state), m_windows(windows) {}

    // The request's flags become the state's one-shot flags the window's Load
    // takes over, and the format goes to its default_process.
    void openResultWindow(const ResultWindowRequest& request) override;
    void openCatalogWindow(const CatalogHandover& handover) override;
    void openAuthorityWindow(const AuthorityHandover& handover) override;

private:
    void showChild(ChildWindow* window);

    ShellState& m_state;
    const WindowFactory& m_windows;
};

} // namespace shell
