#pragma once
// The search window's registration with the window factory: frmqueryresult
// becomes the program's search window, on the settings and sink of the
// services it is handed (which must outlive the factory).

namespace aids {
class CatalogAids;
}

namespace shell {
class WindowFactory;
struct ProgramServices;
}

namespace results {

// aids: the program's cataloguing aids for the windows it opens, or null.
void registerWindows(shell::WindowFactory& windows, const shell::ProgramServices& services,
                     aids::CatalogAids* aids);

} // namespace results
