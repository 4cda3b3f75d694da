/*
 * Reports an exception that leaves event delivery, then lets the event loop run on.
 */
#include "app/QuillcatApplication.h"

#include "shell/UnexpectedError.h"
#include "shell/UnexpectedErrorSink.h"

namespace quillcat {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The sink is fetched at each failure, so it can be set after this object is made.
        shell::reportUnexpectedError(shell::unexpectedErrorSink());
        return true;
    }
}

} // namespace quillcat
