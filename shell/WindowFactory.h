#pragma once
// How the shell creates the windows that other subsystems own. Each subsystem
// registers its window here when it is linked into the program; until then a
// placeholder stands in, and a dialog without a creator leaves its menu item
// disabled.

#include <functional>

class QWidget;

namespace shell {

class ChildWindow;
class ResultWindow;

struct WindowFactory
{
    std::function<ResultWindow*()> resultWindow;        // frmqueryresult
    std::function<ChildWindow*()> catalogWindow;        // Formbm
    std::function<ChildWindow*()> authorityWindow;      // Formgf
    std::function<void(QWidget* parent)> hostsDialog;         // frmDbhost, modal
    std::function<void(QWidget* parent)> marcSettingsDialog;  // Formset, modal
};

WindowFactory& windowFactory();

ResultWindow* createResultWindow();
ChildWindow* createCatalogWindow();
ChildWindow* createAuthorityWindow();

} // namespace shell
