#pragma once
// The web engine as a module of the program folder, loaded when the first web
// page is shown. Linking the engine into the program would have it set up an
// OpenGL context and load its libraries at every start, before the main window;
// loaded here, a start that shows no page never pays for it. The module is
// trusted as part of the program; when it is missing or does not load, pages
// go to the system browser.

#include <QString>

class QWidget;

namespace results {

class PageView;

class WebPageModule
{
public:
    // True when the module is there and loads (it is loaded at the first ask).
    static bool available();
    // A new view as a child of parent; null without the module.
    static PageView* makeView(QWidget* parent);
    // Where the module is looked for: the program's folder.
    static QString fileName();
};

} // namespace results
