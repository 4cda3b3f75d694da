#pragma once
// The progress box of long work on the local store (an import, a clear, an
// export): window-modal, titled as every message of the system, with 取消 and
// the work's real count, shown once the work has lasted kShowAfterMs. The
// work calls step only between two of its transactions; step lets the event
// loop turn there, so the window repaints and 取消 works while the work runs.
// Until the box shows, user input waits for it (the box, once shown, is what
// takes the input), so that no other command starts in the middle of the work.
// Owns the box; trusts the window to outlive it.

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace results {

class LocalWorkProgress
{
public:
    static constexpr int kShowAfterMs = 400;

    explicit LocalWorkProgress(QWidget* window);
    ~LocalWorkProgress();
    LocalWorkProgress(const LocalWorkProgress&) = delete;
    LocalWorkProgress& operator=(const LocalWorkProgress&) = delete;

    // done of total (0: not known) with the box's line; false once 取消 was pressed.
    bool step(const QString& text, int done, int total);
    // The box goes: before the work's outcome is shown.
    void close();

private:
    QWidget* m_window;
    QPointer<QProgressDialog> m_box;
};

} // namespace results
