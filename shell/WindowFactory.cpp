#include "shell/WindowFactory.h"

#include "shell/PlaceholderWindow.h"

namespace shell {

WindowFactory& windowFactory()
{
    static WindowFactory factory;
    return factory;
}

ResultWindow* createResultWindow()
{
    if (windowFactory().resultWindow)
        return windowFactory().resultWindow();
    return new PlaceholderResultWindow;
}

ChildWindow* createCatalogWindow()
{
    if (windowFactory().catalogWindow)
        return windowFactory().catalogWindow();
    return new PlaceholderWindow(ChildWindow::Kind::Catalog);
}

ChildWindow* createAuthorityWindow()
{
    if (windowFactory().authorityWindow)
        return windowFactory().authorityWindow();
    return new PlaceholderWindow(ChildWindow::Kind::Authority);
}

} // namespace shell
