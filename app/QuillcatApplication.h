#pragma once
// The application object of Quillcat: QApplication whose event delivery stops
// every exception an event handler (a slot, a timer, a socket's answer, a
// paint) lets out. The error is said through the shell's sink for errors
// nobody foresaw (shell/UnexpectedErrorSink.h) and the event counts as handled; the program
// and every window go on, so that no unsaved record is lost to a fault.

#include <QApplication>

namespace quillcat {

class Application : public QApplication
{
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace quillcat
