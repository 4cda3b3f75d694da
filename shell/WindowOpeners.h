#pragma once
// The slot finders and openers of the three kinds of child windows. An opener
// sets the hand-over state first, then calls one of these.

#include <QString>

namespace shell {

// Lowest free slot from 1 (its flag then taken), else a new slot at the top.
// 0 when the search-window slots were never sized.
int getFreeResultSlot();
// The same for the editors; their slots are sized on first use.
int freeCatalogSlot();
int freeAuthoritySlot();

// A new search window of the kind ("select", "gf_default1", "gf_default2") with
// the query string; the format goes to its default_process.
void openResultWindow(const QString& kind, const QString& query, const QString& format);
// A new cataloguing window; it reads the hand-over state in its Load.
void openCatalogWindow(bool recordHandedOver, bool templateFlag);
// A new authority window, captioned as a template window when templateFlag is set.
void openAuthorityWindow(bool recordHandedOver, bool templateFlag);

} // namespace shell
