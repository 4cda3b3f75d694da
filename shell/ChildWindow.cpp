#include "shell/ChildWindow.h"

#include <utility>

#include "shell/MDIMainForm.h"
#include "shell/ShellState.h"
#include "shell/UnexpectedErrorSink.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace shell {

ChildWindow::ChildWindow(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    // A command that fails unforeseen is said; the window and its record stay.
    m_commands.setMessages(&unexpectedErrorSink());
}

ChildWindow::~ChildWindow()
{
    unload();
}

void ChildWindow::setTag(const QString& tag)
{
    m_tag = tag;
    if (!m_loaded) {
        m_loaded = true;
        onLoad();
    }
}

void ChildWindow::activated()
{
    if (m_kind == Kind::Authority)
        return;
    if (MDIMainForm* main = shellState().windows.mainWindow)
        main->setTag(m_tag);
}

QMenuBar* ChildWindow::childMenuBar() const
{
    if (m_menuBar)
        return m_menuBar;
    return layout() ? qobject_cast<QMenuBar*>(layout()->menuBar()) : nullptr;
}

void ChildWindow::setChildMenuBar(QMenuBar* bar)
{
    m_menuBar = bar;
}

bool ChildWindow::askToClose()
{
    if (!isLoaded())
        return true;
    m_closeAnswered = closeQuestion();
    return m_closeAnswered;
}

void ChildWindow::keepOpen()
{
    if (std::exchange(m_closeAnswered, false))
        closeQuestionTakenBack();
}

bool ChildWindow::mayClose()
{
    return std::exchange(m_closeAnswered, false) || closeQuestion();
}

void ChildWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    unload();
    if (m_frameClosing)
        return;
    m_frameClosing = true;
    // A window that closes itself (its 关闭) would only hide inside its frame,
    // leaving an empty frame that stays active and asks again: the frame goes
    // with it. Queued, since the frame's own close may be what called us.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

void ChildWindow::unload()
{
    if (m_unloaded || !m_loaded)
        return;
    m_unloaded = true;
    onUnload();
    WindowState& state = shellState().windows;
    bool isNumber = false;
    int slot = m_tag.toInt(&isNumber);
    // A cataloguing window that gives up during its own Load has no Tag yet.
    if (!isNumber && m_kind == Kind::Catalog) {
        slot = state.openingCatalogSlot;
        isNumber = true;
    }
    if (!isNumber)
        return; // a Tag that is no number cannot free its slot
    switch (m_kind) {
    case Kind::Result: state.resultWindows.release(slot); break;
    case Kind::Catalog:
        state.catalogWindows.release(slot);
        if (state.activeCatalogTag == m_tag)
            state.activeCatalogTag.clear();
        break;
    case Kind::Authority: state.authorityWindows.release(slot); break;
    }
}

} // namespace shell
