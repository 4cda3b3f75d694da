#pragma once
// How a window's logic opens another child window without knowing the slots
// or the main window: it passes everything it hands over as one value, which
// the new window is made with (shell/WindowOpeners.h); a test gives a recorder.

namespace shell {

struct AuthorityHandover;
struct CatalogHandover;
struct ResultWindowRequest;

class WindowOpener
{
public:
    virtual ~WindowOpener() = default;

    // A new search window of the request's kind with its query string.
    virtual void openResultWindow(const ResultWindowRequest& request) = 0;
    // A new cataloguing window, made with the hand-over.
    virtual void openCatalogWindow(const CatalogHandover& handover) = 0;
    // A new authority window, captioned as a template window when the
    // hand-over's templateWindowFlag is set.
    virtual void openAuthorityWindow(const AuthorityHandover& handover) = 0;
};

} // namespace shell
