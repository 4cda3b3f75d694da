#pragma once
// The search window's registration with the window factory: frmqueryresult
// becomes the program's search window, on the program's settings and sink.

namespace shell {
class WindowFactory;
}

namespace results {

void registerWindows(shell::WindowFactory& windows);

} // namespace results
