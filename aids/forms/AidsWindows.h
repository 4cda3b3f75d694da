#pragma once
// Makes the program's cataloguing aids (the dialogs, the ISBN table window and
// the pinyin procedures): the one CatalogAids that main() keeps and hands to
// every window that uses them.

#include <memory>

namespace shell {
class WindowFactory;
}

namespace aids {

class CatalogAids;

std::unique_ptr<CatalogAids> registerWindows(shell::WindowFactory& windows);

} // namespace aids
