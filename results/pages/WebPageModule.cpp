#include "results/pages/WebPageModule.h"

#include "results/pages/PageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QOpenGLContext>

// The engine shares its textures through the application's global OpenGL
// context. Qt's own modules set it through these (exported) functions; with the
// engine linked in, it is made before the application object's constructor
// returns, which is exactly the cost this module avoids.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace results {

namespace {

QOpenGLContext* s_shareContext = nullptr;

void deleteShareContext()
{
    if (qt_gl_global_share_context() == s_shareContext)
        qt_gl_set_global_share_context(nullptr);
    delete s_shareContext;
    s_shareContext = nullptr;
}

// Before the engine is loaded: it expects the shared context to exist by then,
// as it does when the application object was made with it.
void prepareSharedContext()
{
    if (qt_gl_global_share_context() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    s_shareContext = new QOpenGLContext;
    s_shareContext->create(); // a failed context leaves the engine to draw in software
    qt_gl_set_global_share_context(s_shareContext);
    qAddPostRoutine(deleteShareContext);
}

QuillonMakeWebPageView loadEntry()
{
#ifdef QUILLON_WEB_PAGE_MODULE
    if (!QCoreApplication::instance() || !QFileInfo::exists(WebPageModule::fileName()))
        return nullptr;
    prepareSharedContext();
    QLibrary library(WebPageModule::fileName());
    // Kept loaded for the rest of the run: its views may live until the end.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        qWarning("web page module: %s", qPrintable(library.errorString()));
        return nullptr;
    }
    return reinterpret_cast<QuillonMakeWebPageView>(library.resolve(QUILLON_WEB_PAGE_VIEW_ENTRY));
#else
    return nullptr;
#endif
}

QuillonMakeWebPageView entry()
{
    static const QuillonMakeWebPageView make = loadEntry();
    return make;
}

} // namespace

QString WebPageModule::fileName()
{
#ifdef QUILLON_WEB_PAGE_MODULE
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(QUILLON_WEB_PAGE_MODULE));
#else
    return QString();
#endif
}

bool WebPageModule::available()
{
    return entry() != nullptr;
}

PageView* WebPageModule::makeView(QWidget* parent)
{
    const QuillonMakeWebPageView make = entry();
    return make ? make(parent) : nullptr;
}

} // namespace results
