/*
 * Shows a message in a modal QMessageBox and turns the way it was closed into an Answer. show()
 * maps the button set and icon to Qt's values, runs the box, and hands exec()'s result to
 * answerOf() with the same button set, because what closing without a button means depends on the
 * set. Nothing is kept between calls.
 */
#include "platform/gui/QtMessageSink.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {

QMessageBox::StandardButtons standardButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    // Reached only by a value outside the cases above; the box still gets a button to close it
    // with.
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton firstStandardButton(Buttons buttons)
{
    // Only Yes, Retry and Abort need a case; every other first answer makes OK the default button.
    switch (firstButton(buttons)) {
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Abort: return QMessageBox::Abort;
    default: return QMessageBox::Ok;
    }
}

// The result is compared with the buttons first, so the set counts only when none of them was
// returned: YesNo then gives No, YesNoCancel gives Cancel.
Answer answerOf(int button, Buttons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Ignore: return Answer::Ignore;
    default: break;
    }
    // Closed with Escape or the window's close box.
    return buttons == Buttons::Ok                 ? Answer::Ok
           : buttons == Buttons::YesNo            ? Answer::No
           : buttons == Buttons::AbortRetryIgnore ? Answer::Abort
                                                  : Answer::Cancel;
}

} // namespace

Answer QtMessageSink::show(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    // One title for the program's messages: a caller that names none gets the
    // product name, never the executable's.
    QMessageBox box(messageIcon(icon), title.isEmpty() ? kProductTitle : title, text, standardButtons(buttons),
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(firstStandardButton(buttons));
    // exec() runs its own event loop until the box closes, so other events are still handled while
    // show() waits.
    return answerOf(box.exec(), buttons);
}

} // namespace platform
