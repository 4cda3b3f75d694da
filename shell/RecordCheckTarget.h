#pragma once
// What record validation needs of a cataloguing window it checks from
// outside: the check-switch dialog stays open while the user moves between
// windows and runs the configurable checks on whichever window is current.
// A child window that can be checked returns one from
// ChildWindow::recordCheckTarget(); validation reaches it through the shell
// and never names the window's class. The target belongs to its window.

#include <QString>

namespace shell {

class RecordCheckTarget
{
public:
    virtual ~RecordCheckTarget() = default;
    // Runs the configurable checks in mode on the record under edit with the
    // chosen check switches (selection); true when the record passed.
    virtual bool CheckMarc(int mode, const QString& selection) = 0;
};

} // namespace shell
