#pragma once
// The web page window "相关电子资源": one instance for the program, showing
// the page its caller names. Its size follows the page name (pageWindowTwips); a
// request page is looked at every 7 s and the window closes itself once the
// page's "Mess" element says "关闭", reference pages stay until the user closes
// them. With the web engine the page is shown in the window; without it the
// system browser shows the page while the window fetches it over HTTP for its
// "Mess" element (platform::HttpGet, never from a cache); a look that gets no
// page (unreachable, an HTTP error, no libcurl) leaves the window open. It
// owns its view, timer and fetch; the page is trusted for nothing but that
// element. The engine comes from a module loaded with the first page
// (WebPageModule), never at the program's start.

#include "results/present/PageRules.h"

#include "platform/net/HttpGet.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QTimer;

namespace shell {
class WindowFactory;
}

namespace results {

class PageView;

// How the page window looks at its page, and where the system browser opens a
// page when the web engine is missing. The program takes the defaults; a test
// looks more often, keeps pages out of the browser, and may leave the engine
// out to look over HTTP where the engine is installed.
struct PageWindowOptions
{
    int pollInterval = kPagePollInterval;           // ms between looks at "Mess"
    std::function<void(const QUrl&)> openInBrowser; // unset: the desktop's browser
    bool useWebEngine = true;                       // false: as if the engine were missing
};

class FormNotify1 : public QWidget
{
    Q_OBJECT
public:
    // Shows the one window: opens it on url and caption when there is none,
    // else brings the open one to the front with the page it shows.
    // A window opened keeps the options it was opened with.
    static FormNotify1* showPage(QWidget* parent, const QUrl& url, const QString& caption,
                                 const PageWindowOptions& options = {});
    // The open window, or null.
    static FormNotify1* instance();
    static bool hasWebEngine();

    QUrl url() const { return m_url; }
    QString caption() const { return m_caption; }
    bool polling() const;
    // Looks at the page that came back so far.
    int looks() const { return m_looks; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FormNotify1(QWidget* parent, const QUrl& url, const QString& caption, const PageWindowOptions& options);
    void Form_Load();
    void Timer1_Timer();
    void pageFetched(const platform::HttpGet::Result& result);
    void lookAtPage(const QString& html);
    void showWithoutEngine(const QString& caption, const QUrl& url);
    void openInBrowser();

    PageWindowOptions m_options;
    QUrl m_url;
    QString m_caption;
    QWidget* WebBrowser1 = nullptr;
    PageView* m_page = nullptr; // the engine's view, a child widget; null without the engine
    QTimer* Timer1 = nullptr;
    platform::HttpGet* m_fetch = nullptr; // null with the engine
    int m_looks = 0;
};

// Registers the window as the program's page window, opened with options.
void registerPageWindow(shell::WindowFactory& windows, PageWindowOptions options = {});

} // namespace results
