#pragma once
// How qsession waits for a session's answers: it sleeps in the event loop until an
// event comes (a socket's data, a timer) and looks again after each one, so a wait
// costs no CPU while nothing happens. It owns one timer that wakes it at the limit;
// it trusts the condition to change only while events are handled.

#include <QDeadlineTimer>

#include <functional>

namespace qsession {

// Handles events until `waiting` answers false or the deadline passes; then handles
// what is already pending once more, so that what the last answer posted is done.
void waitForAnswers(const std::function<bool()>& waiting, QDeadlineTimer deadline);

} // namespace qsession
