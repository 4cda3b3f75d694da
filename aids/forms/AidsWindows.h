#pragma once
// Installs the cataloguing aids (the dialogs, the ISBN table window and the
// pinyin procedures) as the program's CatalogAids, for every window that
// reaches them through catalogAids().

namespace shell {
class WindowFactory;
}

namespace aids {

void registerWindows(shell::WindowFactory& windows);

} // namespace aids
