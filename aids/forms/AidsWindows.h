#pragma once
// Makes the program's cataloguing aids (the dialogs, the ISBN table window and
// the pinyin procedures): the one CatalogAids that main() keeps and hands to
// every window that uses them.

#include <memory>

namespace shell {
class WindowFactory;
struct ProgramServices;
} // namespace shell

namespace aids {

class CatalogAids;

// The aids work on the settings store and message sink of services, which
// must outlive them.
std::unique_ptr<CatalogAids> registerWindows(shell::WindowFactory& windows,
                                             const shell::ProgramServices& services);
} // namespace aids
