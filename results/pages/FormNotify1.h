#pragma once
// The web page window "相关电子资源": one instance for the program, showing
// shellState().pageurl. Its size follows the page name (pageWindowTwips); a
// request page is looked at every 7 s and the window closes itself once the
// page's "Mess" element says "关闭", reference pages stay until the user closes
// them. With the web engine the page is shown in the window; without it the
// system browser shows the page while the window fetches it over HTTP for its
// "Mess" element. It owns its view, timer and fetches; the page is trusted for
// nothing but that element. The engine comes from a module loaded with the
// first page (WebPageModule), never at the program's start.

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace shell {
class WindowFactory;
}

namespace results {

class PageView;

class FormNotify1 : public QWidget
{
    Q_OBJECT
public:
    // Shows the one window: opens it on url and caption when there is none,
    // else brings the open one to the front with the page it shows.
    static FormNotify1* showPage(QWidget* parent, const QUrl& url, const QString& caption);
    // The open window, or null.
    static FormNotify1* instance();

    // For tests: the interval between looks at "Mess" (7000 ms), and where the
    // system browser opens an address when the web engine is missing.
    static void setPollInterval(int ms);
    static void setBrowserOpener(std::function<void(const QUrl&)> open);
    static bool hasWebEngine();

    QUrl url() const { return m_url; }
    QString caption() const { return m_caption; }
    bool polling() const;
    // Looks at the page that came back so far.
    int looks() const { return m_looks; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FormNotify1(QWidget* parent, const QUrl& url, const QString& caption);
    void Form_Load();
    void Timer1_Timer();
    void lookAtPage(const QString& html);
    void showWithoutEngine(const QString& caption, const QUrl& url);

    QUrl m_url;
    QString m_caption;
    QWidget* WebBrowser1 = nullptr;
    PageView* m_page = nullptr;   // the engine's view, a child widget; null without the engine
    QTimer* Timer1 = nullptr;
    QNetworkAccessManager* m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    int m_looks = 0;
};

// Registers the window as the program's page window.
void registerPageWindow(shell::WindowFactory& windows);

} // namespace results
