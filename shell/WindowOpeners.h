#pragma once
// The slot finders and openers of the three kinds of child windows. A window
// that opens another passes everything it hands over as one value; the opener
// keeps it as the program-wide last hand-over (shellState()), where the new
// window's Load reads it. A caller that leaves a value "as it was" starts from
// a copy of the last hand-over.

#include "shell/ShellState.h"

namespace shell {

// Lowest free slot from 1 (its flag then taken), else a new slot at the top.
// 0 when the search-window slots were never sized.
int getFreeResultSlot();
// The same for the editors; their slots are sized on first use.
int freeCatalogSlot();
int freeAuthoritySlot();

// A new search window of the request's kind with its query string; the
// request's flags become the program-wide one-shot flags its Load takes over,
// and the format goes to its default_process.
void openResultWindow(const ResultWindowRequest& request);
// A new cataloguing window; it reads the hand-over in its Load.
void openCatalogWindow(const CatalogHandover& handover);
// A new authority window, captioned as a template window when the hand-over's
// templateWindowFlag is set.
void openAuthorityWindow(const AuthorityHandover& handover);

} // namespace shell
