#pragma once
// The search window's registration with the window factory: frmqueryresult
// becomes the program's search window, on the program's settings and sink.

namespace aids {
class CatalogAids;
}

namespace shell {
class WindowFactory;
}

namespace results {

// aids: the program's cataloguing aids for the windows it opens, or null.
void registerWindows(shell::WindowFactory& windows, aids::CatalogAids* aids);

} // namespace results
