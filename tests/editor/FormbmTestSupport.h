#pragma once
// What the Qt tests of the real cataloguing window share: closing every open
// window without its questions at the end of a test.

#include "editor/Formbm.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QPointer>

namespace editortest {

inline void closeAllFormbmWindows()
{
    QList<QPointer<editor::Formbm>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<editor::Formbm*>(w))
            windows << window;
    }
    for (const QPointer<editor::Formbm>& window : windows) {
        if (!window)
            continue;
        shell::shellState().closeWithoutPrompt = true;
        window->close();
        delete window.data();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace editortest
