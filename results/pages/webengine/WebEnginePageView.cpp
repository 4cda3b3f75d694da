// The web engine's view of a page for the page window, built as the module
// that the program loads with its first page (results/pages/WebPageModule.h).

#include "results/pages/PageView.h"

#include <QPointer>
#include <QQuickWindow>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class WebEnginePageView : public QWebEngineView, public results::PageView
{
public:
    explicit WebEnginePageView(QWidget* parent) : QWebEngineView(parent) {}

    QWidget* widget() override { return this; }
    void load(const QUrl& url) override { QWebEngineView::load(url); }
    void readMess(std::function<void(const QString&)> answer) override
    {
        static const QString script = QStringLiteral(
            "(function(){var e=document.getElementById('Mess')||document.getElementsByName('Mess')[0];"
            "return e?('value' in e?e.value:e.textContent):'';})()");
        page()->runJavaScript(script, [self = QPointer(this), answer = std::move(answer)](const QVariant& v) {
            if (self)
                answer(v.toString());
        });
    }
};

} // namespace

extern "C" Q_DECL_EXPORT results::PageView* quillonMakeWebPageView(QWidget* parent)
{
    // The engine draws through Qt Quick on OpenGL, as it sets up for itself
    // when it is linked into a program.
    static const bool once = [] {
        const auto api = QQuickWindow::graphicsApi();
        if (api != QSGRendererInterface::OpenGL && api != QSGRendererInterface::Vulkan)
            QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        return true;
    }();
    Q_UNUSED(once);
    return new WebEnginePageView(parent);
}
