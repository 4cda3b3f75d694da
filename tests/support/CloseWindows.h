#pragma once
// Ends a window test: every top-level window of one kind is closed without
// its close question and deleted at once, as its frame would delete it, so the
// next test starts with none of them left.

#include "shell/ShellState.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace testsupport {

template <typename Window>
void closeTopLevelWindows()
{
    QList<QPointer<Window>> windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(top))
            windows << window;
    }
    for (const QPointer<Window>& window : windows) {
        if (!window)
            continue;
        shell::shellState().closeWithoutPrompt = true;
        window->close();
        delete window.data();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace testsupport
