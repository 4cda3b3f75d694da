#pragma once
// What the web page window needs of the view that shows its page: load an
// address and read the page's "Mess" element. The web engine's view lives in a
// module of its own that the program loads with the first page it shows, so
// that a start that shows no page never loads the engine (WebPageModule.h).
// The view is a child widget of the window and goes with it.

#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace results {

class PageView
{
public:
    virtual ~PageView() = default;

    // The widget that shows the page.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    // Reads the text (or value) of the page's "Mess" element, empty when it has
    // none, and hands it to answer once the page has told it.
    virtual void readMess(std::function<void(const QString&)> answer) = 0;
};

} // namespace results

// The module's one entry point: a view for the page window, made as a child of
// parent. The name the program looks up in the module.
#define QUILLON_WEB_PAGE_VIEW_ENTRY "quillonMakeWebPageView"
using QuillonMakeWebPageView = results::PageView* (*)(QWidget* parent);
