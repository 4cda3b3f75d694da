/*
 * Shows one web page in a single shared window and looks at it on a timer until the page asks for
 * the window to be closed. With a web engine the page is displayed inside the window and each look
 * reads its message through the view. Without one the window holds a link, the system browser
 * shows the page, and each look fetches the address over HTTP and examines the HTML. showPage()
 * builds the window, then calls Form_Load(), which loads the page and starts the timer.
 */
#include "results/pages/FormNotify1.h"

#include "platform/gui/WindowsColor.h"
#include "results/pages/PageView.h"
#include "results/pages/WebPageModule.h"
#include "results/present/PageRules.h"
#include "shell/WindowFactory.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QStringDecoder>
#include <QTimer>

namespace results {

namespace {

// The window deletes itself on closing, which sets this pointer to null, so the next showPage()
// builds a new one.
QPointer<FormNotify1> s_window;

} // namespace

FormNotify1* FormNotify1::showPage(QWidget* parent, const QUrl& url, const QString& caption,
                                   const PageWindowOptions& options)
{
    if (s_window) {
        // The open window keeps its page; it only comes to the front.
        s_window->raise();
        s_window->activateWindow();
        return s_window;
    }
    s_window = new FormNotify1(parent, url, caption, options);
    s_window->Form_Load();
    s_window->show();
    return s_window;
}

FormNotify1* FormNotify1::instance()
{
    return s_window;
}

bool FormNotify1::hasWebEngine()
{
    return WebPageModule::available();
}

FormNotify1::FormNotify1(QWidget* parent, const QUrl& url, const QString& caption,
                         const PageWindowOptions& options)
    : QWidget(parent, Qt::Window), m_options(options), m_url(url), m_caption(caption)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("相关电子资源"));
    // Null when the options decline the engine or no view could be made; m_page then selects the
    // path in Form_Load() and Timer1_Timer().
    m_page = options.useWebEngine ? WebPageModule::makeView(this) : nullptr;
    if (m_page) {
        WebBrowser1 = m_page->widget();
    } else {
        showWithoutEngine(caption, url);
        // A fetch still running when the window goes is dropped with it.
        m_fetch = new platform::HttpGet(this);
        connect(m_fetch, &platform::HttpGet::finished, this, &FormNotify1::pageFetched);
    }
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &FormNotify1::Timer1_Timer);
}

// The page's address as a link to the system browser, which shows the page.
void FormNotify1::showWithoutEngine(const QString& caption, const QUrl& url)
{
    auto* label = new QLabel(this);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Left off so that a click emits linkActivated and goes through openInBrowser(), where the
    // options can replace the system browser.
    label->setOpenExternalLinks(false);
    connect(label, &QLabel::linkActivated, this, &FormNotify1::openInBrowser);
    // The href is a mere placeholder, as the click opens m_url. Both texts go in with one arg()
    // call, so a "%2" inside the caption is not taken for a place marker.
    label->setText(QStringLiteral("<p>%1</p><p><a href=\"page\">%2</a></p>")
                       .arg(caption.toHtmlEscaped(), url.toDisplayString().toHtmlEscaped()));
    WebBrowser1 = label;
}

void FormNotify1::openInBrowser()
{
    if (m_options.openInBrowser)
        m_options.openInBrowser(m_url);
    else
        QDesktopServices::openUrl(m_url);
}

bool FormNotify1::polling() const
{
    return Timer1->isActive();
}

void FormNotify1::Form_Load()
{
    // Without a view the browser opens at once, with no wait for a click on the link.
    if (m_page)
        m_page->load(m_url);
    else
        openInBrowser();
    move(0, 0);
    const QSize twips = pageWindowTwips(m_caption);
    resize(platform::twipsToPixels(twips.width()), platform::twipsToPixels(twips.height()));
    Timer1->stop();
    Timer1->setInterval(m_options.pollInterval);
    // Reference pages are not polled, so their window stays until it is closed by other means.
    if (!isReferencePage(m_caption))
        Timer1->start();
}

void FormNotify1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int margin = platform::twipsToPixels(20);
    // WebBrowser1 is the engine's widget or the link label, so one layout serves both. The clamp
    // keeps a window narrower than the margin from giving a negative size.
    WebBrowser1->setGeometry(0, 0, std::max(width() - margin, 0), std::max(height() - margin, 0));
}

void FormNotify1::Timer1_Timer()
{
    if (m_page) {
        // The answer may arrive after the window has been deleted, so the callback holds a guarded
        // pointer and checks it before touching any member.
        m_page->readMess([self = QPointer(this)](const QString& mess) {
            if (!self)
                return;
            ++self->m_looks;
            // The whole message must be this word; blanks around it are ignored, but a longer text
            // containing it does not close the window.
            if (mess.trimmed() == QStringLiteral("关闭"))
                self->close();
        });
        return;
    }
    // A tick during a slow fetch is skipped, so at most one request runs however short the
    // interval is.
    if (m_fetch->isRunning())
        return; // the last look has not come back yet
    if (!m_fetch->start(m_url))
        ++m_looks; // no libcurl (or no HTTP address): a failed look, the window stays
}

void FormNotify1::pageFetched(const platform::HttpGet::Result& result)
{
    if (!result.ok()) {
        ++m_looks;
        return; // an unreachable page or an HTTP error leaves the window open
    }
    // The decoder follows a byte order mark or the charset the HTML declares. If Qt cannot decode
    // that set the decoder is invalid, and the bytes are read as UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(result.body);
    lookAtPage(decoder.isValid() ? QString(decoder.decode(result.body)) : QString::fromUtf8(result.body));
}

void FormNotify1::lookAtPage(const QString& html)
{
    // Counted before the test, so a look that closes the window is included, as failed ones are.
    ++m_looks;
    if (pageAsksToClose(html))
        close();
}

void registerPageWindow(shell::WindowFactory& windows, PageWindowOptions options)
{
    // The factory's function keeps its own options, so they remain available for each later call
    // after this one returns.
    windows.setPageWindow(
        [options = std::move(options)](QWidget* parent, const QString& url, const QString& caption) {
            FormNotify1::showPage(parent, QUrl(url), caption, options);
        });
}

} // namespace results
