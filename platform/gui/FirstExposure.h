#pragma once
// Runs a piece of work once a shown top-level window is first on the screen
// (its first expose, and so its first paint, handled), so that what the window
// does not need to appear is made after it appears. The work runs from the
// event loop, once, with the window as its context: a window destroyed first
// drops it. A window that is not shown, or never exposed (started minimised,
// on another desktop), gets the work from the event loop at the latest after
// a short delay, so that it never waits for the user.

#include <functional>

class QWidget;

namespace platform {

void runWhenFirstExposed(QWidget* window, std::function<void()> work);

} // namespace platform
